// Each lock mechanism: its input, code check, failure and unlocking.

#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "room/SceneDump.h"

namespace room_test {
namespace {

using engine::GameObject;
using Type = LockScript::LockType;

// One drawer per lock, so every lock has a target to open.
const char* kLockRoom = R"({
  "Thing": "Room", "Uid": 0, "Parts": [
    {"Thing": "Wall", "Name": "WallSouth", "Pos": [0, 0, -2.5], "Entrys": [
      {"Thing": "Desk", "Outside": true, "Pos": [-0.9, 0, 0], "Parts": [
        {"Thing": "DeskDrawer", "Name": "D1", "Pos": [0.36, 0.06, 0.06], "Locks": [
          {"Thing": "NumberLock4", "Name": "Number4", "Uid": 1, "UnlockCode": "1203", "CodeType": "Number4"}]},
        {"Thing": "DeskDrawer", "Name": "D2", "Pos": [0.36, 0.26, 0.06], "Locks": [
          {"Thing": "ColorLock", "Name": "Colours", "Uid": 2, "UnlockCode": "5012", "CodeType": "Color4",
           "CodeColor": ["Red", "Blue", "Yellow", "Green", "Purple", "Orange"]}]},
        {"Thing": "DeskDrawer", "Name": "D3", "Pos": [0.36, 0.46, 0.06], "Locks": [
          {"Thing": "SliderLock", "Name": "Sliders", "Uid": 3, "UnlockCode": "4012", "CodeType": "Slider4"}]}]},
      {"Thing": "NightStand", "Outside": true, "Pos": [0.9, 0, 0], "Parts": [
        {"Thing": "NightStandDrawer", "Name": "N1", "Pos": [0, 0.22, 0.04], "Locks": [
          {"Thing": "CodeLock3", "Name": "Glyphs", "Uid": 4, "UnlockCode": "CAB", "CodeType": "Code3",
           "CodeSet": "ABC"}]},
        {"Thing": "NightStandDrawer", "Name": "N2", "Pos": [0, 0.4, 0.04], "Entrys": [
          {"Thing": "MarkStar", "Name": "MarkStar3", "Pos": [-0.1, 0.02, 0.1]},
          {"Thing": "MarkStar", "Name": "MarkStar3", "Pos": [0, 0.02, 0.1]},
          {"Thing": "MarkStar", "Name": "MarkStar3", "Pos": [0.1, 0.02, 0.1]},
          {"Thing": "MarkMoon", "Name": "MarkMoon3", "Pos": [0.1, 0.02, 0.2]}]}]}]},
    {"Thing": "Wall", "Name": "WallNorth", "Pos": [0, 0, 2.5], "Rot": [0, 180, 0], "Entrys": [
      {"Thing": "Chest", "Outside": true, "Pos": [0, 0, 0], "Parts": [
        {"Thing": "ChestLid", "Name": "Lid", "Pos": [0, 0.42, 0], "Locks": [
          {"Thing": "MarkLock", "Name": "Marks", "Uid": 5, "UnlockCode": "MarkStar3", "CodeType": "MarkStar",
           "Slot": "StarSlot", "Pos": [0, -0.17, 0.45]}]}]}]}]})";

// Builds the shared room afresh for each test and drives the locks by calling TouchLock directly,
// with no pointer or camera involved. Tests find a lock by its thing name, press its named inputs,
// check `unlocking` straight away, and call Finish before they look at the opened target.
class LockTest : public RoomTest {
  protected:
    void SetUp() override { Build(kLockRoom); }
    LockScript* Lock(const std::string& name) { return Thing(name)->locks; }
    // Tries Find on the lock's own transform first, then walks all descendants, inactive ones
    // included, and takes the first with that name. An unknown name gives null, which callers hand
    // straight to TouchLock, so a misspelt input shows up as a failed touch and not as a lookup
    // error.
    GameObject* Input(LockScript* lock, const std::string& name) {
        engine::Transform* t = lock->transform().Find(name);
        if (t == nullptr) {
            for (auto* c : lock->gameObject().GetComponentsInChildren<engine::Transform>(true)) {
                if (c->gameObject().name() == name) {
                    return &c->gameObject();
                }
            }
        }
        return t != nullptr ? &t->gameObject() : nullptr;
    }
    // Touches with no item in hand and expects each touch to be consumed. A wrong code still
    // counts as consumed, so this also serves for failed submits; it does not suit a lock that is
    // already open, which returns false.
    void Press(LockScript* lock, const std::string& input, int times = 1) {
        for (int i = 0; i < times; ++i) {
            EXPECT_TRUE(lock->TouchLock(nullptr, Input(lock, input))) << input;
        }
    }
    // Unlocking has two stages: `unlocking` is set within the touch itself, while the unlocked
    // state and the open target come only after some frames have run. Checks on isOpen or IsUnlock
    // belong after this call.
    void Finish() {
        Frames(30);
        Settle();
    }
};

