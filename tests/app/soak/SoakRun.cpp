#include "SoakRun.h"

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/All.h"
#include "game/GameComponents.h"
#include "game/GameScript.h"
#include "menus/MenuComponents.h"
#include "players/Autoplayer.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"
#include "ui/screens/ViewControllerManager.h"

#if defined(__SANITIZE_ADDRESS__)
#define KESTO_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTO_SOAK_ASAN 1
#endif
#endif

#ifdef KESTO_SOAK_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace {

size_t HeapBytes() {
#ifdef KESTO_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

size_t OpenFiles() {
    size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        ++n;
    }
    return n;
}

size_t Objects(const engine::Transform& t) {
    size_t n = 1;
    for (const engine::Transform* child : t.children()) {
        n += Objects(*child);
    }
    return n;
}

size_t Objects(engine::Engine& engine) {
    size_t n = 0;
    for (const engine::Transform* root : engine.roots()) {
        n += Objects(*root);
    }
    return n;
}

// Loading gets up to a minute; play twenty seconds (early levels are escaped
// by then, and the rest plays every kind of touch).
constexpr int kLoadFrames = 60 * 60;
constexpr int kPlayFrames = 60 * 20;

}  // namespace

std::vector<SoakLevel> SoakLevels(int count) {
    // Free play, early, middle and late levels in turn; seeds differ in
    // every round.
    static const int cycle[] = {1, 0, 7, 23, 2, 48, 0, 75, 12, 100};
    std::vector<SoakLevel> levels;
    for (int i = 0; i < count; ++i) {
        levels.push_back({cycle[i % 10], 1000 + 37 * i});
    }
    return levels;
}

std::vector<SoakSample> RunSoak(const std::vector<SoakLevel>& levels,
                                const std::function<void(const SoakSample&)>& each) {
    const fs::path folder =
        fs::temp_directory_path() / ("kesto-soak-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::vector<SoakSample> samples;
    {
        engine::EngineOptions o;
        o.assetsRoot = KESTO_ASSETS_DIR;
        o.settingsFile = folder / "settings.json";
        o.headlessScreen = {720, 1280, 320};
        o.language = "en";
        engine::Engine engine(o);
        engine::Log::SetQuiet(true);
        // The menus too: a level ends on the result or game-over screen.
        RegisterGameComponents();
        RegisterMenuComponents();
        AdServices::InstallSimulated(AdsMode::None);
        const auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
        GameScript* game = scene && engine::Instantiate(scene) ? GameScript::Instance : nullptr;
        auto* root = Kesto::UI::ViewControllerManager::GetViewControllerManagerWithName("root");
        if (game && root) {
            // The controller's first frame opens its boot screen; the soak
            // replaces it with each level's.
            game->bootScreen = "Menu/LoadingMenu";
            engine.Tick(1.0f / 60.0f);
            for (const SoakLevel& level : levels) {
                root->ForceClearViewControllerStack();
                game->gameLevel = level.level;
                game->genRoomSeed = level.seed;
                root->PushChildViewController("Menu/LoadingMenu");
                SoakSample s;
                s.played = level;
                // The player taps the loading screen's start once it is ready.
                engine::GameObject* player = engine::GameObject::Create("Autoplayer");
                auto* autoplayer = player->AddComponent<Autoplayer>();
                for (; !game->isPlaying() && s.frames < kLoadFrames; ++s.frames) {
                    engine.Tick(1.0f / 60.0f);
                }
                if (!game->isPlaying()) {
                    s.result = "did not start";
                    engine::Destroy(player);
                    samples.push_back(s);
                    continue;
                }
                // The soak is about what many levels leave behind, not about
                // solving them: a stuck player gives up sooner than in a
                // single run, and a level still going after twenty seconds of
                // play is left, as a player leaves it for the menu.
                autoplayer->hintAfter = 20;
                autoplayer->stuckTaps = 40;
                int code = -1;
                autoplayer->onFinished = [&code](int c) { code = c; };
                for (int played = 0; code < 0 && played < kPlayFrames; ++played, ++s.frames) {
                    engine.Tick(1.0f / 60.0f);
                }
                s.escaped = code == 0;
                s.result = code < 0 ? "left" : autoplayer->result();
                // Take the finished level down as the next one's set-up would.
                engine::Destroy(player);
                root->ForceClearViewControllerStack();
                game->KeyLockStandby({});
                game->SetupRoomClear();
                // Back behind the menus, as after leaving a level, so the next
                // level counts as started only once its loading has finished.
                game->StartDemoScene();
                engine.Tick(2, 1.0f / 60.0f);
                // The headless backend keeps every sound played and link
                // opened for tests to read; a session on a device keeps none.
                engine.headless().audio.Clear();
                engine.headless().links.opened.clear();
                s.objects = Objects(engine);
                s.resources = engine.resources().cachedCount();
                s.openFiles = OpenFiles();
                s.heapBytes = HeapBytes();
                samples.push_back(s);
                if (each) {
                    each(s);
                }
            }
        }
        AdServices::Reset();
    }
    fs::remove_all(folder);
    return samples;
}
