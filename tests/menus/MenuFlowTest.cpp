// The menu screens on the real game scene and content, headless: the road
// from the title through the level grid and the loading screen into a level
// and out again, and the overlays with their ad rewards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/escape_room/GameLaunch.h"
#include "engine/All.h"
#include "engine/testing/PointerDriver.h"
#include "game/GamePlayViewController.h"
#include "game/GameScript.h"
#include "game/LoadingViewController.h"
#include "menus/EndViewControllers.h"
#include "menus/OverlayViewControllers.h"
#include "menus/SelectViewController.h"
#include "menus/TitleViewController.h"
#include "room/GetableScript.h"
#include "room/ThingScript.h"
#include "services/AdCard.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"
#include "ui/screens/ViewControllerManager.h"

namespace {

using Kesto::UI::ViewController;
using Kesto::UI::ViewControllerManager;
using ::testing::Contains;
using ::testing::ElementsAre;

// Runs the game in a headless engine that moves only when a test ticks it. The tests call the
// screens' handlers directly, run frames until the transitions are over, and look at which screen
// is on top. The settings file lies in dir_, which lasts for the whole test, so a second Open()
// finds what the first run stored.
class MenuFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        // The process id and the counter together give each test its own directory, even when
        // several test processes run at once.
        dir_ = std::filesystem::temp_directory_path() /
               ("menu-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        log_ = std::make_unique<engine::LogCapture>();
    }
    void TearDown() override {
        // The engine goes first, while the ad services and the settings directory it was set up
        // with still exist.
        engine_.reset();
        AdServices::Reset();
        std::filesystem::remove_all(dir_);
    }

    // Starts an engine and stops at the first settled screen. A failed ASSERT in here leaves only
    // this function, not the calling test, so the tests check the screens they fetch afterwards.
    // `clear` is the stored progress, one character per level.
    void Open(const std::string& language = "en", AdsMode ads = AdsMode::None,
              const std::string& clear = "") {
        if (!clear.empty()) {
            // Saved before the engine is made, because the engine is given this same file to read
            // its settings from.
            engine::SettingsStore store(dir_ / "settings.json");
            store.SetString("Clear", clear);
            store.Save();
        }
        engine::EngineOptions o;
        o.assetsRoot = KESTO_ASSETS_DIR;
        o.settingsFile = dir_ / "settings.json";
        o.headlessScreen = {720, 1280, 320};
        o.language = language;
        engine_ = std::make_unique<engine::Engine>(o);
        RegisterGameTypes();
        // Ads load in real time on their worker: quickly here.
        AdServices::InstallSimulated(ads, 0.01f, 0.5f);
        auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(engine::Instantiate(scene), nullptr);
        // Fetched anew on each call, since the objects of an earlier engine are gone by then.
        game = GameScript::Instance;
        ASSERT_NE(game, nullptr);
        root = ViewControllerManager::GetViewControllerManagerWithName("root");
        ASSERT_NE(root, nullptr);
        Settle();
    }

