/*
 * Runs the loading screen as a set of states stepped from Update: a delay, one room-building step
 * per frame, then a ready state that warms up images, glyphs and text meshes until the player
 * starts. Update moves loading, ready_ and failed_ along, and OnStart swaps to the gameplay
 * screen. Fail and OnBack both abort a running build through GameScript. The helpers at the top
 * walk the gameplay template's JSON to fill lists that PrepareForPlay later empties.
 */
#include "game/LoadingViewController.h"

#include <algorithm>
#include <chrono>

#include "engine/core/EnabledList.h"
#include "game/GameScript.h"
#include "json/JsonAccess.h"
#include "services/AudioScript.h"
#include "ui/screens/Localized.h"
#include "ui/screens/ViewControllerManager.h"
#include "ui/tween/Pulse.h"

namespace {

// The images a template's objects name ("sprite": PATH), loaded.
void SpritesOf(const Kesto::Util::JsonNode& node,
               std::vector<std::shared_ptr<engine::Sprite>>& out) {
    if (!node) {
        return;
    }
    if (node->isArray()) {
        for (const auto& item : node->asArray()) {
            SpritesOf(item, out);
        }
    } else if (node->isObject()) {
        for (const auto& [key, value] : node->asObject()) {
            // Only a string under "sprite" is taken as a path; an object or array under that key
            // is searched like any other value. An image that does not load is left out, and a
            // path named twice is listed twice.
            if (key == "sprite" && value && value->isString()) {
                if (auto sprite = engine::Resources::Load<engine::Sprite>(value->asString())) {
                    out.push_back(std::move(sprite));
                }
            } else {
                SpritesOf(value, out);
            }
        }
    }
}

// The position of the name in FontStyleNames is cast straight to the enum, so that list must keep
// the order of FontStyle. A missing, non-string or unknown name gives Normal.
engine::FontStyle StyleNamed(const Kesto::Util::JsonNode& name) {
    const std::vector<std::string_view>& names = engine::FontStyleNames();
    const auto it = name && name->isString()
                        ? std::find(names.begin(), names.end(), name->asString())
                        : names.end();
    return it == names.end() ? engine::FontStyle::Normal
                             : static_cast<engine::FontStyle>(it - names.begin());
}

// The texts of a template's objects in the default font, as written there.
void TextsOf(const Kesto::Util::JsonNode& node, std::vector<LoadingViewController::Glyphs>& out) {
    if (!node) {
        return;
    }
    if (node->isArray()) {
        for (const auto& item : node->asArray()) {
            TextsOf(item, out);
        }
        return;
    }
    if (!node->isObject()) {
        return;
    }
    const auto& object = node->asObject();
    const auto type = object.get("type");
    const auto text = object.get("text");
    const std::optional<double> size = Kesto::Util::NumberOf(object.get("fontSize"));
    // Only objects without a "font" member count, which matches the null font PrepareForPlay
    // passes to Glyph. A fractional size is cut, so 24.7 becomes 24.
    if (type && type->isString() && type->asString() == "Text" && !object.get("font") && text &&
        text->isString() && size) {
        out.push_back({engine::Utf8ToUtf32(text->asString()), static_cast<int>(*size),
                       StyleNamed(object.get("fontStyle"))});
    }
    // The members are searched even when the object itself was a text, since its children may hold
    // more texts.
    for (const auto& [key, value] : object) {
        TextsOf(value, out);
    }
}

}  // namespace

void LoadingViewController::Start() {
    if (startButton) {
        startButton->interactable = false;
    }
    GameScript* game = GameScript::Instance;
    if (game) {
        game->ShowGameUI(false);
    }
    if (progress) {
        progress->fillAmount = 0;
    }
    // Zero or below means free play, and so does having no GameScript. Level 12 shows "LEVEL 12"
    // and hides the free play caption; level 0 does the reverse.
    const int level = game ? game->gameLevel : 0;
    if (freePlayCaption) {
        freePlayCaption->SetActive(level <= 0);
    }
    if (levelText) {
        if (level <= 0) {
            levelText->gameObject().SetActive(false);
        } else {
            levelText->text = Kesto::UI::Localized("レベル ", "LEVEL ") + std::to_string(level);
        }
    }
}

