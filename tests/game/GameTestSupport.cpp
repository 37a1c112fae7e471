/*
 * Gives each test a running game scene and the means to fill it by hand. SetUp makes an empty
 * directory and opens the scene with its settings file there; the directory outlives CloseScene,
 * so a scene opened again finds what the one before it stored. Things built by MakeThing and
 * MakeItem are handed to the controller as a room by Standby.
 */
#include "GameTestSupport.h"

#include <unistd.h>

#include "game/GameComponents.h"
#include "game/LoadingViewController.h"
#include "json/JsonPath.h"
#include "room/GetableScript.h"
#include "room/LockScript.h"
#include "room/ThingScript.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"

void GameFixture::SetUp() {
    static int counter = 0;
    // The process id and a per-process counter keep the directories of parallel and successive
    // fixtures apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    OpenScene();
}

void GameFixture::TearDown() {
    CloseScene();
    std::filesystem::remove_all(dir_);
}

void GameFixture::OpenScene() {
    engine::EngineOptions o;
    o.assetsRoot = KESTO_ASSETS_DIR;
    o.settingsFile = dir_ / "settings.json";
    o.headlessScreen = screen_;
    o.language = "en";
    engine_ = std::make_unique<engine::Engine>(o);
    RegisterGameComponents();
    AdServices::InstallSimulated(AdsMode::None);
    auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(engine::Instantiate(scene), nullptr);
    game = GameScript::Instance;
    ASSERT_NE(game, nullptr);
    // No menus in these tests: nothing to push first.
    game->bootScreen = "Menu/LoadingMenu";
}

void GameFixture::CloseScene() {
    engine_.reset();
    AdServices::Reset();
    // Both are plain pointers into the scene that went with the engine, so they are cleared with
    // it.
    game = nullptr;
    room = nullptr;
}

void GameFixture::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        engine_->Tick(dt);
    }
}

LoadingViewController* GameFixture::LoadUntilReady() {
    LoadingViewController* loading = nullptr;
    // The limit is 1800 frames of 1/60 s, so 30 s of game time rather than of real time.
    for (int i = 0; i < 60 * 30 && !(loading && loading->ready()); ++i) {
        Frames(1);
        loading = engine::FindObjectOfType<LoadingViewController>();
    }
    return loading && loading->ready() ? loading : nullptr;
}

std::string GameFixture::StoredClear() const {
    // Reads the file anew, so the answer is what reached the disk, not what the running engine
    // holds.
    return engine::SettingsStore(dir_ / "settings.json").GetString("Clear", "<none>");
}

ThingScript* GameFixture::MakeThing(const std::string& name, int uid, const std::string& kind,
                                    engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* t = go->AddComponent<ThingScript>();
    t->uid = uid;
    t->raw = Kesto::Util::JsonValue::Object();
    Kesto::Util::JsonPath::set(t->raw, "Thing",
                               Kesto::Util::JsonValue::String(kind.empty() ? name : kind));
    return t;
}

GetableScript* GameFixture::MakeItem(const std::string& name, int uid, engine::Transform* parent) {
    ThingScript* t = MakeThing(name, uid, name, parent);
    auto* g = t->gameObject().AddComponent<GetableScript>();
    g->thing = t;
    t->getable = g;
    auto* box = t->gameObject().AddComponent<engine::BoxCollider>();
    box->size = {0.1f, 0.1f, 0.1f};
    return g;
}

void GameFixture::Standby(const std::vector<ThingScript*>& things) {
    room = MakeThing("Room", 0, "Room");
    GameScript::UidTable table;
    table[0] = room;
    for (ThingScript* t : things) {
        // A negative uid keeps a thing out of the table though it still joins the room; of two
        // things with one uid the later wins.
        if (t->uid >= 0) {
            table[t->uid] = t;
        }
        if (!t->transform().parent()) {
            t->transform().SetParent(&room->transform(), false);
        }
    }
    game->KeyLockStandby(table);
}
