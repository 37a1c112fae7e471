/*
 * Builds the level grid from a button template and turns a press on one of its buttons into a
 * level start. Gaining focus triggers the build, which reads each level's result from GameScript
 * and picks the button's colour, lock or star icon from it. A press stores the chosen level in
 * GameScript and then pushes the loading screen. The template fields must have been read first:
 * without a content object or a button template no grid is built.
 */
#include "menus/SelectViewController.h"

#include <algorithm>

#include "game/GameScript.h"
#include "services/AudioScript.h"
#include "ui/screens/ViewControllerManager.h"
#include "ui/tween/Pulse.h"

namespace {

// Index 0 is the locked colour, 1 the cleared one and 2 the one for the level to play next. White
// stands in while there is no GameScript.
engine::Color LevelColour(size_t index) {
    GameScript* game = GameScript::Instance;
    return game ? game->ColorAt(index) : engine::Color{1, 1, 1, 1};
}

}  // namespace

// The level counts from 1 here and is stored that way, whereas GetLevelStars is asked with an
// index from 0. It is stored before the push so that it is in place when the loading screen comes
// up.
void SelectViewController::OnStart(int level) {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return;
    }
    AudioScript::Play("Click");
    engine::Log::Info("LEVEL:" + std::to_string(level));
    if (GameScript* game = GameScript::Instance) {
        game->gameLevel = level;
    }
    PushViewController("Menu/LoadingMenu");
}

bool SelectViewController::OnBack() {
    AudioScript::Play("Click");
    return TweenViewController::OnBack();
}

void SelectViewController::OnFocusChanged(bool setfocus) {
    if (setfocus) {
        GameScript::ShowDemoBehindMenu();
        BuildGrid();
    }
    TweenViewController::OnFocusChanged(setfocus);
}

void SelectViewController::BuildGrid() {
    if (content == nullptr || !buttonPrefab) {
        return;
    }
    // The old buttons are detached only after the walk over the children, and before new ones are
    // added, so the two sets never share the content.
    for (engine::Transform* child : content->children()) {
        engine::Destroy(&child->gameObject());
    }
    content->DetachChildren();

    // Cells are whole pixels so the columns line up exactly.
    const int cell = static_cast<int>(content->rect().width / kColumns);
    // 100 levels in 5 columns make 20 rows; the other 0.75 cell is margin, a quarter above the
    // first row and a half below the last. A width of 720 gives cells of 144 and a height of 2988.
    // The factor must change together with kColumns or LEVEL_MAX.
    const int height = static_cast<int>(static_cast<float>(cell) * 20.75f);
    const int half = cell / 2;
    content->SetSizeDelta({0, static_cast<float>(height)});
    const float viewport = scrollrect != nullptr && scrollrect->viewport != nullptr
                               ? scrollrect->viewport->rect().height
                               : 0.0f;
    GameScript* game = GameScript::Instance;

    for (int k = 0; k < GameScript::LEVEL_MAX; ++k) {
        const int level = k + 1;
        const int column = k % kColumns;
        const int row = k / kColumns;
        engine::GameObject* go = buttonPrefab->Instantiate(content);
        if (go == nullptr) {
            return;
        }
        go->SetName(std::to_string(level));
        if (engine::RectTransform* rt = go->rectTransform()) {
            // Rows run downwards from the top of the content: with cells of 144 the first button
            // sits at x 72, y 2988 - 108 = 2880.
            rt->SetAnchoredPosition(
                {static_cast<float>(half + cell * column),
                 static_cast<float>(height) -
                     (static_cast<float>(cell) * 0.75f + static_cast<float>(cell * row))});
        }
        if (engine::Transform* label = go->transform().Find("Text")) {
            if (auto* text = label->gameObject().GetComponent<engine::Text>()) {
                text->text = std::to_string(level);
            }
        }
        // Negative means locked, 0 open but not cleared, and above that the stars plus one.
        // Without a GameScript every level counts as cleared with no stars.
        const int v = game != nullptr ? game->GetLevelStars(level - 1) : 1;
        auto* image = go->GetComponent<engine::Image>();
        auto* button = go->GetComponent<engine::Button>();
        if (v < 0) {
            if (image) {
                image->color = LevelColour(0);
            }
            if (button) {
                button->interactable = false;
            }
            if (engine::Transform* lock = go->transform().Find("Lock")) {
                lock->gameObject().SetActive(true);
            }
            if (engine::Transform* label = go->transform().Find("Text")) {
                if (auto* text = label->gameObject().GetComponent<engine::Text>()) {
                    text->color = lockedTextColor;
                }
            }
            // Skips the listener below, so a locked button has no action as well as being
            // disabled.
            continue;
        }
        if (v == 0) {
            if (scrollrect != nullptr && height > viewport) {
                // A normalized position of 1 is the top and 0 the bottom. With cells of 144 and a
                // viewport of 1000, row 10 gives 1512 - 500 = 1012, and 1 - 1012 / 1988 is about
                // 0.49. The height test above keeps the divisor positive.
                const float centre = static_cast<float>(cell * row + half) - 0.5f * viewport;
                // Rows near either end cannot be centred: stop at the end.
                const float y = 1 - centre / (static_cast<float>(height) - viewport);
                scrollrect->SetNormalizedPosition({0, std::clamp(y, 0.0f, 1.0f)});
            }
            if (image) {
                image->color = LevelColour(2);
            }
            Kesto::UI::AddPulse(*go);
        } else {
            if (image) {
                image->color = LevelColour(1);
            }
            if (engine::Transform* icon = go->transform().Find("Icon")) {
                icon->gameObject().SetActive(true);
                auto* iconImage = icon->gameObject().GetComponent<engine::Image>();
                const size_t stars = static_cast<size_t>(v - 1);
                // Three stars arrive as 4 and use the fourth sprite; if the list is too short the
                // icon keeps the template's sprite.
                if (iconImage && stars < gemImage.size()) {
                    iconImage->sprite = gemImage[stars];
                }
            }
        }
        if (button) {
            // The listener keeps a Ref instead of a bare pointer and does nothing when it yields
            // null. The level is captured by value because it changes with each turn of the loop.
            engine::Ref<SelectViewController> self(this);
            button->onClick.AddListener([self, level] {
                if (SelectViewController* s = self.get()) {
                    s->OnStart(level);
                }
            });
        }
    }
}

void SelectViewController::Register() {
    engine::TemplateRegistry::Register<SelectViewController>(
        "SelectViewController", [](SelectViewController& v, engine::FieldReader& f) {
            TweenViewController::ReadTemplateFields(v, f);
            v.buttonPrefab = f.Resource<engine::Template>("buttonPrefab");
            f.Object("content", [&v](engine::GameObject* go) {
                v.content = go ? go->rectTransform() : nullptr;
            });
            f.ComponentRef<engine::ScrollRect>("scrollrect",
                                               [&v](engine::ScrollRect* s) { v.scrollrect = s; });
            v.gemImage = f.ResourceList<engine::Sprite>("gemImage");
            // The member's present value is passed as the default, so a template without this
            // field keeps the colour set in the class.
            v.lockedTextColor = f.ColorValue("lockedTextColor", v.lockedTextColor);
        });
    engine::TemplateRegistry::RegisterHandler<SelectViewController>(
        "OnBack", [](SelectViewController& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}
