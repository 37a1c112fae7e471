/*
 * Keeps UI elements in step with a target, a shared colour or the device language, and registers
 * these components for templates. Start and Update both call OnBinding, and a true result disables
 * the component, which ends the evaluation each frame. SourceChanged undoes that for the modes
 * that follow their source, calling OnRebind before enabling. BindingColor stands outside this
 * cycle and applies its colour directly.
 */
#include "ui/widgets/Bindings.h"

#include <string_view>

#include "json/JsonAccess.h"

namespace Kesto::UI {

using engine::FieldReader;
using engine::TemplateRegistry;

// ---- Binding ----

void Binding::Start() {
    // Rebinding comes first so that the first evaluation is not skipped as unchanged.
    OnRebind();
    if (OnBinding()) {
        SetEnabled(false);
    }
}

void Binding::Update() {
    if (OnBinding()) {
        SetEnabled(false);
    }
}

void Binding::SourceChanged() {
    // OneTime and OneWayToSource bindings ignore the call, so once complete they stay off.
    if (mode == Mode::OneWay || mode == Mode::TwoWay) {
        OnRebind();
        SetEnabled(true);
    }
}

void Binding::ReadTemplateFields(Binding& b, FieldReader& f) {
    // The names stand in the order of Mode's values, 0 to 3; the list and the enum must change
    // together.
    b.mode = f.EnumValue<Mode>("mode", {"OneTime", "OneWay", "OneWayToSource", "TwoWay"}, b.mode);
}

// ---- positions ----

bool Binding3DPosition::OnBinding() {
    // False means not complete, so with no target, no camera or a target behind the camera the
    // binding stays enabled and tries again next frame.
    if (TargetObject == nullptr) {
        return false;
    }
    const engine::Vector3 world = TargetObject->position();
    if (!rebind && world == position) {
        return false;
    }
    if (canvas == nullptr) {
        canvas = GetComponentInParent<engine::Canvas>();
    }
    if (TargetCamera == nullptr) {
        return false;
    }
    // The offset is added in world space, before projection, so under a perspective camera its
    // shift on screen shrinks with distance.
    const engine::Vector3 screen = TargetCamera->WorldToScreenPoint(world + TargetOffset);
    if (screen.z <= 0) {
        return false;
    }
    engine::Transform* parent = transform().parent();
    auto* parentRect = parent ? parent->gameObject().rectTransform() : nullptr;
    engine::RectTransform* self = gameObject().rectTransform();
    const engine::Camera* uiCamera = canvas ? canvas->eventCamera() : nullptr;
    engine::Vector2 local{0, 0};
    // Converts the screen point into the parent's rectangle, so an element without a parent
    // rectangle is not placed.
    if (parentRect != nullptr && self != nullptr &&
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *parentRect, {screen.x, screen.y}, uiCamera, local)) {
        self->SetAnchoredPosition(local);
        return mode == Mode::OneTime;
    }
    position = world;
    rebind = false;
    return false;
}

// Takes the camera of the canvas above the target, and only while none is set, so a TargetCamera
// given by a template is kept. The result is false on every path, so the binding never ends
// itself.
bool Binding2DPosition::OnBinding() {
    if (TargetObject != nullptr && (rebind || TargetObject->position() != position) &&
        TargetCamera == nullptr) {
        if (auto* c = TargetObject->gameObject().GetComponentInParent<engine::Canvas>()) {
            TargetCamera = const_cast<engine::Camera*>(c->eventCamera());
        }
    }
    return false;
}

// ---- colour and language ----

void BindingColor::RefreshColor() {
    auto* graphic = GetComponent<engine::Graphic>();
    if (graphic != nullptr && color) {
        graphic->color = color->color;
    }
}

// Reports completion only after a replacement. Without a label, a list or a matching entry it is
// evaluated again next frame; among duplicate languages the first entry wins.
bool BindingLocalizationText::OnBinding() {
    if (uitext == nullptr) {
        uitext = GetComponent<engine::Text>();
    }
    if (uitext == nullptr || localizationTexts.empty()) {
        return false;
    }
    const engine::SystemLanguage device = engine::Application::systemLanguage();
    for (const ReplaceText& r : localizationTexts) {
        if (r.lang == device) {
            uitext->text = r.text;
            return true;
        }
    }
    return false;
}

// ---- template types ----

namespace {

// A name's index is cast to engine::SystemLanguage, so the order has to match that enum: "Korean"
// at index 4 becomes value 4.
const std::vector<std::string_view> kLanguages = {"Unknown", "English", "Japanese", "Chinese",
                                                  "Korean",  "French",  "German",   "Spanish"};

engine::SystemLanguage LanguageNamed(const FieldReader& f, std::string_view name) {
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i] == name) {
            return static_cast<engine::SystemLanguage>(i);
        }
    }
    f.Fail("unknown language \"" + std::string(name) + "\"");
}

}  // namespace

void RegisterBindingTemplateTypes() {
    // The static initialiser runs on the first call alone, so repeated calls do not register the
    // types twice.
    static const bool done = [] {
        TemplateRegistry::Register<Binding3DPosition>(
            "Binding3DPosition", [](Binding3DPosition& b, FieldReader& f) {
                Binding::ReadTemplateFields(b, f);
                // The callback holds b by reference, so the component must stay at the same
                // address until the callback has run.
                f.ComponentRef<engine::Camera>("TargetCamera",
                                               [&b](engine::Camera* c) { b.TargetCamera = c; });
                f.Object("TargetObject", [&b](engine::GameObject* go) {
                    b.TargetObject = go ? &go->transform() : nullptr;
                });
                b.TargetOffset = f.Vec3("TargetOffset", b.TargetOffset);
            });
        TemplateRegistry::Register<Binding2DPosition>(
            "Binding2DPosition", [](Binding2DPosition& b, FieldReader& f) {
                Binding::ReadTemplateFields(b, f);
                f.ComponentRef<engine::Camera>("TargetCamera",
                                               [&b](engine::Camera* c) { b.TargetCamera = c; });
                f.Object("TargetObject", [&b](engine::GameObject* go) {
                    b.TargetObject = go ? go->rectTransform() : nullptr;
                });
                b.TargetOffset = f.Vec3("TargetOffset", b.TargetOffset);
            });
        TemplateRegistry::Register<BindingColor>(
            "BindingColor", [](BindingColor& b, FieldReader& f) {
                b.color = f.Resource<BindingColorScriptableObject>("color");
            });
        TemplateRegistry::Register<BindingLocalizationText>(
            "BindingLocalizationText", [](BindingLocalizationText& b, FieldReader& f) {
                Binding::ReadTemplateFields(b, f);
                // An absent list is allowed and leaves the authored text in place.
                const Kesto::Util::JsonNode list = f.Value("localizationTexts");
                if (!list) {
                    return;
                }
                if (!list->isArray()) {
                    f.Fail("field \"localizationTexts\" must be an array");
                }
                for (const Kesto::Util::JsonNode& entry : list->asArray()) {
                    const Kesto::Util::JsonNode& lang = Kesto::Util::Member(entry, "lang");
                    const Kesto::Util::JsonNode& text = Kesto::Util::Member(entry, "text");
                    if (!lang || !lang->isString() || !text || !text->isString()) {
                        f.Fail("each of \"localizationTexts\" needs a \"lang\" and a \"text\"");
                    }
                    b.localizationTexts.push_back(
                        {LanguageNamed(f, lang->asString()), text->asString()});
                }
            });
        return true;
    }();
    (void)done;
}

}  // namespace Kesto::UI
