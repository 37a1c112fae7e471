/*
 * Plays the game without a window and checks its rules: time limits, stored stars, hints, item
 * slots, gestures, loading and rooms read from files. A test sets fields such as gameLevel, then
 * calls GameStart or lets the screens do so, advances the clock with Frames and reads the state
 * back. Tests about things build them first and hand them to Standby, which sets up the
 * uid-indexed states that hints, taking and unlocking work on. Fixtures derived from GameFixture
 * change the screen shape or supply room files, and wrappers around the engine's renderer and
 * fonts record what loading asks for.
 */
#include <fstream>
#include <functional>
#include <set>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "engine/testing/PointerDriver.h"
#include "game/GamePlayViewController.h"
#include "game/LoadingViewController.h"
#include "generator/Generater2.h"
#include "json/JsonPath.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/HintTarget.h"
#include "room/LockScript.h"
#include "room/RoomScript.h"
#include "room/SceneDump.h"
#include "room/ThingScript.h"
#include "ui/screens/ViewControllerManager.h"

using Kesto::Util::JsonPath;
using Kesto::Util::JsonValue;
using ::testing::ElementsAre;

namespace {

using GameScriptTest = GameFixture;
using States = GameScript::KeyLockStates;

TEST_F(GameScriptTest, LevelsStartWithTheirTimeLimitAndFreePlayHasNone) {
    // The text is the limit in minutes and seconds: 894 seconds are 14 * 60 + 54, hence 14:54.
    // Level -1 is free play, whose limit of 0 means no limit rather than no time left.
    for (auto [level, text, limit] :
         {std::tuple{1, "05:00", 300.0f}, std::tuple{100, "14:54", 894.0f},
          std::tuple{-1, "00:00", 0.0f}}) {
        // The level has to be set before GameStart, which takes the limit from it.
        game->gameLevel = level;
        game->timeItem = 1;
        game->GameStart();
        EXPECT_EQ(game->GetTimeText(), text);
        EXPECT_EQ(game->maxTime, limit);
        EXPECT_EQ(game->hintItem, 3);
        EXPECT_TRUE(game->isPlaying());
    }
    // Untimed: the clock stands still and no star value is shown.
    Frames(30);
    // The loop ends on level -1, so these checks are about free play. A time of 0 must not count
    // as time running out there.
    EXPECT_EQ(game->time, 0);
    EXPECT_FALSE(game->isTimeOver);
    EXPECT_EQ(game->GetStarValue(), 0);
    EXPECT_EQ(game->GetElapsedTimeText(), "00:00");
    EXPECT_EQ(game->timeItem, 1);  // carried over, not reset
}

TEST_F(GameScriptTest, BoughtTimeClimbsQuicklyThenTheClockRunsOnAndEndsOnce) {
    // Started as the game starts it, once the loading screen has built the
    // room: a build still running holds the clock.
    game->gameLevel = 1;
    game->genRoomSeed = 3;
    ASSERT_NE(LoadUntilReady(), nullptr);
    game->timeItem = 1;
    game->GameStart();
    // The half second keeps the checks below away from a change of digit: 5.5 + 30 gives 35.5,
    // which still reads 00:35 after the few frames of countdown that follow the payout, and 00:34
    // a second later.
    game->time = 5.5f;
    EXPECT_TRUE(game->SetAddTime(30));
    EXPECT_EQ(game->timeItem, 0);
    // The only time item was spent by the first call, so a second purchase is refused while the
    // first is still being paid out.
    EXPECT_FALSE(game->SetAddTime(30));
    Frames(10);  // 0.17 s: about 17 of the 30 seconds paid out, no countdown
    EXPECT_GT(game->time, 5.5f + 10);
    EXPECT_LT(game->time, 5.5f + 30);
    EXPECT_FALSE(game->IsTimeChanged());  // time still pending
    Frames(20);
    EXPECT_EQ(game->addTime, 0);
    EXPECT_EQ(game->GetTimeText(), "00:35");
    Frames(60);
    EXPECT_EQ(game->GetTimeText(), "00:34");
    EXPECT_FALSE(game->IsTimeChanged());
    // IsTimeChanged was false at about 34 seconds and is true at 29.5, so it depends on the time
    // left, and further up also on no bought time being pending.
    game->time = 29.5f;
    EXPECT_TRUE(game->IsTimeChanged());

    // At 60 frames a second 0.05 s lasts about three frames, so ten frames run past the end. The
    // time must stop at exactly 0 instead of going negative.
    game->time = 0.05f;
    Frames(10);
    EXPECT_TRUE(game->isTimeOver);
    EXPECT_EQ(game->time, 0);
    EXPECT_EQ(game->GetTimeText(), "00:00");
    EXPECT_FALSE(game->isPlaying());
}

TEST_F(GameScriptTest, StarValueFallsFromEightyToTwentyPercentOfTheLimit) {
    game->gameLevel = 10;
    game->GameStart();
    const float limit = game->maxTime;
    // Between the two bounds the value is linear, (share - 0.2) / 0.6, so half the limit gives 0.3
    // / 0.6 = 0.5. Outside them it stays at 1 or 0.
    for (auto [share, value] : {std::pair{1.0f, 1.0f}, std::pair{0.8f, 1.0f}, std::pair{0.5f, 0.5f},
                                std::pair{0.2f, 0.0f}, std::pair{0.0f, 0.0f}}) {
        game->time = limit * share;
        EXPECT_NEAR(game->GetStarValue(), value, 1e-4) << share;
    }
}

TEST_F(GameScriptTest, ClearingStoresTheBestStarsAtOnceAndSurvivesARestart) {
    // The record holds one digit per level, the stars plus one, so that 0 can mean not cleared.
    // Level 3 with one star therefore gives "002", with the two levels before it filled up with
    // zeros.
    game->gameLevel = 3;
    game->GameStart();
    game->starNum = 1;
    game->GameEvent(nullptr, "Exit");
    EXPECT_TRUE(game->isExit);
    // On disk before anything else happens: a kill now keeps it.
    EXPECT_EQ(StoredClear(), "002");
    const auto written = std::filesystem::last_write_time(dir_ / "settings.json");

    game->gameLevel = 3;
    game->GameStart();
    // No stars would be digit 1, below the stored 2, so the better result stays. The unchanged
    // file time shows that nothing was written, not merely that the same text was written again.
    game->starNum = 0;
    game->GameEvent(nullptr, "Exit");
    EXPECT_EQ(std::filesystem::last_write_time(dir_ / "settings.json"), written);

    game->gameLevel = -1;  // free play stores nothing
    game->GameStart();
    game->GameEvent(nullptr, "Exit");
    EXPECT_TRUE(game->isExit);
    EXPECT_EQ(StoredClear(), "002");

    // Opening the scene anew makes the game read the record back from disk. GetLevelStars counts
    // levels from 0 and returns the stored digit, while GetLastClearLevel counts from 1, so both
    // calls below refer to level 3.
    CloseScene();
    OpenScene();
    EXPECT_EQ(game->clearState, "002");
    EXPECT_EQ(game->GetLevelStars(2), 2);
    EXPECT_EQ(game->GetLastClearLevel(), 3);
}

TEST_F(GameScriptTest, ABrokenClearRecordIsReadAsFarAsItIsGoodAndLeftAlone) {
    CloseScene();
    // Written while no scene is open, so that the next OpenScene is what reads it. Reading stops
    // at the first character that is no digit: "41x3" yields "41".
    engine::SettingsStore(dir_ / "settings.json").SetString("Clear", "41x3");
    engine::LogCapture log;
    OpenScene();
    EXPECT_EQ(game->clearState, "41");
    EXPECT_TRUE(log.Contains("settings \"Clear\""));
    EXPECT_EQ(StoredClear(), "41x3");
    // Index 2 is the third level, and three stars are stored as digit 4, which turns "41" into
    // "414". Only this change replaces the broken text on disk; reading alone left it as it was.
    game->SetLevelStars(2, 3);
    EXPECT_EQ(StoredClear(), "414");
}

TEST_F(GameScriptTest, HintsWalkTheCurrentSegmentAndCostAStarEach) {
    // The things take uids 1 to 3 and the states are indexed by uid, so the list has four entries.
    // Entry 0 belongs to none of them and reads as a key.
    ThingScript* lock = MakeThing("Safe", 1);
    lock->gameObject().AddComponent<LockScript>();
    ThingScript* clue = MakeThing("Card", 2);
    ThingScript* key = MakeThing("Note", 3);
    Standby({lock, clue, key});
    ASSERT_THAT(game->keylockarrbit,
                ElementsAre(States::Key, States::Lock, States::Key, States::Key));
    game->hintItem = 3;
    game->starNum = 3;
    std::vector<int> marked;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(game->OnHint());
        // Earlier markers stay in hintTargets, so only uids not met before are appended. That
        // turns the collection into the order of marking: from the highest uid down, with the lock
        // last, after the keys that open it.
        for (const auto& [uid, h] : game->hintTargets) {
            if (std::find(marked.begin(), marked.end(), uid) == marked.end()) {
                marked.push_back(uid);
                EXPECT_EQ(h->TargetObject.get(), &game->keylockarr->at(uid)->gameObject());
            }
        }
    }
    EXPECT_THAT(marked, ElementsAre(3, 2, 1));
    EXPECT_EQ(game->hintItem, 0);
    EXPECT_EQ(game->GetStarCount(), 0);
    EXPECT_FALSE(game->OnHint());

