/*
 * Takes the game's own options from the command line and turns them into a configured, running
 * game. TakeGameOptions fills GameOptions; then the order is RegisterGameTypes, PrepareGame,
 * opening the scene, and ConfigureGame, which needs the controller that the scene brings.
 * RunHeadlessAutoplay goes through all these steps itself and drives the engine in a loop. The
 * autoplayer's result travels through one file-level variable, written by a callback and read by
 * GameExitCode.
 */
#include "app/escape_room/GameLaunch.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/AppPaths.h"
#include "app/escape_room/TerminateRequest.h"
#include "engine/All.h"
#include "engine/core/SqliteSettingsStorage.h"
#include "game/GameComponents.h"
#include "game/GameScript.h"
#include "game/LoadingViewController.h"
#include "menus/MenuComponents.h"
#include "players/Autoplayer.h"
#include "players/MenuAutoplayer.h"
#include "players/MonkeyPlayer.h"
#include "room/RoomScript.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"

// Collects the arguments it does not know in a list of their own and replaces `args` with it only
// on success. After a fault `args` is unchanged, but `out` may already hold the options read
// before it.
bool TakeGameOptions(std::vector<std::string>& args, GameOptions& out, std::string* error) {
    std::vector<std::string> rest;
    auto fail = [&](const std::string& m) {
        if (error) {
            *error = m;
        }
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // Refers to the element, not to the index, so it still names the option in messages after
        // value() has moved `i` on.
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            // A missing value and an empty one are both faults. Anything else is accepted, even
            // text that looks like another option.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return false;
            }
            v = args[++i];
            return true;
        };
        if (a == "--debug-boot") {
            out.debugBoot = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--monkey") {
            out.monkey = true;
        } else if (a == "--monkey-replay") {
            if (!value(out.monkeyReplay)) {
                return fail(a + " needs an event log");
            }
            out.monkey = true;
        } else if (a == "--events" || a == "--sessions") {
            std::string v;
            int n = 0;
            if (!value(v) || std::sscanf(v.c_str(), "%d", &n) != 1 || n < 1) {
                return fail(a + " needs a number of 1 or more");
            }
            (a == "--events" ? out.monkeyEvents : out.monkeySessions) = n;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--from-title") {
            out.fromTitle = true;
        } else if (a == "--boot-screen") {
            if (!value(out.bootScreen)) {
                return fail(a + " needs a screen template");
            }
        } else if (a == "--room" || a == "--thing" || a == "--ads") {
            std::string v;
            if (!value(v)) {
                return fail(a + " needs a value");
            }
            if (a == "--room") {
                out.room = v;
            } else if (a == "--thing") {
                out.thing = v;
            } else {
                AdsMode mode;
                // The mode is parsed here only to refuse a bad word early; the text itself is
                // kept, and PrepareGame parses it again.
                if (!ParseAdsMode(v, mode)) {
                    return fail("--ads takes ready, none, fail or slow, not \"" + v + "\"");
                }
                out.ads = v;
            }
        } else {
            rest.push_back(a);
        }
    }
    if (out.monkey && out.autoplay) {
        return fail("--monkey and --autoplay exclude each other");
    }
    // --headless needs an autoplayer or a monkey to play, while --from-title needs the autoplayer.
    if ((out.headless && !out.autoplay && !out.monkey) || (out.fromTitle && !out.autoplay)) {
        return fail(std::string(out.headless ? "--headless" : "--from-title") +
                    " is for --autoplay runs");
    }
    if (!out.room.empty() && !out.thing.empty()) {
        return fail("--room and --thing exclude each other");
    }
    args = std::move(rest);
    return true;
}

std::string GameUsage() {
    return "Game options:\n"
           "  --debug-boot       start straight in play\n"
           "  --room FILE        play a stored room dictionary (a file, or a text resource)\n"
           "  --thing KIND       play a room made around one thing kind\n"
           "  --ads MODE         simulated ads: ready (default), none, fail or slow\n"
           "  --autoplay         let the autoplayer play the level and report\n"
           "  --headless         with --autoplay: no window, full speed\n"
           "  --from-title       with --autoplay: start at the title and go through the menus\n"
           "  --monkey           (with --headless) play like a careless person, checking\n"
           "                     the game's rules after every event; --seed S, --events N\n"
           "                     (3000), --sessions N (seeds S, S+1, ...)\n"
           "  --monkey-replay FILE  play a monkey's event log back\n"
           "  --boot-screen PATH open this screen first (\"Menu/ResultMenu\"), for a look at it\n";
}