    void Frames(int n) {
        // The step is fixed at a sixtieth of a second, so 60 frames are one second of game time
        // however fast the test runs.
        for (int i = 0; i < n; ++i) {
            engine_->Tick(1.0f / 60.0f);
        }
    }
    // Runs frames until no screen transition is left (at most ten seconds).
    void Settle() {
        // These two frames run in any case, so that a request made just before the call is under
        // way before the loop first asks whether all is quiet.
        Frames(2);
        // Both conditions count: the manager may be ready while another request still waits in its
        // queue. Running out of frames is not reported here; the caller's next check shows it.
        for (int i = 0; i < 600 && !(root->IsReadyTransition() && root->pendingRequests().empty());
             ++i) {
            Frames(1);
        }
    }
    // Frames until `done` holds (the ad worker answers on the engine's clock).
    template <class F>
    bool FramesUntil(F done) {
        // 2000 frames are about 33 seconds of game time. A condition that never holds gives false,
        // not a test failure, so callers assert the result where it matters.
        for (int i = 0; i < 2000; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        // The loop asks before each tick, so the state after the last one is judged here.
        return done();
    }
    template <class T>
    T* Top() const {
        // Gives nullptr when another kind of screen is on top, so fetching a screen also checks
        // that it is the one showing.
        return dynamic_cast<T*>(root->GetStackTopViewController());
    }
    // Builds the room of the loading screen on top and starts the level.
    GamePlayViewController* LoadAndStart() {
        auto* loading = Top<LoadingViewController>();
        EXPECT_NE(loading, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, hence the EXPECT_NE with a
        // return by hand.
        if (loading == nullptr) {
            return nullptr;
        }
        // The room is built over many frames; the limit of 3000 is 50 seconds of game time.
        // Starting before ready() has no effect, so the wait cannot be dropped.
        for (int i = 0; i < 3000 && !loading->ready(); ++i) {
            Frames(1);
        }
        EXPECT_TRUE(loading->ready());
        loading->OnStart();
        Settle();
        return Top<GamePlayViewController>();
    }
    // The list grows until audio.Clear() is called, so a test clears it just before the step whose
    // sounds it wants.
    std::vector<std::string> Sounds() const { return engine_->headless().audio.names(); }
    engine::Text* Label(ViewController* screen, const std::string& path) const {
        engine::Transform* t = screen->transform().Find(path);
        // Gives nullptr when the screen has no child at this path.
        return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
    }

    std::filesystem::path dir_;
    // Declared before engine_ and so destroyed after it, which lets it outlast the engine's
    // shutdown.
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<engine::Engine> engine_;
    // Neither pointer owns anything: both belong to the scene of the current engine and dangle
    // after engine_.reset().
    GameScript* game = nullptr;
    ViewControllerManager* root = nullptr;
};

TEST_F(MenuFlowTest, TitleToLevelAndBackShowsTheStarsWon) {
    Open();
    auto* title = Top<TitleViewController>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(game->isDemo) << "the demo room turns behind the title";
    EXPECT_EQ(Label(title, "Levels/Label")->text, "PLAY LEVELS");

    title->OnMission();
    Settle();
    auto* select = Top<SelectViewController>();
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->content->children().size(), 100u);
    // Levels count from 1 and the children from 0. `select` is captured by reference, so after it
    // is fetched again further down, the lambda looks at the new grid.
    auto button = [&](int level) {
        return select->content->children()[static_cast<size_t>(level - 1)]
            ->gameObject()
            .GetComponent<engine::Button>();
    };
    EXPECT_TRUE(button(1)->interactable);
    EXPECT_FALSE(button(2)->interactable) << "beyond the next level everything is locked";
    EXPECT_EQ(button(1)->gameObject().GetComponent<engine::Image>()->color, game->ColorAt(2));

    button(1)->onClick.Invoke();
    Settle();
    EXPECT_EQ(game->gameLevel, 1);
    GamePlayViewController* play = LoadAndStart();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(game->maxTime, 300);

    // Stands in for solving the room: the level is marked as left and stars are stored, then the
    // game brings up the result by itself. SetLevelStars counts levels from 0, so index 0 is the
    // level that gameLevel calls 1.
    game->isExit = true;
    game->SetLevelStars(0, 2);
    Settle();
    auto* result = Top<ResultViewController>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->resultText->text, "LEVEL 1 CLEARED");
    // Cleared once the result is up, so that only the sounds of the following two seconds are
    // counted; one chime is due per star.
    engine_->headless().audio.Clear();
    Frames(120);
    std::vector<std::string> chimes;
    for (const std::string& s : Sounds()) {
        if (s.find("GemGet") != std::string::npos) {
            chimes.push_back(s);
        }
    }
    EXPECT_EQ(chimes.size(), static_cast<size_t>(game->GetStarCount()));