    // Opening the lock retires its marker and those of its keys.
    engine::LogCapture log;
    // This room has no LockKeys entry for the lock, so the game logs that and goes on. The lock is
    // still marked open and its uid becomes -1, the value of a thing that no longer serves the
    // progression.
    game->OnUnlocked(1);
    Frames(1);
    EXPECT_TRUE(game->hintTargets.empty());
    EXPECT_EQ(game->keylockarrbit[1], States::Unlock);
    EXPECT_EQ(lock->uid, -1);
    EXPECT_TRUE(log.Contains("LockKeys.1.keys Not Found!!"));
}

TEST_F(GameScriptTest, SlotsStackTheSameItemAndRefuseATwentyFifth) {
    game->gameLevel = 1;
    game->GameStart();
    std::vector<GetableScript*> items;
    std::vector<ThingScript*> things;
    for (int i = 0; i < 25; ++i) {
        items.push_back(MakeItem("Item" + std::to_string(i), i + 1));
        things.push_back(items.back()->thing);
    }
    // Same name as the first item but its own uid, 26, so it tests that stacking does not depend
    // on the uid.
    GetableScript* twin = MakeItem("Item0", 26);
    things.push_back(twin->thing);
    Standby(things);
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(game->GetItem(items[static_cast<size_t>(i)], false)) << i;
    }
    // With 24 different items each slot is taken, yet the twin is accepted because it joins the
    // first slot and needs no new one.
    EXPECT_TRUE(game->GetItem(twin, false));
    EXPECT_EQ(game->items[0].size(), 2u);
    engine::Transform* badge = game->ItemFrames[0]->transform().Find("Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->gameObject().activeSelf());
    EXPECT_EQ(badge->Find("Number")->gameObject().GetComponent<engine::Text>()->text, "2");
    // Full: the 25th stays where it was.
    engine::Transform* before = items[24]->transform().parent();
    EXPECT_FALSE(game->GetItem(items[24], false));
    EXPECT_EQ(items[24]->transform().parent(), before);
    // Past eight slots the bar scrolls and widens to the last filled slot.
    EXPECT_TRUE(game->itemFrameScroll->enabled());
    // The last filled slot has index 23, so the content is 80 * 23 + 80 = 1920 wide, which is 24
    // slots of 80.
    EXPECT_EQ(game->ItemFrameContent->sizeDelta().x, 80 * 23 + 80);
    EXPECT_EQ(game->keylockarrbit[1], States::Done);  // taken = found
}