// The checks run from the latest state back to the earliest, and each returns, so one frame does
// the work of one state only. After a failure nothing here clears failed_, so later frames stop at
// the first test.
void LoadingViewController::Update() {
    GameScript* game = GameScript::Instance;
    if (game == nullptr || failed_) {
        return;
    }
    if (ready_) {
        PrepareForPlay();
        return;
    }
    if (startDelay > 0) {
        startDelay -= engine::Time::deltaTime();
        // The build is set up in the frame the delay runs out, but its first step waits for the
        // next frame because of the return below.
        if (startDelay <= 0) {
            game->SetupRoomAsync();
            loading = true;
        }
        return;
    }
    if (!loading) {
        return;
    }
    const float p = game->UpdateRoomAsync();
    // With kMaxRestarts at 3, a third failure still lets the build go on and a fourth ends it.
    // This is tested before the progress value is used.
    if (game->setupFailures > kMaxRestarts) {
        Fail();
        return;
    }
    if (progress) {
        progress->fillAmount = p;
    }
    if (p < 1) {
        return;
    }
    // A build can reach full progress and still carry a fault, so this must come before the start
    // button is enabled.
    if (!game->roomFault.empty()) {
        Fail();
        return;
    }
    if (progress) {
        // Hiding the parent takes the bar's frame away with its fill; a bar without a parent is
        // hidden by itself.
        engine::Transform* frame = progress->transform().parent();
        (frame ? frame->gameObject() : progress->gameObject()).SetActive(false);
    }
    if (startButton) {
        startButton->interactable = true;
        Kesto::UI::AddPulse(startButton->gameObject());
    }
    loading = false;
    ready_ = true;
    // While the player reads READY, the gameplay screen's template is read,
    // its images painted, and the room's labels are laid out and their
    // glyphs rasterised, so the first frames of play need not.
    gameMenu_ = engine::Resources::Load<engine::Template>("Menu/GameMenu");
    if (gameMenu_) {
        SpritesOf(gameMenu_->json(), unpainted_);
        TextsOf(gameMenu_->json(), unrasterised_);
    }
    if (engine::GameObject* room = game->RoomRoot()) {
        // Inactive texts are included too, so labels that appear later in play are also laid out
        // ahead.
        for (engine::Text* text : room->GetComponentsInChildren<engine::Text>(true)) {
            unprepared_.emplace_back(text);
        }
    }
    if (loadingText) {
        loadingText->text = Kesto::UI::Localized("準備完了!", "READY!");
    }
}

// Expects a GameScript instance, which Update has checked before calling. The message stays up for
// two seconds before GiveUp leaves the screen.
void LoadingViewController::Fail() {
    GameScript* game = GameScript::Instance;
    failed_ = true;
    loading = false;
    game->AbortRoomAsync();
    engine::Log::Error("loading: no room could be built for level " +
                       std::to_string(game->gameLevel) +
                       (game->roomFault.empty() ? "" : ": " + game->roomFault));
    if (loadingText) {
        loadingText->text =
            Kesto::UI::Localized("部屋を作れませんでした", "The room could not be built");
    }
    Invoke([this] { GiveUp(); }, 2.0f);
}

void LoadingViewController::GiveUp() {
    if (manager && manager->GetStackCount() > 1) {
        PopViewController();
    } else {
        // Nothing to go back to: a run started for one level ends here.
        engine::Application::Quit();
    }
}

// Does nothing until the build has finished, or while the event system is off. Clearing ready_
// before the swap makes a second press fall out at the test and also stops PrepareForPlay from
// running in later frames.
void LoadingViewController::OnStart() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled() || loading || !ready_) {
        return;
    }
    ready_ = false;
    AudioScript::Play("Click");
    SwapViewController("Menu/GameMenu");
}