    result->OnBack();
    Settle();
    select = Top<SelectViewController>();
    ASSERT_NE(select, nullptr) << "the grid is uncovered again";
    engine::Transform* icon = select->content->children()[0]->Find("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->gameObject().activeSelf());
    // The images start at one star, so n stars use index n - 1. The count is read back from the
    // game and not taken to be the 2 set above.
    EXPECT_EQ(icon->gameObject().GetComponent<engine::Image>()->sprite,
              select->gemImage[static_cast<size_t>(game->GetLevelStars(0) - 1)]);
    EXPECT_TRUE(button(2)->interactable) << "the next level opened";
}

TEST_F(MenuFlowTest, GridFromStoredProgress) {
    // The digits belong to levels 1 to 4. A cleared level shows the image one below its digit: 4,
    // 2 and 3 give gemImage 3, 1 and 2. The 0 marks a level that is stored but not cleared.
    Open("en", AdsMode::None, "4230");
    Top<TitleViewController>()->OnMission();
    Settle();
    auto* select = Top<SelectViewController>();
    ASSERT_NE(select, nullptr);
    auto child = [&](int level) {
        return &select->content->children()[static_cast<size_t>(level - 1)]->gameObject();
    };
    // The second number of each pair is the index into gemImage, already one less than the stored
    // digit.
    for (auto [level, stars] : {std::pair{1, 3}, {2, 1}, {3, 2}}) {
        SCOPED_TRACE(level);
        engine::Transform* icon = child(level)->transform().Find("Icon");
        EXPECT_TRUE(icon->gameObject().activeSelf());
        EXPECT_EQ(icon->gameObject().GetComponent<engine::Image>()->sprite,
                  select->gemImage[static_cast<size_t>(stars)]);
    }
    EXPECT_TRUE(child(4)->GetComponent<engine::Button>()->interactable)
        << "a stored uncleared level is open";
    // Level 5 lies just past the four stored characters and is therefore the next one; level 6
    // further down is still locked.
    EXPECT_TRUE(child(5)->GetComponent<engine::Button>()->interactable) << "the next level";
    // A level left uncleared below the next one is open and pulses in the
    // next level's colour as well: both are waiting to be played.
    EXPECT_EQ(child(5)->GetComponent<engine::Image>()->color, game->ColorAt(2));
    EXPECT_EQ(child(4)->GetComponent<engine::Image>()->color, game->ColorAt(2));
    // A third of a second, enough for the pulse to have visibly enlarged both buttons.
    Frames(20);
    EXPECT_GT(child(5)->transform().localScale().x, 1.01f);
    EXPECT_GT(child(4)->transform().localScale().x, 1.01f);
    EXPECT_FALSE(child(6)->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(child(6)->name(), "6");
}

TEST_F(MenuFlowTest, LoadingCaptionsByLanguageAndMode) {
    Open("ja");
    // Set before the push, because the loading screen takes both its caption and the room to build
    // from the current level.
    game->gameLevel = 7;
    Top<TitleViewController>()->PushViewController("Menu/LoadingMenu");
    Settle();
    auto* loading = Top<LoadingViewController>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->levelText->text, "レベル 7");
    EXPECT_FALSE(loading->startButton->interactable);
    // Called directly, this gets round the disabled button, so the handler itself has to refuse.
    loading->OnStart();
    EXPECT_EQ(Top<LoadingViewController>(), loading) << "no start before the room is ready";
    for (int i = 0; i < 3000 && !loading->ready(); ++i) {
        Frames(1);
    }
    EXPECT_EQ(loading->loadingText->text, "準備完了!");
    EXPECT_TRUE(loading->startButton->interactable);

    loading->OnBack();
    Settle();
    // A level of -1 stands for free play, which the title's own OnStart leads into.
    game->gameLevel = -1;
    Top<TitleViewController>()->OnStart();
    Settle();
    loading = Top<LoadingViewController>();
    ASSERT_NE(loading, nullptr);
    // The caption object is switched off as a whole, not just left with an empty text.
    EXPECT_FALSE(loading->levelText->gameObject().activeSelf()) << "free play has no caption";
}

TEST_F(MenuFlowTest, PauseRestartsAndExits) {
    Open();
    game->gameLevel = 2;
    Top<TitleViewController>()->PushViewController("Menu/LoadingMenu");
    Settle();
    ASSERT_NE(LoadAndStart(), nullptr);
    Top<GamePlayViewController>()->OnPause();
    Settle();
    auto* pause = Top<PauseViewController>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(game->isPause);

    // Drops the sounds of loading and playing, so that the switch sound found below comes from the
    // restart.
    engine_->headless().audio.Clear();
    pause->OnRestart();
    // The level plays no more while its screen goes.
    for (int i = 0; i < 120 && !Top<LoadingViewController>(); ++i) {
        Frames(1);
        // Asked after every frame, since a look after Settle() would miss a level that ran on for
        // a moment during the transition.
        ASSERT_FALSE(game->isPlaying()) << i;
    }
    Settle();
    EXPECT_NE(Top<LoadingViewController>(), nullptr) << "the same level is built again";
    EXPECT_FALSE(game->isPlaying());
    EXPECT_THAT(Sounds(), Contains(::testing::HasSubstr("SE_Switch")));
    EXPECT_EQ(game->gameLevel, 2);

    ASSERT_NE(LoadAndStart(), nullptr);
    Top<GamePlayViewController>()->OnPause();
    Settle();
    // One exit takes away the pause menu and the level below it together.
    Top<PauseViewController>()->OnExit();
    Settle();
    EXPECT_NE(Top<TitleViewController>(), nullptr) << "leaving the level uncovers the title";
    EXPECT_FALSE(game->isPause);
}

TEST_F(MenuFlowTest, TimeOverOffersContinueOnlyWithAVideoAndATimeItem) {
    struct Case {
        AdsMode ads;
        int timeItems;
        bool offered;
    };
    // The offer needs both conditions. The second case has a video but no item, the third has
    // items but no video, and both must end in the game-over screen.
    for (const Case& c : {Case{AdsMode::Ready, 1, true}, Case{AdsMode::Ready, 0, false},
                          Case{AdsMode::None, 3, false}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.ads)) + " " + std::to_string(c.timeItems));
        Open("en", c.ads);
        game->gameLevel = 1;
        Top<TitleViewController>()->PushViewController("Menu/LoadingMenu");
        Settle();
        ASSERT_NE(LoadAndStart(), nullptr);
        // Without ads the wait is meant to fail and runs through all 2000 frames. Those 33 seconds
        // fit well within the 300 that level 1 allows, so the level is still running afterwards.
        ASSERT_EQ(FramesUntil([] { return AdServices::Video().IsReady("rewardedVideo"); }),
                  c.ads == AdsMode::Ready);
        game->timeItem = c.timeItems;
        // Less than one frame of about 0.017 seconds, so the time runs out on the next tick.
        game->time = 0.01f;
        Settle();
        if (!c.offered) {
            EXPECT_NE(Top<OverViewController>(), nullptr);
            // The old engine must be gone before the next Open(): assigning to engine_ there would
            // build the new engine while the old one is still alive.
            engine_.reset();
            continue;
        }
        auto* offer = Top<ContinueViewController>();
        ASSERT_NE(offer, nullptr);
        EXPECT_TRUE(game->isPause);
        EXPECT_EQ(offer->earnTime->text, "10:00");
        offer->OnEarn();
        FramesUntil([&] { return Top<ContinueViewController>() == nullptr; });
        Settle();
        EXPECT_NE(Top<GamePlayViewController>(), nullptr) << "the level goes on";
        EXPECT_FALSE(game->isTimeOver);
        EXPECT_EQ(game->timeItem, c.timeItems - 1);
        // The time won is paid out over several frames, and addTime holds what is still to come;
        // the clock is read only when it has reached 0.
        FramesUntil([&] { return game->addTime == 0; });
        // Ten minutes are 600 seconds; the margin covers the time that passes while the reward is
        // paid out and the screens change.
        EXPECT_GT(game->GetTime(), 590) << "ten more minutes";
        engine_.reset();
    }
}