// A landscape screen: the bar stands down the side and scrolls downwards.
class LandscapeGameScriptTest : public GameFixture {
  protected:
    // The screen is set in the constructor because gtest runs it before SetUp.
    LandscapeGameScriptTest() { screen_ = {1280, 720, 320}; }
};

TEST_F(LandscapeGameScriptTest, SlotBarAtTheSideRunsDownAndScrollsPastEightSlots) {
    game->gameLevel = 1;
    game->GameStart();
    Frames(1);
    ASSERT_TRUE(game->SlotBarAtSide());
    std::vector<GetableScript*> items;
    std::vector<ThingScript*> things;
    for (int i = 0; i < 10; ++i) {
        items.push_back(MakeItem("Item" + std::to_string(i), i + 1));
        things.push_back(items.back()->thing);
    }
    Standby(things);
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(game->GetItem(items[static_cast<size_t>(i)], false)) << i;
    }
    EXPECT_FALSE(game->itemFrameScroll->enabled());
    // Near the screen's edge an item stands in front of its tile where the
    // camera sees it on the tile, not beside it.
    const engine::Camera* ui = game->uiCanvas->eventCamera();
    for (int i : {0, 6}) {
        GetableScript& item = *items[static_cast<size_t>(i)];
        const engine::Transform& tile = game->ItemFrames[static_cast<size_t>(i)]->transform();
        // The part of the slot place that comes from the item's own centre and frame offset.
        // Taking it away leaves the point where the item's middle appears, measured in the tile's
        // own space.
        const engine::Vector3 own = item.Center() * (item.Scale() * 175) + item.FrameOffset();
        const engine::Vector3 front = game->SlotPlace(item, &tile.gameObject()) - own;
        EXPECT_LT(front.z, -40) << i << ": in front of the tile";
        // Both points go through the UI camera, so the comparison is in screen pixels. Under
        // perspective a point moved straight out of a tile near the edge would drift sideways, and
        // the tolerance of one pixel would catch that.
        const engine::Vector3 seen = ui->WorldToScreenPoint(tile.TransformPoint(front));
        const engine::Vector3 at = ui->WorldToScreenPoint(tile.position());
        EXPECT_NEAR(seen.x, at.x, 1) << i;
        EXPECT_NEAR(seen.y, at.y, 1) << i;
    }
    for (int i = 7; i < 10; ++i) {
        ASSERT_TRUE(game->GetItem(items[static_cast<size_t>(i)], false)) << i;
    }
    EXPECT_TRUE(game->itemFrameScroll->enabled());
    EXPECT_TRUE(game->itemFrameScroll->vertical);
    EXPECT_FALSE(game->itemFrameScroll->horizontal);
    // Slot i is centred half a pitch plus i pitches below the top: slot 0 at 0.5 and slot 9 at 9.5
    // pitches, which fits the content height of ten.
    const float pitch = GameScript::kSideSlotPitch;
    EXPECT_EQ(game->ItemFrameContent->sizeDelta().y, pitch * 10);
    // Slot by slot from the top down, larger than along the bottom.
    for (int i : {0, 9}) {
        engine::RectTransform* slot = game->ItemFrames[static_cast<size_t>(i)]->rectTransform();
        EXPECT_EQ(slot->anchoredPosition(), engine::Vector2(0, -pitch / 2 - pitch * i));
        EXPECT_FLOAT_EQ(slot->localScale().x, pitch / GameScript::kSlotWidth);
    }
}