TEST_F(LockTest, TypesComeFromTheCodeTypes) {
    EXPECT_EQ(Lock("Number4")->Type, Type::Number);
    EXPECT_EQ(Lock("Colours")->Type, Type::Color);
    EXPECT_EQ(Lock("Sliders")->Type, Type::Slider);
    EXPECT_EQ(Lock("Glyphs")->Type, Type::Code);
    EXPECT_EQ(Lock("Marks")->Type, Type::Mark);
    // The room gives this lock no CodeSet. The set has one digit for each of its six CodeColor
    // entries, so a digit of the unlock code is an index into those colours.
    EXPECT_EQ(Lock("Colours")->CodeSet, "012345");
    // Decides when a code is checked: with a submit button the dials can pass through the right
    // code unnoticed, without one each press runs a check.
    EXPECT_TRUE(Lock("Number4")->existSubmit);
    EXPECT_FALSE(Lock("Glyphs")->existSubmit);
}

TEST_F(LockTest, ADialLockWithASubmitButtonChecksOnlyOnSubmit) {
    LockScript* lock = Lock("Number4");
    Press(lock, "_button0", 1);
    Press(lock, "_button1", 2);
    Press(lock, "_button3", 13);  // 9 steps on to 0, then on to 3
    EXPECT_EQ(lock->codeText[3]->text, "3");
    EXPECT_EQ(game.Count("SE_Switch"), 16);  // one per press, no checks
    // The dials already read 1203 here (1, 2, an untouched 0, and 13 presses leaving 3), which is
    // the unlock code. Still nothing opens, because submit has not been pressed.
    EXPECT_FALSE(lock->unlocking);
    // A wrong code on submit: a click, nothing opens.
    Press(lock, "_button2", 1);
    // Dial 2 was moved from 0 to 1, so the submitted code is 1213.
    Press(lock, "_buttonx");
    EXPECT_FALSE(lock->unlocking);
    // Nine more steps take dial 2 from 1 round to 0 and restore 1203.
    Press(lock, "_button2", 9);
    Press(lock, "_buttonx");
    EXPECT_TRUE(lock->unlocking);
    // The game is told the lock's Uid, and told at once, before the drawer has had any frames to
    // open.
    EXPECT_EQ(game.unlocked, std::vector<int>{1});
    Finish();
    EXPECT_TRUE(lock->IsUnlock());
    EXPECT_TRUE(Thing("D1")->openable->isOpen);
    // Unlocked, it takes no more touches.
    EXPECT_FALSE(lock->TouchLock(nullptr, Input(lock, "_button0")));
}

TEST_F(LockTest, GlyphDialsWrapAndCheckOnEveryPress) {
    LockScript* lock = Lock("Glyphs");
    EXPECT_EQ(lock->codeText[0]->text, "A");
    Press(lock, "_button0", 2);
    EXPECT_EQ(lock->codeText[0]->text, "C");
    Press(lock, "_button0", 1);
    EXPECT_EQ(lock->codeText[0]->text, "A");
    EXPECT_EQ(game.Count("SE_Switch"), 6);  // a step and a check per press
    // The dial lock's own body consumes a touch without changing anything.
    EXPECT_TRUE(lock->TouchLock(nullptr, &lock->gameObject()));
    // The first dial goes from A to C while the others still show A, so the checks run against CAA
    // and fail. One step of the last dial then makes CAB, and that press unlocks without any
    // submit.
    Press(lock, "_button0", 2);
    EXPECT_FALSE(lock->unlocking);
    Press(lock, "_button2", 1);  // "CAB"
    EXPECT_TRUE(log.Contains("BTN:2"));
    EXPECT_TRUE(lock->unlocking);
}