TEST_F(MenuFlowTest, EarnOverlayGrantsHintsOnlyWithAVideo) {
    for (AdsMode ads : {AdsMode::None, AdsMode::Ready}) {
        Open("en", ads);
        game->gameLevel = 1;
        Top<TitleViewController>()->PushViewController("Menu/LoadingMenu");
        Settle();
        ASSERT_NE(LoadAndStart(), nullptr);
        // The result is left unchecked because without ads this never holds and the wait simply
        // runs out.
        FramesUntil([] { return RewardedVideoReady(); });
        // With no hints left, OnHint opens the earn overlay instead of spending one.
        game->hintItem = 0;
        Frames(2);
        Top<GamePlayViewController>()->OnHint();
        Settle();
        auto* earn = Top<EarnViewController>();
        ASSERT_NE(earn, nullptr);
        // The overlay opens in both modes; without a video only its button is disabled.
        EXPECT_EQ(earn->earnButton->interactable, ads == AdsMode::Ready);
        if (ads == AdsMode::Ready) {
            earn->OnEarn();
            FramesUntil([&] { return Top<EarnViewController>() == nullptr; });
            Settle();
            EXPECT_EQ(game->hintItem, 3);
            EXPECT_FALSE(game->isPause);
        }
        engine_.reset();
    }
}