// A taken item leaves the room from where it was seen and as large, in
// portrait and landscape, wherever on the screen it was.
class TakenItemTest : public GameFixture, public ::testing::WithParamInterface<bool> {
  protected:
    TakenItemTest() {
        screen_ =
            GetParam() ? engine::ScreenInfo{1280, 720, 320} : engine::ScreenInfo{720, 1280, 320};
    }
};

TEST_P(TakenItemTest, FliesFromWhereItWasSeen) {
    game->gameLevel = 1;
    game->GameStart();
    Frames(1);
    const engine::Transform& eye = engine::Camera::main()->transform();
    // Offsets along the camera's right and up axes for items placed 1.5 units ahead of it: one in
    // the middle, one to the upper left, one to the lower right.
    const struct { float right, up; } spots[] = {{0, 0}, {-0.4f, 0.3f}, {0.5f, -0.35f}};
    std::vector<GetableScript*> items;
    std::vector<ThingScript*> things;
    for (size_t i = 0; i < std::size(spots); ++i) {
        items.push_back(MakeItem("Item" + std::to_string(i), static_cast<int>(i) + 1));
        things.push_back(items.back()->thing);
    }
    Standby(things);
    for (size_t i = 0; i < items.size(); ++i) {
        engine::Transform& t = items[i]->transform();
        t.SetPosition(eye.position() + eye.forward() * 1.5f + eye.right() * spots[i].right +
                      eye.up() * spots[i].up);
        // Its mesh off its pivot, as an item's often is.
        engine::GameObject* body = engine::GameObject::Create("Body");
        body->transform().SetParent(&t, false);
        body->transform().SetLocalPosition({0.04f, 0.03f, 0});
        body->transform().SetLocalScale({0.06f, 0.04f, 0.02f});
        body->AddComponent<engine::MeshRenderer>()->mesh = engine::PrimitiveMesh::Box;
        // Measured once while the item lies in the room and once directly after GetItem, with no
        // frame between. The second rectangle is therefore the start of the flight, before any
        // movement.
        const std::optional<engine::Rect> lay = ScreenRect(*body);
        ASSERT_TRUE(lay) << i;
        ASSERT_TRUE(game->GetItem(items[i], false)) << i;
        const std::optional<engine::Rect> from = ScreenRect(*body);
        ASSERT_TRUE(from) << i;
        EXPECT_NEAR(from->x + from->width / 2, lay->x + lay->width / 2, 1.5f) << i;
        EXPECT_NEAR(from->y + from->height / 2, lay->y + lay->height / 2, 1.5f) << i;
        // (The room's wide lens shows an item off the middle a little
        // stretched; the UI camera's narrow one does not.)
        EXPECT_NEAR(from->width, lay->width, 0.15f * lay->width) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TakenItemTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Landscape" : "Portrait"; });

TEST_F(GameScriptTest, TappingSlotsSelectsInspectsAndCloses) {
    game->gameLevel = 1;
    game->GameStart();
    GetableScript* a = MakeItem("Key", 1);
    GetableScript* b = MakeItem("Card", 2);
    Standby({a->thing, b->thing});
    ASSERT_TRUE(game->GetItem(a, false));
    ASSERT_TRUE(game->GetItem(b, false));
    // A slot goes through three steps when tapped: the first tap selects it (useItem), the second
    // inspects it and drops the selection (focusItem), the third closes the view. Selection and
    // inspection are separate, so slot 1 can be selected while slot 0 is still on view.
    auto colour = [&](int slot) {
        return game->ItemFrames[static_cast<size_t>(slot)]->GetComponent<engine::Image>()->color;
    };
    // The slot whose item is on view says so.
    auto viewed = [&] {
        // The markers are read after a frame has run, so each call of this helper also moves the
        // game on by one frame.
        Frames(1);
        std::vector<int> marked;
        for (int i = 0; i < GameScript::FRAME_MAX; ++i) {
            if (game->ItemFrames[static_cast<size_t>(i)]
                    ->transform()
                    .Find("Viewing")
                    ->gameObject()
                    .activeSelf()) {
                marked.push_back(i);
            }
        }
        return marked;
    };
    game->OnItem(0);
    EXPECT_EQ(game->useItem, 0);
    EXPECT_EQ(colour(0), game->ColorAt(2));
    EXPECT_EQ(game->GetUseItem(), a);
    // Selecting alone must not mark a slot as viewed.
    EXPECT_EQ(viewed(), std::vector<int>{});
    game->OnItem(0);
    EXPECT_EQ(game->focusItem, 0);
    EXPECT_EQ(game->useItem, -1);
    EXPECT_TRUE(game->IsBackEnable());
    EXPECT_EQ(viewed(), std::vector<int>{0});
    game->OnItem(1);  // selects 1, 0 stays inspected
    EXPECT_EQ(game->useItem, 1);
    EXPECT_EQ(game->focusItem, 0);
    game->OnItem(1);  // inspects 1
    EXPECT_EQ(game->focusItem, 1);
    EXPECT_EQ(viewed(), std::vector<int>{1});
    game->OnItem(1);  // closes
    EXPECT_EQ(game->focusItem, -1);
    EXPECT_EQ(viewed(), std::vector<int>{});
    game->OnItem(5);  // an empty slot clears the selection
    EXPECT_EQ(game->useItem, -1);
    EXPECT_EQ(colour(5), game->ColorAt(0));
    EXPECT_GT(game->ColorAt(0).a, 0.5f);  // the scene's colours, not a default
    EXPECT_FALSE(game->OnBack());         // room level
    EXPECT_THAT(engine_->headless().audio.names(), ::testing::Contains("Change"));
}

TEST_F(GameScriptTest, AnOpenedLockDeletesTheItemThatServedIt) {
    game->gameLevel = 1;
    game->GameStart();
    ThingScript* lock = MakeThing("Door", 1);
    lock->gameObject().AddComponent<LockScript>();
    GetableScript* key = MakeItem("KeyOld", 2);
    Standby({lock, key->thing});
    // The table is indexed by the lock's uid. The empty object fills place 0, so the entry at
    // place 1 says that lock 1 is opened by the thing with uid 2.
    auto keys = JsonValue::Array();
    keys->asArray().push_back(JsonValue::Int(2));
    auto entry = JsonValue::Object();
    JsonPath::set(entry, "keys", keys);
    auto table = JsonValue::Array();
    table->asArray().push_back(JsonValue::Object());
    table->asArray().push_back(entry);
    JsonPath::set(room->raw, "LockKeys", table);
    ASSERT_TRUE(game->GetItem(key, false));
    key->isGet = true;
    engine::LogCapture log;
    game->OnUnlocked(1);
    EXPECT_TRUE(log.Contains("DELETE USED ITEM:KeyOld"));
    // The key served no other lock, so its slot is empty again once the lock is open.
    EXPECT_TRUE(game->items[0].empty());
}

TEST_F(GameScriptTest, GesturesAreIgnoredWhilePausedOrOver) {
    game->gameLevel = 1;
    game->GameStart();
    engine::PointerEventData e;
    // A stroke of 400 pixels to the left, longer than the one that turns the view in the flick
    // test, so it is not ignored for being too short.
    e.pressPosition = {500, 600};
    e.position = {100, 600};
    e.delta = {-60, 0};
    for (int phase = 0; phase < 3; ++phase) {
        // Comparing with the phase sets one flag and clears the other two, so each state is tested
        // on its own.
        game->isPause = phase == 0;
        game->isExit = phase == 1;
        game->isTimeOver = phase == 2;
        game->OnFocusDrag(e);
        EXPECT_FALSE(game->isDragging);
        EXPECT_FALSE(game->Drop(&e));
    }
}

TEST_F(GameScriptTest, TheHudMirrorsTheControllerAndShowsPlusWithoutHints) {
    game->gameLevel = 1;
    auto* root = Kesto::UI::ViewControllerManager::GetViewControllerManagerWithName("root");
    ASSERT_NE(root, nullptr);
    Frames(1);  // the first screen comes in
    // The test never calls GameStart here. Pushing the menu brings up the HUD, which starts the
    // level, so half a second later the clock has already dropped from 05:00 to 04:59.
    root->PushChildViewController("Menu/GameMenu");
    Frames(30);
    auto* hud = engine::FindObjectOfType<GamePlayViewController>();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->playing);
    EXPECT_EQ(hud->timeText->text, "04:59");
    EXPECT_EQ(hud->hintNumText->text, "3");
    EXPECT_FALSE(hud->timeLimmitText->gameObject().activeSelf());
    EXPECT_TRUE(hud->leftButton->activeSelf());
    EXPECT_FALSE(hud->backButton->activeSelf());
    game->hintItem = 0;
    // Two frames take this just below 20 and the text drops the fraction, hence 00:19. It is also
    // about 7 percent of the 300 seconds, under the 20 percent where the star value reaches 0, so
    // the star image is empty.
    game->time = 20;
    Frames(2);
    EXPECT_EQ(hud->hintNumText->text, "＋");
    EXPECT_TRUE(hud->timeLimmitText->gameObject().activeSelf());
    EXPECT_EQ(hud->timeLimmitText->text, "00:19");
    EXPECT_NEAR(hud->starImage->fillAmount, 0, 1e-5);
}

}  // namespace