void RegisterGameTypes() {
    RegisterGameComponents();
    RegisterMenuComponents();
}

namespace {

// The autoplayer's exit code, or -1 while it has not finished. It lives outside the functions so
// that the finish callbacks can set it long after ConfigureGame has returned.
int autoplayCode = -1;

}  // namespace

void PrepareGame(const GameOptions& g) {
    AdsMode mode = AdsMode::Ready;
    ParseAdsMode(g.ads, mode);
    AdMobUtil::Reset();
    AdServices::InstallSimulated(mode);
}

bool ConfigureGame(const LaunchOptions& o, const GameOptions& g, std::string* error) {
    GameScript* game = GameScript::Instance;
    if (!game) {
        if (error) {
            *error = "the scene has no game controller";
        }
        return false;
    }
    // Content without a title menu has no place to choose a level, so the level and the first
    // screen are then settled below.
    const bool hasTitle =
        !engine::Engine::current().resources().Locate<engine::Template>("Menu/TitleMenu").empty();
    if (o.level) {
        game->gameLevel = *o.level;
    } else if (!hasTitle) {
        game->gameLevel = 1;
    }
    if (o.seed) {
        // Clearing the top bit keeps the seed from turning negative in the int: 0x80000001 becomes
        // 1.
        game->genRoomSeed = static_cast<int>(*o.seed & 0x7fffffffu);
    }
    if (!g.room.empty()) {
        // Read now, so that a room that cannot be played stops the start
        // with its reason instead of a level without a room.
        std::string why;
        if (!RoomScript::LoadRoomDictionary(g.room, &why)) {
            if (error) {
                *error = "--room: " + why;
            }
            return false;
        }
    }
    game->debugBoot = g.debugBoot;
    game->loadRoomPath = g.room;
    game->debugThing = g.thing;
    // Whether to skip the title. "--level 5" does; "--autoplay --level 5 --from-title" does not.
    const bool direct =
        (o.level.has_value() || g.autoplay || !g.room.empty() || !g.thing.empty()) && !g.fromTitle;
    // --debug-boot already starts in play and needs no first screen. A given room or thing takes
    // that same route, whereas a plain level goes through the loading menu.
    if (!g.debugBoot && (direct || !hasTitle)) {
        // A room from the command line, or no menus: straight to its loading.
        if (!g.room.empty() || !g.thing.empty()) {
            game->debugBoot = true;
        } else {
            game->bootScreen = "Menu/LoadingMenu";
        }
    }
    // Comes after the choice above so that a screen named on the command line wins over the
    // loading menu.
    if (!g.bootScreen.empty()) {
        game->bootScreen = g.bootScreen;
    }
    if (g.autoplay) {
        if (g.fromTitle) {
            // The level must be open in the grid: the levels before it count
            // as cleared (an autoplayed run keeps settings of its own).
            const size_t before = static_cast<size_t>(std::max(0, game->gameLevel - 1));
            // Level 5 needs four entries; an empty record becomes four '1' marks. A record that is
            // long enough is left as it is. The lower bound of 0 keeps a free-play level of 0 or
            // less from becoming a huge unsigned size.
            if (game->clearState.size() < before) {
                game->clearState.resize(before, '1');
            }
            auto* mp = engine::GameObject::Create("Autoplayer")->AddComponent<MenuAutoplayer>();
            mp->level = std::max(1, game->gameLevel);
            mp->onFinished = [](int code) { autoplayCode = code; };
        } else {
            Autoplayer* ap = engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
            ap->onFinished = [](int code) { autoplayCode = code; };
        }
    }
    return true;
}

int GameExitCode(int windowCode) {
    // 0 is a result too, so only a negative value means that the autoplayer gave none and the
    // caller's code stands.
    if (autoplayCode >= 0) {
        return autoplayCode;
    }
    return windowCode;
}

// Handed to the engine options as a function, which gives the headless engine its storage.
std::unique_ptr<engine::SettingsStorage> AutoplaySettings() {
    return std::make_unique<engine::MemorySettingsStorage>();
}