TEST_F(LockTest, ColourCellsCycleThroughTheColours) {
    LockScript* lock = Lock("Colours");
    ASSERT_EQ(lock->CodeColor.size(), 6u);
    // `codeColor` holds the four cells on the lock, `CodeColor` the six colours they cycle
    // through; the names differ only in the first letter.
    ASSERT_EQ(lock->codeColor.size(), 4u);
    EXPECT_EQ(lock->codeColor[0]->color, lock->CodeColor[0]);
    Press(lock, "_button0", 5);
    EXPECT_EQ(lock->codeColor[0]->color, lock->CodeColor[5]);
    Press(lock, "_button0", 1);  // from the sixth back to the first
    EXPECT_EQ(lock->codeColor[0]->color, lock->CodeColor[0]);
    // The presses spell 5012: cell 0 goes to 5, cell 1 is left at 0, cell 2 goes to 1 and cell 3
    // to 2.
    Press(lock, "_button0", 5);
    Press(lock, "_button2", 1);
    Press(lock, "_button3", 2);
    Press(lock, "_buttonx");
    EXPECT_TRUE(lock->unlocking);
}

TEST_F(LockTest, SlidersStepThroughFiveStopsAndCheckAtOnce) {
    LockScript* lock = Lock("Sliders");
    GameObject* knob = lock->Sliders.at(0);
    // Stop 0 is the lowest position. Stops lie 0.015 apart, so stop 4 is at -0.03 + 4 * 0.015 =
    // 0.03.
    EXPECT_FLOAT_EQ(knob->transform().localPosition().y, -0.03f);
    Press(lock, "_frame0", 4);
    EXPECT_NEAR(knob->transform().localPosition().y, 0.03f, 1e-6);
    Press(lock, "_frame0", 1);  // stop 4 to stop 0
    EXPECT_NEAR(knob->transform().localPosition().y, -0.03f, 1e-6);
    EXPECT_EQ(game.Count("SE_Switch"), 5);  // the check is silent
    EXPECT_TRUE(log.Contains("SLIDER:0"));
    Press(lock, "_frame0", 4);
    Press(lock, "_frame2", 1);
    // The sliders read 4010 at this point. Two steps on the last one give 4012, and the lock opens
    // on that touch.
    EXPECT_FALSE(lock->unlocking);
    Press(lock, "_frame3", 2);
    EXPECT_TRUE(lock->unlocking);
}