namespace {

TEST_F(GameScriptTest, AFlickAtRoomLevelTurnsTheViewOneStep) {
    game->gameLevel = 1;
    game->genRoomSeed = 3;
    game->debugBoot = true;  // straight into play: the HUD builds the room at once
    Frames(60);
    ASSERT_TRUE(game->keylockarr.has_value());
    // The direction is a static member, not part of this scene's objects, so the check compares
    // with the value before the flick instead of assuming a start.
    const int before = FocusableScript::crntDir;
    engine::PointerDriver pointer(*engine_);
    // Released over an open doorway that takes no drop: still a flick.
    pointer.Drag({500, 700}, {200, 700}, 5);
    Frames(5);
    EXPECT_EQ(FocusableScript::crntDir, before + 1);
    EXPECT_FALSE(game->isDragging);
    // No pan is left over: the view has settled on the new direction and does not rest between
    // two.
    EXPECT_EQ(FocusableScript::panValue, 0);
}

}  // namespace

namespace {

TEST_F(GameScriptTest, ALoadingThatKeepsFailingSaysSoAndLeaves) {
    game->gameLevel = 100;  // a long build: many frames to fail in
    game->genRoomSeed = 1;
    // At 60 frames a second the wait lasts 60 frames, and three more let the build begin without
    // finishing it.
    Frames(63);  // past the screen's one-second wait: building
    auto* loading = engine::FindObjectOfType<LoadingViewController>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->loading);
    engine::LogCapture log;
    // One failure more than the permitted restarts, so the last restart fails too and the screen
    // gives up. The single frame after this is enough to use them all up.
    game->setupFailures = LoadingViewController::kMaxRestarts + 1;
    Frames(1);
    EXPECT_FALSE(loading->loading);
    EXPECT_EQ(loading->loadingText->text, "The room could not be built");
    EXPECT_TRUE(log.Contains("no room could be built for level 100"));
    // Nothing below it and no menus in this scene: the run ends.
    Frames(150);
    EXPECT_TRUE(engine_->quitRequested());
}

}  // namespace