TEST_F(MenuFlowTest, LastLevelResultOpensTheStoreInsteadOfANextLevel) {
    Open("ja");
    game->gameLevel = GameScript::LEVEL_MAX;
    // The result screen is pushed by hand, so the last level need not be built and played.
    root->PushChildViewController("Menu/ResultMenu");
    Settle();
    auto* result = Top<ResultViewController>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->resultText->text, "レベル 100 クリア");
    // On the last level the star image takes the place of the next-level image on the same button.
    EXPECT_FALSE(result->nextImage->activeSelf());
    EXPECT_TRUE(result->starImage->activeSelf());
    result->OnNext();
    Settle();
    // The store opens outside the game, so the result stays on top. The headless engine only
    // records the link.
    EXPECT_EQ(Top<ResultViewController>(), result);
    EXPECT_EQ(engine_->headless().links.opened.size(), 1u);
    EXPECT_EQ(game->gameLevel, GameScript::LEVEL_MAX);
}

TEST_F(MenuFlowTest, TheTitleOffersToResumeALevelLeftByClosingTheWindow) {
    Open();
    auto* title = Top<TitleViewController>();
    ASSERT_NE(title, nullptr);
    engine::GameObject& resume = title->transform().Find("Resume")->gameObject();
    EXPECT_FALSE(resume.activeSelf()) << "nothing to resume on a first run";
    game->gameLevel = 2;
    title->PushViewController("Menu/LoadingMenu");
    Settle();
    ASSERT_NE(LoadAndStart(), nullptr);
    GetableScript* item = nullptr;
    for (const auto& [uid, t] : *game->keylockarr) {
        // Takes the first thing with a positive uid that can be picked up; other entries are
        // passed over.
        if (uid > 0 && t && t->getable && !item) {
            item = t->getable;
        }
    }
    ASSERT_NE(item, nullptr);
    // Copied as text, because the item itself disappears with the first engine and has to be
    // recognised in the second.
    const std::string itemName = item->gameObject().name();
    ASSERT_TRUE(item->DoGet(false));
    Frames(2);
    // A value that a freshly started level would not show, so finding it again proves that the
    // clock was restored.
    game->time = 222;
    engine::InputEvent quit;
    quit.type = engine::InputEvent::Type::Quit;
    engine_->InjectInput(quit);
    // The quit event is only queued by InjectInput; this frame lets the game handle it and store
    // the level before the engine goes away.
    Frames(1);
    engine_.reset();

    // The second run shares the settings file but uses another language, so the resume label must
    // be composed anew and not stored as text.
    Open("ja");
    title = Top<TitleViewController>();
    ASSERT_NE(title, nullptr);
    engine::Transform* button = title->transform().Find("Resume");
    ASSERT_TRUE(button->gameObject().activeSelf());
    EXPECT_EQ(Label(title, "Resume/Label")->text, "レベル 2 を再開");
    title->OnResume();
    Settle();
    EXPECT_EQ(game->gameLevel, 2);
    ASSERT_NE(LoadAndStart(), nullptr);
    // The tolerance of 2 covers the frames that run while the level starts.
    EXPECT_NEAR(game->time, 222, 2);
    ASSERT_FALSE(game->items[0].empty());
    EXPECT_EQ(game->items[0].front()->gameObject().name(), itemName);

    Top<GamePlayViewController>()->OnPause();
    Settle();
    Top<PauseViewController>()->OnExit();
    Settle();
    // The very same title object is uncovered again, so `button` still points to a living child of
    // it.
    ASSERT_EQ(Top<TitleViewController>(), title);
    EXPECT_FALSE(button->gameObject().activeSelf()) << "a level left from the pause menu is over";
    EXPECT_FALSE(engine::Settings::HasKey("Resume"));
}

