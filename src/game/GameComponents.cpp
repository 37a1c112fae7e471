/*
 * Tells the template system how to build the game's components. GameScript::Register installs a
 * callback that copies template fields into a GameScript, some as plain values and others as
 * references delivered through further callbacks. RegisterGameComponents runs this along with the
 * registrations of the other modules.
 */
#include "game/GameComponents.h"

#include "game/GamePlayViewController.h"
#include "game/GameScript.h"
#include "game/LoadingViewController.h"
#include "json/JsonPath.h"
#include "room/RoomScript.h"
#include "services/ServiceComponents.h"
#include "ui/screens/ScreenComponents.h"
#include "ui/tween/TweenTemplates.h"
#include "ui/widgets/WidgetTemplates.h"

void GameScript::Register() {
    using engine::FieldReader;
    using engine::GameObject;
    using engine::RectTransform;
    engine::TemplateRegistry::Register<GameScript>("GameScript", [](GameScript& g, FieldReader& f) {
        // Here and below, the member's current value is passed as the fallback, so the defaults
        // stay in the class itself.
        g.debugBoot = f.Bool("debugBoot", g.debugBoot);
        g.loadRoomPath = f.String("loadRoomPath", g.loadRoomPath);
        g.debugThing = f.String("debugThing", g.debugThing);
        g.genRoomSeed = f.Int("genRoomSeed", g.genRoomSeed);
        g.gameLevel = f.Int("gameLevel", g.gameLevel);
        g.hintItem = f.Int("hintItem", g.hintItem);
        g.timeItem = f.Int("timeItem", g.timeItem);
        g.bootScreen = f.String("bootScreen", g.bootScreen);
        // The inner callback holds a reference to the member of g, not to a local of this helper,
        // so g must stay in place until the callback has run. A null object clears the pointer.
        auto rect = [&f](std::string_view key, RectTransform*& out) {
            f.Object(key, [&out](GameObject* go) { out = go ? go->rectTransform() : nullptr; });
        };
        f.Object("defaultCanvas", [&g](GameObject* go) { g.defaultCanvas = go; });
        f.ComponentRef<engine::Canvas>("uiCanvas", [&g](engine::Canvas* c) { g.uiCanvas = c; });
        f.Object("itemBase", [&g](GameObject* go) { g.itemBase = go; });
        f.ComponentRef<engine::Image>("touchScreen", [&g](engine::Image* i) { g.touchScreen = i; });
        g.itemFramePrefab = f.Resource<engine::Template>("itemFramePrefab");
        g.hintTargetPrefab = f.Resource<engine::Template>("hintTargetPrefab");
        g.hintKeyPrefab = f.Resource<engine::Template>("hintKeyPrefab");
        rect("ItemFrameContent", g.ItemFrameContent);
        rect("uiScreen", g.uiScreen);
        rect("frameShadow", g.frameShadow);
        f.Object("gemEffect", [&g](GameObject* go) { g.gemEffect = go; });
        rect("hintPos", g.hintPos);
        rect("hintLayer", g.hintLayer);
        rect("timePos", g.timePos);
        g.colorSet = f.ResourceList<Kesto::UI::BindingColorScriptableObject>("colorSet");
        // Null objects and those without an Image are skipped, so positions can shift: if the
        // second of three has no Image, the third lands at index 1.
        f.Objects("panels", [&g](std::vector<GameObject*> objects) {
            g.panels.clear();
            for (GameObject* go : objects) {
                if (auto* img = go ? go->GetComponent<engine::Image>() : nullptr) {
                    g.panels.push_back(img);
                }
            }
        });
        f.ComponentRef<engine::ScrollRect>("itemFrameScroll",
                                           [&g](engine::ScrollRect* s) { g.itemFrameScroll = s; });
        f.Object("itemFrameScrollbar", [&g](GameObject* go) { g.itemFrameScrollbar = go; });
    });
}

void RegisterGameComponents() {
    // The initialiser of a static local runs once, so repeated calls register nothing twice.
    // Should a registration throw, done stays uninitialised and the next call starts again from
    // the first one.
    static const bool done = [] {
        // What the game's templates are made of, in start-up order.
        Kesto::UI::RegisterTweenTemplateTypes();
        Kesto::UI::RegisterScreenComponents();
        Kesto::UI::RegisterWidgetTemplateTypes();
        RegisterRoomTypes();
        RegisterServiceComponents();
        GameScript::Register();
        GamePlayViewController::Register();
        LoadingViewController::Register();
        return true;
    }();
    (void)done;
}