namespace {

TEST_F(GameScriptTest, ACardNoLongerNeededVanishesFromASwapTakeWithoutHarm) {
    game->gameLevel = 1;
    game->GameStart();
    GetableScript* envelope = MakeItem("Envelope", 1);
    // The note is a child of the envelope, as something found inside it would be.
    GetableScript* needed = MakeItem("Note", 2, &envelope->transform());
    Standby({envelope->thing, needed->thing});
    ASSERT_TRUE(game->GetItem(envelope, false));
    // The first tap selects the envelope and the second puts it on view, which a swap take needs.
    game->OnItem(0);
    game->OnItem(0);
    ASSERT_EQ(game->focusItem, 0);
    // Its lock was opened by a guessed code: the card inside serves nothing.
    GetableScript* card = MakeItem("Card", -1, &envelope->transform());
    engine::LogCapture log;
    EXPECT_TRUE(game->GetItem(card, true));
    EXPECT_TRUE(log.Contains("DELETE USELESS ITEM:Card"));
    EXPECT_TRUE(game->items[1].empty());
    EXPECT_EQ(game->focusItem, 0);  // the envelope stays in view
    EXPECT_EQ(game->GetFocusItem(), envelope);
    Frames(2);
    // A card still needed is swapped into view.
    EXPECT_TRUE(game->GetItem(needed, true));
    EXPECT_EQ(game->GetFocusItem(), needed);
}

TEST_F(GameScriptTest, TimeBoughtInOneLevelDoesNotCarryIntoTheNext) {
    game->gameLevel = 1;
    game->timeItem = 1;
    game->GameStart();
    game->time = 0;
    ASSERT_TRUE(game->SetAddTime(600));
    Frames(1);  // a couple of seconds paid out, most still pending
    // Time is paid out at a bit under two seconds a frame, so after one frame nearly all of the
    // 600 seconds are pending. A restart that kept them would lift the clock above its limit
    // within the 30 frames below.
    ASSERT_GT(game->addTime, 500);
    game->GameStart();  // restarted (or left and started anew)
    EXPECT_EQ(game->addTime, 0);
    EXPECT_EQ(game->addTimeCount, 0);
    Frames(30);
    EXPECT_LE(game->time, game->maxTime);
}

// Rooms given as files, as `--room FILE` gives them to the game.
class StoredRoomTest : public GameFixture {
  protected:
    // The generated room of level 1, changed by `edit`, in a file.
    std::string RoomFile(const std::function<void(const Kesto::Util::JsonNode&)>& edit) {
        RoomScript builder;  // loads the catalogue
        Kesto::Util::JsonNode room = Generater2::MakeRoomDictionary(1, 5);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns a string.
        EXPECT_NE(room, nullptr);
        edit(room);
        const std::string file = (dir_ / "room.json").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is handed out.
        std::ofstream(file) << JsonPath::objectToJson(room);
        return file;
    }
    // The first record below the room that carries a uid.
    static Kesto::Util::JsonNode FirstWithUid(const Kesto::Util::JsonNode& dic) {
        // Searches depth first: a child's own uid counts before those of its descendants, and
        // lists are tried in this order. The result is the record inside the room and not a copy,
        // so callers change the room by changing it; null means that no record below has a uid.
        for (const char* key : {"Parts", "Entrys", "Locks"}) {
            if (auto list = JsonPath::getList(dic, key)) {
                for (const auto& child : list->asArray()) {
                    if (child->isObject() && child->asObject().hasKey("Uid")) {
                        return child;
                    }
                    if (auto found = FirstWithUid(child)) {
                        return found;
                    }
                }
            }
        }
        return nullptr;
    }
    void PlayRoom(const std::string& file) {
        game->gameLevel = 1;
        game->debugBoot = true;
        // The path has to be in place before GameStart, which loads the room from it instead of
        // generating one.
        game->loadRoomPath = file;
        game->GameStart();
    }
};

TEST_F(StoredRoomTest, ARoomFilePlaysAsItsResourceWould) {
    PlayRoom(RoomFile([](const auto&) {}));
    EXPECT_TRUE(game->roomFault.empty()) << game->roomFault;
    ASSERT_TRUE(game->keylockarr.has_value());
    EXPECT_GT(game->keylockarr->size(), 3u);
    EXPECT_TRUE(game->isPlaying());
}

TEST_F(StoredRoomTest, AThingTheRoomNeedsThatCannotBeBuiltKeepsTheLevelFromStarting) {
    std::string kind;
    const std::string file = RoomFile([&](const Kesto::Util::JsonNode& room) {
        Kesto::Util::JsonNode thing = FirstWithUid(room);
        // This ASSERT leaves only the lambda, not the test. RoomFile would still write the room,
        // unchanged.
        ASSERT_NE(thing, nullptr);
        kind = JsonPath::getString(thing, "Thing");
        thing->asObject().set("Shape", JsonValue::String("NoSuchTemplate"));
    });
    engine::LogCapture log;
    PlayRoom(file);
    EXPECT_THAT(game->roomFault, ::testing::HasSubstr(kind + " (uid "));
    EXPECT_TRUE(log.Contains("the level cannot be won and does not start"));
    EXPECT_FALSE(game->isPlaying());
    Frames(5);
    // The elapsed time still being 0 after five frames shows that the clock never started, not
    // just that play is reported as stopped.
    EXPECT_EQ(game->elpsedTime, 0);
}

TEST_F(StoredRoomTest, UidsBeyondTheLimitAreRefusedWithoutOverflowOrStall) {
    // The largest 32-bit int, where adding one for an array size would overflow; a number that
    // fits but would make a list of fifty million entries; and one below zero.
    for (const int64_t uid : {int64_t{2147483647}, int64_t{50000000}, int64_t{-7}}) {
        SCOPED_TRACE(uid);
        const std::string file = RoomFile([&](const Kesto::Util::JsonNode& room) {
            FirstWithUid(room)->asObject().set("Uid", JsonValue::Long(uid));
        });
        engine::LogCapture log;
        PlayRoom(file);
        EXPECT_TRUE(log.Contains("is not a uid from 0 to 65535"));
        // The things it stood for are reported missing; the progression
        // keeps to the real uids.
        EXPECT_FALSE(game->roomFault.empty());
        // The states are indexed by uid, so a small list proves that the refused number did not
        // set its size.
        EXPECT_LT(game->keylockarrbit.size(), 1000u);
    }
}

}  // namespace

