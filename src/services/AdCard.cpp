/*
 * Builds a full-screen card from an embedded JSON template and runs it as a timed advertisement
 * that ends by timeout or by its close button. Show makes the card, sets its fields and raises the
 * shared count behind Showing; Update then lowers the remaining time each frame. Timeout and
 * button both lead to Finish, which settles the result, lowers the count, destroys the card and
 * reports to the caller. The done_ flag keeps these endings, and the cleanup in OnDestroy, from
 * counting twice.
 */
#include "services/AdCard.h"

#include <cmath>

namespace {

// An exact match on the code: whatever differs from "ja" gets the English texts.
bool Japanese() {
    return engine::Application::languageCode() == "ja";
}

// The card's look; texts are filled in when it starts.
constexpr const char* kCardTemplate = R"({
  "name": "AdCard",
  "layer": 5,
  "components": [
    {"type": "Canvas", "sortingOrder": 1000},
    {"type": "CanvasScaler", "uiScaleMode": "scaleWithScreenSize",
     "referenceResolution": [720, 1280], "screenMatchMode": "expand"},
    {"type": "AdCard", "countdown": "Panel/Countdown", "closeLabel": "Close/Label"}
  ],
  "children": [
    {"name": "Backdrop", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": [0.05, 0.06, 0.1, 0.96]}]},
    {"name": "Panel",
     "rect": {"anchor": [0.5, 0.5], "sizeDelta": [600, 760], "anchoredPosition": [0, 20]},
     "components": [{"type": "Image", "color": [0.98, 0.84, 0.36, 1]}],
     "children": [
       {"name": "Tag", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                "sizeDelta": [120, 44], "anchoredPosition": [20, -20]},
        "components": [{"type": "Image", "color": [0.12, 0.12, 0.16, 1]}],
        "children": [{"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                      "components": [{"type": "Text", "text": "AD", "fontSize": 26, "fontStyle": "bold",
                                      "alignment": "middleCenter", "color": [1, 1, 1], "raycastTarget": false}]}]},
       {"name": "Icon", "rect": {"anchor": [0.5, 0.5], "sizeDelta": [220, 220], "anchoredPosition": [0, 150]},
        "components": [{"type": "Image", "color": [0.86, 0.33, 0.24, 1]}],
        "children": [{"name": "Glyph", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                      "components": [{"type": "Text", "text": "?", "fontSize": 150, "fontStyle": "bold",
                                      "alignment": "middleCenter", "color": [1, 0.96, 0.88], "raycastTarget": false}]}]},
       {"name": "Headline", "rect": {"anchor": [0.5, 0.5], "sizeDelta": [540, 90], "anchoredPosition": [0, -30]},
        "components": [{"type": "Text", "text": "", "fontSize": 44, "fontStyle": "bold",
                        "alignment": "middleCenter", "color": [0.12, 0.12, 0.16], "raycastTarget": false}]},
       {"name": "Body", "rect": {"anchor": [0.5, 0.5], "sizeDelta": [520, 110], "anchoredPosition": [0, -120]},
        "components": [{"type": "Text", "text": "", "fontSize": 28,
                        "alignment": "middleCenter", "color": [0.2, 0.2, 0.24], "raycastTarget": false}]},
       {"name": "Countdown", "rect": {"anchor": [0.5, 0.5], "sizeDelta": [540, 70], "anchoredPosition": [0, -290]},
        "components": [{"type": "Text", "text": "", "fontSize": 32,
                        "alignment": "middleCenter", "color": [0.12, 0.12, 0.16], "raycastTarget": false}]}
     ]},
    {"name": "Close", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                               "sizeDelta": [200, 84], "anchoredPosition": [-24, -24]},
     "components": [{"type": "Image", "color": [1, 1, 1, 0.92]},
                    {"type": "Button", "onClick": {"target": "/", "handler": "OnClose"}}],
     "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "Text", "text": "", "fontSize": 30, "fontStyle": "bold",
                                   "alignment": "middleCenter", "color": [0.1, 0.1, 0.14], "raycastTarget": false}]}]}
  ]
})";

}  // namespace