int RunHeadlessAutoplay(const LaunchOptions& o, const GameOptions& g) {
    const std::filesystem::path assets =
        o.assets.empty() ? DefaultAssetsFolder() : std::filesystem::path(o.assets);
    if (!std::filesystem::is_directory(assets)) {
        std::fprintf(stderr, "escape-room: content folder %s not found\n", assets.c_str());
        return 1;
    }
    // The game's log only when the autoplayer is traced.
    engine::Log::SetQuiet(std::getenv("KESTO_AUTOPLAY_TRACE") == nullptr);
    // The inner block ends the engine's life before the function returns, so everything that uses
    // the engine stays inside it.
    int code = 1;
    {
        engine::EngineOptions eo;
        eo.assetsRoot = assets;
        eo.language = o.language.empty() ? "en" : o.language;
        eo.settingsStorage = AutoplaySettings;
        eo.headlessScreen = {o.width, o.height, 320};
        engine::Engine engine(eo);
        InstallTerminateRequest();
        // Seeds the shared random generator before the scene is created, so that whatever draws
        // from it while the scene is built already follows the seed.
        if (o.seed) {
            engine::Random::InitState(*o.seed);
        }
        RegisterGameTypes();
        PrepareGame(g);
        const auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
        if (!scene || !engine::Instantiate(scene)) {
            std::fprintf(stderr, "escape-room: cannot open the scene Scenes/Game\n");
            return 1;
        }
        std::string error;
        if (!ConfigureGame(o, g, &error)) {
            std::fprintf(stderr, "escape-room: %s\n", error.c_str());
            return 1;
        }
        // The default of 216000 frames at 1/60 s each is one hour of game time.
        const int maxFrames = o.frames.value_or(60 * 60 * 60);
        for (int frame = 0; frame < maxFrames && !engine.quitRequested(); ++frame) {
            if (TakeTerminateRequest()) {
                // Quitting goes through the engine, so a termination request still gets the tick
                // below before the loop condition ends the run.
                engine::Application::Quit();
            }
            // The fixed step makes game time depend on the frame count alone, however fast the
            // machine runs the loop.
            engine.Tick(1.0f / 60.0f);
        }
        // A run that ends without a result, by the frame limit or by quitting, counts as failed
        // with 1.
        code = GameExitCode(1);
        if (autoplayCode < 0) {
            std::printf("autoplay did not finish within %d frames\n", maxFrames);
        }
        // The ad services are reset while the engine still exists.
        AdMobUtil::Reset();
        AdServices::Reset();
    }
    return code;
}

int DumpStore(const std::filesystem::path& file, std::FILE* out, std::FILE* err) {
    engine::SqliteSettingsStorage storage(file, engine::SqliteSettingsStorage::Access::ReadOnly);
    // Problems are known only after loading, so the check follows it. An unreadable database
    // prints no JSON at all.
    const engine::SettingsStorage::Values values = storage.LoadAll();
    if (!storage.loadProblem().empty()) {
        std::fprintf(err, "escape-room: the settings database %s cannot be read (%s)\n",
                     file.c_str(), storage.loadProblem().c_str());
        return 1;
    }
    const auto legacy = engine::SqliteSettingsStorage::LegacyFile(file);
    std::error_code ec;
    // The error code form does not throw; a file that cannot be examined counts as absent. The
    // notice goes to `err`, which keeps `out` pure JSON, and the exit code stays 0.
    if (!legacy.empty() && std::filesystem::exists(legacy, ec)) {
        std::fprintf(err, "escape-room: %s is not in the database yet (the game moves it in)\n",
                     legacy.c_str());
    }
    std::fprintf(out, "%s\n", engine::SettingsToJson(values).c_str());
    return 0;
}

int RunMonkeyPlayer(const LaunchOptions& o, const GameOptions& g) {
    MonkeyOptions m;
    m.assets = o.assets.empty() ? DefaultAssetsFolder() : std::filesystem::path(o.assets);
    if (!std::filesystem::is_directory(m.assets)) {
        std::fprintf(stderr, "escape-room: content folder %s not found\n", m.assets.c_str());
        return 1;
    }
    // Without --seed the run starts from seed 1 rather than a random one, so the same command
    // gives the same seeds.
    m.seed = o.seed.value_or(1);
    m.events = g.monkeyEvents;
    m.sessions = g.monkeySessions;
    m.language = o.language.empty() ? "en" : o.language;
    m.width = o.width;
    m.height = o.height;
    m.replay = g.monkeyReplay;
    return RunMonkey(m);
}