namespace {

// Draws as the engine's own renderer does and notes what it is asked to
// prepare ahead.
class PreparingRenderer : public engine::IRenderer {
  public:
    // The inner renderer is borrowed, not owned, and may be null, in which case Render draws
    // nothing.
    explicit PreparingRenderer(engine::IRenderer* inner) : inner_(inner) {}
    void Render(engine::Engine& engine) override {
        if (inner_) {
            inner_->Render(engine);
        }
    }
    void Prepare(const std::shared_ptr<engine::Texture>& texture) override {
        // Only the address is noted, for comparison; the texture is neither kept alive nor passed
        // on to the inner renderer.
        prepared.insert(texture.get());
    }
    engine::IRenderer* inner() const { return inner_; }
    std::set<const engine::Texture*> prepared;

  private:
    engine::IRenderer* inner_;
};

// Answers as the engine's own fonts do and notes the glyphs asked for.
class NotingFonts : public engine::IFontBackend {
  public:
    // Unlike the renderer wrapper, this one calls its inner backend without a null check, so it
    // must be given a real one.
    explicit NotingFonts(engine::IFontBackend* inner) : inner_(inner) {}
    engine::FontMetrics Metrics(const engine::Font* font, int size) override {
        return inner_->Metrics(font, size);
    }
    engine::GlyphInfo Glyph(const engine::Font* font, char32_t ch, int size,
                            engine::FontStyle style) override {
        // The font is not part of the entry, so a glyph counts as asked for whichever font it was
        // requested from.
        asked.insert({ch, size, style});
        return inner_->Glyph(font, ch, size, style);
    }
    uint64_t FontTexture(const engine::Font* font) override { return inner_->FontTexture(font); }
    uint32_t FontGeneration(const engine::Font* font) override {
        return inner_->FontGeneration(font);
    }
    engine::IFontBackend* inner() const { return inner_; }
    std::set<std::tuple<char32_t, int, engine::FontStyle>> asked;