// Ties the names used in the JSON to this class: the component type "AdCard" and the button
// handler "OnClose" must stay the same in both places. Show calls this every time, so the guard
// makes repeated calls harmless.
void AdCard::Register() {
    if (engine::TemplateRegistry::IsRegistered("AdCard")) {
        return;
    }
    engine::TemplateRegistry::Register<AdCard>("AdCard", [](AdCard& c, engine::FieldReader& f) {
        // The current value is passed as the fallback, so a template without "seconds", such as
        // the one above, keeps the default of 5.
        c.seconds = f.Float("seconds", c.seconds);
        f.ComponentRef<engine::Text>("countdown", [&c](engine::Text* t) { c.countdown = t; });
        f.ComponentRef<engine::Text>("closeLabel", [&c](engine::Text* t) { c.closeLabel = t; });
    });
    engine::TemplateRegistry::RegisterHandler<AdCard>("OnClose", &AdCard::OnClose);
}

// Returns the new card, or null when instantiation fails. In that case onClosed has already run
// with false before the return, so a caller must be ready for its callback inside this call.
AdCard* AdCard::Show(float seconds, bool rewarded, std::function<void(bool watched)> onClosed) {
    Register();
    // Parsed on the first call and shared by later cards. Registration comes first because the
    // template refers to the component and its handler by name.
    static const std::shared_ptr<engine::Template> tmpl =
        engine::Template::FromText(kCardTemplate, "AdCard");
    engine::GameObject* go = tmpl->Instantiate();
    if (!go) {
        if (onClosed) {
            onClosed(false);
        }
        return nullptr;
    }
    auto* card = go->GetComponent<AdCard>();
    // Counted here rather than in Start, so Showing() is already true when this function returns.
    ++showing_;
    card->seconds = seconds;
    card->rewarded = rewarded;
    card->remaining_ = seconds;
    card->onClosed = std::move(onClosed);
    if (auto* t = go->transform().Find("Panel/Headline")) {
        if (auto* text = t->gameObject().GetComponent<engine::Text>()) {
            text->text = Japanese() ? "脱出ゲーム、新作登場！" : "New rooms every day!";
        }
    }
    if (auto* t = go->transform().Find("Panel/Body")) {
        if (auto* text = t->gameObject().GetComponent<engine::Text>()) {
            text->text =
                Japanese() ? "これはテスト用の広告です。" : "This is a test advertisement.";
        }
    }
    card->Refresh();
    return card;
}

// The time set by Show is kept; the fallback to seconds serves a card whose remaining time was
// never set. With a length of zero it stays zero, and the first Update ends the card as watched.
void AdCard::Start() {
    if (!started_) {
        started_ = true;
        if (remaining_ <= 0) {
            remaining_ = seconds;
        }
        Refresh();
    }
}

void AdCard::Update() {
    if (done_) {
        return;
    }
    // Unscaled time keeps the countdown running while the game's time scale is zero.
    remaining_ -= engine::Time::unscaledDeltaTime();
    if (remaining_ <= 0) {
        remaining_ = 0;
        Finish(true);
        return;
    }
    Refresh();
}

// Covers a card that goes away without Finish, for instance with its scene, so that Showing()
// doesn't stay true. After Finish the flag is already set and the count is left alone.
void AdCard::OnDestroy() {
    if (!done_) {
        done_ = true;
        --showing_;
    }
}

void AdCard::Refresh() {
    // Rounded up, so 4.2 seconds left reads 5, and the text reaches 0 only when the time is really
    // over.
    const int left = static_cast<int>(std::ceil(remaining_));
    if (countdown) {
        if (rewarded) {
            countdown->text = Japanese() ? "あと " + std::to_string(left) + " 秒で報酬"
                                         : "Reward in " + std::to_string(left) + " s";
        } else {
            countdown->text = Japanese() ? "あと " + std::to_string(left) + " 秒"
                                         : std::to_string(left) + " s left";
        }
    }
    // The wording depends on rewarded, but the button does the same in both cases: OnClose reports
    // false.
    if (closeLabel) {
        closeLabel->text =
            Japanese() ? (rewarded ? "スキップ ✕" : "閉じる ✕") : (rewarded ? "Skip ✕" : "Close ✕");
    }
}

void AdCard::OnClose() {
    Finish(false);
}

// The single way to a result. The first call wins, so a press on the button after the timeout
// changes nothing.
void AdCard::Finish(bool watched) {
    if (done_) {
        return;
    }
    done_ = true;
    --showing_;
    // The callback is moved to a local and run last, so it no longer depends on the card's fields.
    // By then the count is lowered too, and a callback that opens another card or asks Showing()
    // finds this one gone.
    auto fn = std::move(onClosed);
    onClosed = nullptr;
    engine::Destroy(&gameObject());
    if (fn) {
        fn(watched);
    }
}