TEST_F(LockTest, MarkSlotsTakeMatchingItemsAndOpenWhenAllAreFilled) {
    LockScript* lock = Lock("Marks");
    ASSERT_EQ(lock->Slots.size(), 3u);
    // Every slot anchor holds an instance of the slot template.
    EXPECT_NE(lock->Slots.at(0)->transform().Find("StarSlot"), nullptr);
    GetableScript* moon = Thing("MarkMoon3")->getable;
    std::vector<GetableScript*> stars;
    // The three stars share one name, so a lookup by name cannot tell them apart. The search
    // includes inactive objects, and the order of the result does not matter because each star
    // fits each slot.
    for (ThingScript* t : engine::FindObjectsOfType<ThingScript>(true)) {
        if (t->gameObject().name() == "MarkStar3") {
            stars.push_back(t->getable);
        }
    }
    ASSERT_EQ(stars.size(), 3u);
    GetableScript* star0 = stars[0];
    // TouchLock is called directly because Press hands over no item. The moon is refused without
    // leaving an entry behind, so the slot stays free for the star that follows.
    lock->TouchLock(moon, Input(lock, "_button0"));
    EXPECT_TRUE(lock->SlotsEntry.empty());
    lock->TouchLock(star0, Input(lock, "_button0"));
    EXPECT_EQ(lock->SlotsEntry.size(), 1u);
    // An accepted item is moved under the slot's anchor at zero offset, so from then on it follows
    // the lock and no longer its drawer.
    EXPECT_EQ(star0->transform().parent(), &lock->Slots.at(0)->transform());
    EXPECT_EQ(star0->transform().localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(game.Count("SE_PartsSet"), 1);
    // A filled slot takes nothing more.
    lock->TouchLock(stars[1], Input(lock, "_button0"));
    EXPECT_EQ(lock->SlotsEntry.size(), 1u);
    lock->TouchLock(stars[1], Input(lock, "_button1"));
    // Two of three slots are filled; a partial set must not start the unlock.
    EXPECT_FALSE(lock->unlocking);
    lock->TouchLock(stars[2], Input(lock, "_button2"));
    EXPECT_TRUE(lock->unlocking);
    Finish();
    EXPECT_TRUE(Thing("Lid")->openable->isOpen);
}

TEST_F(LockTest, AMarkLockWithoutItsSlotTemplateCannotOpen) {
    LockScript* lock = Lock("Marks");
    lock->Slot = "NoSuchSlot";
    // Building the room has already filled these from the valid template. They are emptied so that
    // the second Intialize starts with no slots and has only the missing template to work with.
    lock->Slots.clear();
    lock->SlotsEntry.clear();
    lock->Intialize();
    EXPECT_TRUE(log.Contains("Not found slot prefab : NoSuchSlot:MarkStar3"));
    // Even an item with the right name has no slot to go into, so the lock cannot be completed.
    lock->TouchLock(Thing("MarkStar3")->getable, Input(lock, "_button0"));
    EXPECT_FALSE(lock->unlocking);
}

TEST_F(LockTest, TenKeyAndTargetlessLocksNeverFinish) {
    LockScript* lock = Lock("Glyphs");
    // No lock in the room has this type, so it is forced onto the dial lock. The touch is still
    // consumed, but it does not lead to an unlock.
    lock->Type = Type::TenKey;
    EXPECT_TRUE(lock->TouchLock(nullptr, Input(lock, "_button0")));
    EXPECT_FALSE(lock->unlocking);

    // A lock with no target reports the unlock and stays unlocking.
    LockScript* free = Lock("Sliders");
    // `unlocking` marks the start of an unlock and `unlock` its completion. With no target to
    // open, the second is not reached even after the frames have run, though the game has already
    // been told Uid 3.
    free->target = nullptr;
    free->OnUnlock();
    Finish();
    EXPECT_TRUE(free->unlocking);
    EXPECT_FALSE(free->unlock);
    EXPECT_EQ(game.unlocked, std::vector<int>{3});
}

TEST_F(LockTest, UnlockingWhileAnItemIsInspectedKeepsTheView) {
    Thing("Desk")->focus->SetFocus();
    Thing("Number4")->focus->SetFocus();
    // OnUnlock is called directly to skip the code entry. With an item under inspection the drawer
    // still opens, but the current focus has to remain on the lock.
    game.focusItem = Thing("MarkStar3")->getable;
    Lock("Number4")->OnUnlock();
    Finish();
    EXPECT_EQ(FocusableScript::GetCurrent(), Thing("Number4")->focus);
    EXPECT_TRUE(Thing("D1")->openable->isOpen);
}

// Locks of the content worked by hand, through the pointer.
class LockHandTest : public RoomTest {
  protected:
    // Passes the assets directory to the base fixture. There is no SetUp here, so each test must
    // build its own room before looking anything up.
    LockHandTest() : RoomTest(KESTO_ASSETS_DIR) {}
};

// In the slider lock's view, the knob follows a drag that starts on its frame,
// stop by stop; the drag neither goes back (an upward flick) nor steps the
// knob once more when it ends.
TEST_F(LockHandTest, ASliderFollowsTheFingerAndTheDragStaysInTheLock) {
    Build(kLockRoom);
    Thing("Desk")->focus->SetFocus();
    Thing("Sliders")->focus->SetFocus();
    Settle();
    LockScript* lock = Thing("Sliders")->locks;
    // Dereferences the result of Find without a check, so the names used here must exist on the
    // lock.
    auto input = [&](const std::string& name) {
        return &lock->transform().Find(name)->gameObject();
    };
    GameObject* frame = input("_frame1");
    GameObject* knob = lock->Sliders.at(1);
    // On the knob's face, at the height of a stop.
    auto on = [](GameObject* f, float y) { return f->transform().TransformPoint({0, y, 0.025f}); };
    auto at = [&](float y) { return ScreenOf(on(frame, y)); };
    pointer->Drag(at(-0.03f), at(0.03f), 8);  // upwards, to the top stop
    Settle();
    EXPECT_EQ(FocusableScript::GetCurrent(), Thing("Sliders")->focus);
    EXPECT_EQ(lock->crntCodes[1], 4);
    EXPECT_NEAR(knob->transform().localPosition().y, 0.03f, 1e-6);
    // Height 0.0 is stop 2, since (0.0 + 0.03) / 0.015 = 2.
    pointer->Drag(at(0.03f), at(0.0f), 6);  // back down to the middle
    Settle();
    EXPECT_EQ(lock->crntCodes[1], 2);
    EXPECT_EQ(FocusableScript::GetCurrent(), Thing("Sliders")->focus);
    // A plain tap still steps one stop.
    pointer->Tap(at(0.0f));
    EXPECT_EQ(lock->crntCodes[1], 3);
    // Set by dragging alone, the code opens the lock.
    for (int i = 0; i < 4; ++i) {
        GameObject* f = input("_frame" + std::to_string(i));
        // Each drag has to begin where its knob stands now. Slider 1 is still at stop 3 from the
        // tap above, the others at stop 0.
        const float from = lock->Sliders.at(i)->transform().localPosition().y;
        // Turns a code digit into a height: for 4012 the targets are 0.03, -0.03, -0.015 and 0.
        const float to = -0.03f + 0.015f * static_cast<float>(lock->UnlockCode[i] - '0');
        pointer->Drag(ScreenOf(on(f, from)), ScreenOf(on(f, to)), 6);
    }
    EXPECT_TRUE(lock->unlocking);
}

// With the key selected, touching its padlock from the view around it opens
// it at once, and that view stays; the wrong item only brings the lock
// closer.
TEST_F(LockHandTest, ASelectedItemWorksOnItsLockInOneTouch) {
    Build(R"({"Thing": "Room", "Uid": 0, "Parts": [
      {"Thing": "Wall", "Name": "WallSouth", "Pos": [0, 0, -2.5], "Entrys": [
        {"Thing": "Desk", "Outside": true, "Pos": [0, 0, 0], "Parts": [
          {"Thing": "DeskDrawer", "Name": "Drawer", "Pos": [0.36, 0.46, 0.06], "Locks": [
            {"Thing": "Padlock", "Name": "Padlock", "Uid": 4, "UnlockCode": "KeyBrass0", "Pos": [0, 0.03, 0.5],
             "CodeType": "KeyBrass"}]}]}]},
      {"Thing": "Wall", "Name": "WallNorth", "Pos": [0, 0, 2.5], "Rot": [0, 180, 0], "Entrys": [
        {"Thing": "Desk", "Name": "Other", "Outside": true, "Pos": [0, 0, 0], "Entrys": [
          {"Thing": "KeyBrass", "Name": "KeyBrass0", "Pos": [0, 0.75, 0.2], "Outside": true},
          {"Thing": "KeySmall", "Name": "KeySmall0", "Pos": [0.3, 0.75, 0.2], "Outside": true}
        ]}]}]})");
    ThingScript* desk = Thing("Desk");
    desk->focus->SetFocus();
    Settle();
    LockScript* lock = Thing("Padlock")->locks;
    // The middle of the padlock as seen.
    auto tapLock = [&] {
        std::optional<engine::Rect> r;
        for (auto* t : lock->gameObject().GetComponentsInChildren<engine::Transform>()) {
            // Later matches overwrite earlier ones, so the last collider that yields a screen
            // rectangle decides where the tap lands.
            if (auto one = ColliderScreenRect(t->gameObject(), *camera)) {
                r = one;
            }
        }
        // A failure here leaves only the lambda; the test itself carries on.
        ASSERT_TRUE(r.has_value());
        // Subtracting from 1280 flips the vertical axis between the rectangle and the tap
        // position: a rectangle at y 100 with height 40 has its centre at 120 and is tapped at
        // 1160.
        TapAt({r->x + r->width / 2, 1280 - (r->y + r->height / 2)});
    };
    // Setting useItem selects the key directly, so it need not be picked up from the other desk
    // first.
    game.useItem = Thing("KeySmall0")->getable;
    tapLock();
    EXPECT_FALSE(lock->unlocking);
    EXPECT_EQ(FocusableScript::GetCurrent(), Thing("Padlock")->focus);
    // The wrong key moved the view to the padlock. Going back to the desk lets the second tap
    // start from the same view as the first.
    FocusableScript::Back();
    Settle();
    game.useItem = Thing("KeyBrass0")->getable;
    tapLock();
    EXPECT_TRUE(lock->unlocking);
    Frames(30);
    Settle();
    // The tap that unlocked did not pull the view to the padlock, and opening the drawer did not
    // move it either.
    EXPECT_EQ(FocusableScript::GetCurrent(), desk->focus);
    EXPECT_TRUE(Thing("Drawer")->openable->isOpen);
}

}  // namespace
}  // namespace room_test