// A skipped rewarded ad earns nothing and leaves the offer running: it
// counts down again and ends the level.
TEST_F(MenuFlowTest, ASkippedAdOnTheContinueOfferEndsAsAFailure) {
    Open("en", AdsMode::Ready);
    game->gameLevel = 1;
    Top<TitleViewController>()->PushViewController("Menu/LoadingMenu");
    Settle();
    ASSERT_NE(LoadAndStart(), nullptr);
    // The offer comes up only if an ad is ready when the time runs out, so the ad is awaited
    // before the clock is set.
    ASSERT_TRUE(FramesUntil([] { return AdMobUtil::IsRewardAdLoaded(); }));
    game->timeItem = 1;
    game->time = 0.01f;
    Settle();
    auto* offer = Top<ContinueViewController>();
    ASSERT_NE(offer, nullptr);
    offer->OnEarn();
    // One frame lets the card appear. It must not be many, because an ad that plays to its end
    // would grant the reward.
    Frames(1);
    auto* card = engine::FindObjectOfType<AdCard>();
    ASSERT_NE(card, nullptr);
    // Closing the card this early is what skips the ad.
    card->OnClose();
    // The offer learns of the skip some frames later; isShowAd falls back to false when it takes
    // over again.
    ASSERT_TRUE(FramesUntil([&] { return !offer->isShowAd; }));
    EXPECT_EQ(game->timeItem, 1) << "no reward";
    EXPECT_TRUE(FramesUntil([&] { return Top<OverViewController>() != nullptr; }))
        << "the offer counts down again and the level is over";
    EXPECT_EQ(game->addTime, 0);
}

// While the ad card shows, the back key is the card's: the overlay below
// stays and gets its reward, once however often "earn" is tapped.
TEST_F(MenuFlowTest, TheAdCardTakesTheBackKeyAndARewardComesOnce) {
    Open("en", AdsMode::Ready);
    game->gameLevel = 1;
    Top<TitleViewController>()->PushViewController("Menu/LoadingMenu");
    Settle();
    ASSERT_NE(LoadAndStart(), nullptr);
    ASSERT_TRUE(FramesUntil([] { return AdMobUtil::IsRewardAdLoaded(); }));
    ASSERT_TRUE(FramesUntil([] { return AdServices::Video().IsReady("rewardedVideo"); }));
    game->hintItem = 0;
    Frames(2);
    Top<GamePlayViewController>()->OnHint();
    Settle();
    auto* earn = Top<EarnViewController>();
    ASSERT_NE(earn, nullptr);
    earn->OnEarn();
    Frames(2);
    ASSERT_NE(engine::FindObjectOfType<AdCard>(), nullptr);
    engine::PointerDriver pointer(*engine_);
    // Escape serves as the back key, which would close the overlay if the card did not take it.
    pointer.Key(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_EQ(Top<EarnViewController>(), earn) << "the back key stayed on the card";
    earn->OnEarn();  // a second tap while the ad shows
    Frames(2);
    // The second tap must not stack another card, whose reward would come on top of the first.
    EXPECT_EQ(engine::FindObjectsOfType<AdCard>().size(), 1u);
    ASSERT_TRUE(FramesUntil([&] { return Top<EarnViewController>() == nullptr; }));
    Settle();
    FramesUntil([] { return engine::FindObjectOfType<AdCard>() == nullptr; });
    // Half a second more gives a second reward the chance to arrive: a double grant would show as
    // 6 hints, not 3.
    Frames(30);
    EXPECT_EQ(game->hintItem, 3);
}

TEST_F(MenuFlowTest, BackOnTheTitleAsksWhetherToQuit) {
    Open();
    ASSERT_NE(Top<TitleViewController>(), nullptr);
    engine::PointerDriver pointer(*engine_);
    pointer.Key(engine::KeyCode::Escape);
    Settle();
    auto* ask = Top<QuitViewController>();
    ASSERT_NE(ask, nullptr);
    // The question lies on top of the title, which stays in the stack below it.
    EXPECT_EQ(root->GetStackCount(), 2);
    pointer.Key(engine::KeyCode::Escape);  // back again: stay
    Settle();
    EXPECT_NE(Top<TitleViewController>(), nullptr);
    EXPECT_FALSE(engine_->quitRequested());
    // Asks once more, to show that declining leaves the title able to put the question again.
    pointer.Key(engine::KeyCode::Escape);
    Settle();
    ASSERT_NE(Top<QuitViewController>(), nullptr);
    Top<QuitViewController>()->OnQuit();
    // OnQuit only raises the request, so it can be checked at once without running another frame.
    EXPECT_TRUE(engine_->quitRequested());
}

}  // namespace
