/*
 * Drives a page view, its label and dots, and one effect burst without needing input. Start
 * subscribes ShowPage to page changes, and Update counts frames to set off the page turn and the
 * burst. Registration makes the widget types known before the script that refers to them.
 */
#include "app/devtools/WidgetGallery.h"

#include <string>

#include "engine/All.h"
#include "ui/screens/ScreenComponents.h"
#include "ui/tween/Tween.h"
#include "ui/tween/TweenTemplates.h"
#include "ui/widgets/ScrollRectPageSnap.h"
#include "ui/widgets/WidgetTemplates.h"

void WidgetGalleryScript::Start() {
    if (auto* s = snap.get()) {
        s->onPageChanged.AddListener([this] { ShowPage(); });
    }
    // Fills in the first page, for which no change has been reported to the listener yet.
    ShowPage();
}

void WidgetGalleryScript::Update() {
    // The counter rises before the comparison, so the first update is frame 1 and a setting of 0
    // never matches. Equality lets the turn happen once; the burst below compares the same,
    // already raised counter.
    if (++frames_ == turnAtFrame) {
        if (auto* s = snap.get()) {
            s->SetHPage(turnToPage);
        }
    }
    if (frames_ == burstAtFrame) {
        Kesto::UI::Tween::TargetPlayLabel(burst, "Burst", true, false);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        engine::Log::Info("WidgetGallery: back key");
        engine::Application::Quit();
    }
}

void WidgetGalleryScript::ShowPage() {
    auto* s = snap.get();
    if (s == nullptr) {
        return;
    }
    if (pageLabel != nullptr) {
        // Pages count from 0, so page 2 is shown as 3.
        pageLabel->text =
            "ページ " + std::to_string(s->hPage() + 1) + " / " + std::to_string(s->horizontalPages);
    }
    if (dots != nullptr) {
        for (int i = 0; i < dots->transform().childCount(); ++i) {
            if (auto* image =
                    dots->transform().GetChild(i)->gameObject().GetComponent<engine::Image>()) {
                image->color.a = i == s->hPage() ? 1.0f : 0.35f;
            }
        }
    }
}

void RegisterWidgetGallery() {
    Kesto::UI::RegisterTweenTemplateTypes();
    Kesto::UI::RegisterScreenComponents();
    Kesto::UI::RegisterWidgetTemplateTypes();
    // The static initialiser runs once per process, so repeated calls register the script a single
    // time.
    static const bool done = [] {
        engine::TemplateRegistry::Register<WidgetGalleryScript>(
            "WidgetGalleryScript", [](WidgetGalleryScript& g, engine::FieldReader& f) {
                f.ComponentRef<Kesto::UI::ScrollRectPageSnap>(
                    "snap", [&g](Kesto::UI::ScrollRectPageSnap* s) { g.snap = s; });
                f.ComponentRef<engine::Text>("pageLabel",
                                             [&g](engine::Text* t) { g.pageLabel = t; });
                f.Object("dots", [&g](engine::GameObject* go) { g.dots = go; });
                g.turnToPage = f.Int("turnToPage", g.turnToPage);
                g.turnAtFrame = f.Int("turnAtFrame", g.turnAtFrame);
                f.Object("burst", [&g](engine::GameObject* go) { g.burst = go; });
                g.burstAtFrame = f.Int("burstAtFrame", g.burstAtFrame);
            });
        return true;
    }();
    (void)done;
}