// A build still running is aborted before the base class handles the step back, and clearing
// loading keeps Update from stepping it again.
bool LoadingViewController::OnBack() {
    AudioScript::Play("Click");
    if (loading && GameScript::Instance) {
        GameScript::Instance->AbortRoomAsync();
        loading = false;
    }
    return TweenViewController::OnBack();
}

LoadingViewController* LoadingViewController::Current() {
    return engine::EnabledList<LoadingViewController>::Last();
}

// Keeps the list that Current reads, so the screen enabled last is the one found.
void LoadingViewController::Listed(bool listed) {
    engine::EnabledList<LoadingViewController>::Listed(this, listed);
}

void LoadingViewController::PrepareForPlay() {
    // A few milliseconds a frame keep the screen's own animation smooth.
    constexpr auto kBudget = std::chrono::milliseconds(6);
    // The three loops share this one start time, so images go first, then glyphs, then text
    // meshes, and what is left waits for the next frame. The clock is read between items, not
    // within one, so a single slow item can run past the 6 ms.
    const auto start = std::chrono::steady_clock::now();
    engine::IRenderer* renderer = engine::Engine::current().backend().renderer;
    while (!unpainted_.empty() && std::chrono::steady_clock::now() - start < kBudget) {
        // Without a renderer or a texture the sprite still moves to painted_, so the list empties
        // and the later loops get their turn.
        if (renderer && unpainted_.back()->texture) {
            renderer->Prepare(unpainted_.back()->texture);
        }
        // Held until the swap, so the cache keeps the prepared texture.
        painted_.push_back(std::move(unpainted_.back()));
        unpainted_.pop_back();
    }
    engine::IFontBackend* fonts = engine::Engine::current().backend().fonts;
    while (!unrasterised_.empty() && std::chrono::steady_clock::now() - start < kBudget) {
        const Glyphs& glyphs = unrasterised_.back();
        for (char32_t ch : glyphs.text) {
            // Spaces and control characters are skipped.
            if (fonts && ch > U' ') {
                fonts->Glyph(nullptr, ch, glyphs.size, glyphs.style);
            }
        }
        unrasterised_.pop_back();
    }
    while (!unprepared_.empty() && std::chrono::steady_clock::now() - start < kBudget) {
        // The reference can come back null, in which case the entry is simply dropped.
        if (engine::Text* text = unprepared_.back().get()) {
            text->Mesh();
        }
        unprepared_.pop_back();
    }
}

void LoadingViewController::Register() {
    using engine::FieldReader;
    engine::TemplateRegistry::Register<LoadingViewController>(
        "LoadingViewController", [](LoadingViewController& v, FieldReader& f) {
            TweenViewController::ReadTemplateFields(v, f);
            f.ComponentRef<engine::Text>("loadingText",
                                         [&v](engine::Text* t) { v.loadingText = t; });
            f.ComponentRef<engine::Text>("levelText", [&v](engine::Text* t) { v.levelText = t; });
            f.Object("freePlayCaption", [&v](engine::GameObject* go) { v.freePlayCaption = go; });
            f.ComponentRef<engine::Button>("startButton",
                                           [&v](engine::Button* b) { v.startButton = b; });
            f.ComponentRef<engine::Image>("progress", [&v](engine::Image* i) { v.progress = i; });
            v.startDelay = f.Float("startDelay", v.startDelay);
        });
    engine::TemplateRegistry::RegisterHandler<LoadingViewController>(
        "OnStart", &LoadingViewController::OnStart);
    // The lambda adapts OnBack to the handler form: it takes the JSON argument and drops the bool
    // result.
    engine::TemplateRegistry::RegisterHandler<LoadingViewController>(
        "OnBack", [](LoadingViewController& v, const Kesto::Util::JsonNode&) { v.OnBack(); });
}