  private:
    engine::IFontBackend* inner_;
};

TEST_F(GameScriptTest, TheLoadingScreenPreparesThePlayScreensImagesAndGlyphsWhileReadyShows) {
    // Both wrappers are installed before loading starts, since the requests of interest are made
    // while the loading screen is still up.
    PreparingRenderer renderer(engine_->backend().renderer);
    engine_->backend().renderer = &renderer;
    NotingFonts fonts(engine_->backend().fonts);
    engine_->backend().fonts = &fonts;
    game->gameLevel = 1;
    game->genRoomSeed = 3;
    ASSERT_NE(LoadUntilReady(), nullptr);
    Frames(30);
    // Images of the HUD that no screen before it shows.
    for (const char* path : {"Scenes/Game/StarSprite", "Scenes/Game/TriangleLeftSprite",
                             "Scenes/Game/DiamondSprite"}) {
        const auto sprite = engine::Resources::Load<engine::Sprite>(path);
        ASSERT_NE(sprite, nullptr) << path;
        // Compares addresses, so it relies on loading the sprite again giving the same texture
        // object that was prepared.
        EXPECT_TRUE(renderer.prepared.contains(sprite->texture.get())) << path;
    }
    // The countdown's digits, which only the gameplay screen shows at this size.
    EXPECT_TRUE(fonts.asked.contains({U'5', 50, engine::FontStyle::Bold}));
    // The wrappers are locals and are gone before the fixture is torn down, so the engine must get
    // its own backends back first.
    engine_->backend().renderer = renderer.inner();
    engine_->backend().fonts = fonts.inner();
}

}  // namespace
