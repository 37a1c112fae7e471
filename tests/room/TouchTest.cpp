// Touches on built rooms through the engine's pointer path, and the focus
// camera.

#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "TestRooms.h"
#include "room/ItemViews.h"
#include "room/TriggerEvent.h"

namespace room_test {
namespace {

using engine::GameObject;
using engine::Vector3;

class TouchTest : public RoomTest {
  protected:
    void SetUp() override { Build(kDeskRoom); }
    FocusableScript* Current() { return FocusableScript::GetCurrent(); }
    void FocusDesk() {
        Tap(Thing("DrawerB")->gameObject());
        Settle();
        ASSERT_EQ(Current(), Thing("Desk")->focus);
    }
};

TEST_F(TouchTest, AtRoomLevelATouchOnAPartFocusesTheOutermostTarget) {
    Tap(Thing("DrawerB")->gameObject());
    EXPECT_EQ(Current(), Thing("Desk")->focus);
    EXPECT_FALSE(Thing("DrawerB")->openable->isOpen);
    // The camera travels there and stops at the target's camera point.
    Settle();
    EXPECT_FALSE(FocusableScript::IsCameraMoving());
    EXPECT_LT(
        engine::Math::Distance(camera->transform().position(), Thing("Desk")->focus->CameraPos()),
        0.011f);
}

TEST_F(TouchTest, APlainObjectPassesTheTouchToWhatLiesNearIt) {
    // The wall just beside the chest: the fat cast finds the chest.
    ThingScript* chest = Thing("Chest");
    const Vector3 beside = chest->transform().position() + Vector3(0.55f, 0.3f, 0);
    TapAt(ScreenOf(beside));
    EXPECT_EQ(Current(), chest->focus);
    EXPECT_TRUE(log.Contains("ThingClick:WallSouth"));
    EXPECT_TRUE(log.Contains("ThingClick:Chest"));

    // Far from anything, the wall keeps the touch.
    FocusableScript::Clear();
    log.Clear();
    TapAt(ScreenOf({0, 2.3f, -2.4f}));
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(log.Contains("ThingClick:WallSouth"));
}

TEST_F(TouchTest, InAFocusDrawersOpenAndNeighboursClose) {
    FocusDesk();
    ThingScript* b = Thing("DrawerB");
    ThingScript* c = Thing("DrawerC");
    Tap(b->gameObject());
    EXPECT_TRUE(b->openable->isOpen);
    EXPECT_TRUE(OpenableScript::IsBussy());
    EXPECT_EQ(game.Count("SE_DrawerOpen"), 1);
    // A touch while something moves is ignored.
    Tap(c->gameObject());
    EXPECT_FALSE(c->openable->isOpen);
    EXPECT_TRUE(log.Contains("Is Openable Byssy..."));
    Settle();
    EXPECT_TRUE(Thing("Card")->gameObject().activeInHierarchy());
    EXPECT_NEAR(b->transform().localPosition().z, 0.06f + 0.32f, 1e-5);

    // Opening the drawer beside closes the open one; what it shows with a
    // uid is reported as seen. (The card, out of sight in its solid drawer,
    // came close by itself: back to the desk first.)
    FocusableScript::SetCrntFocus(Thing("Desk")->focus);
    Settle();
    Tap(c->gameObject());
    EXPECT_TRUE(c->openable->isOpen);
    EXPECT_FALSE(b->openable->isOpen);
    Settle();
    EXPECT_FALSE(Thing("Card")->gameObject().activeInHierarchy());
    EXPECT_TRUE(Thing("Books")->gameObject().activeInHierarchy());
    EXPECT_NE(std::find(game.seen.begin(), game.seen.end(), 7), game.seen.end());
}

TEST_F(TouchTest, ALockedDrawerZoomsToItsLockAndTheSolvedLockOpensIt) {
    FocusDesk();
    ThingScript* drawer = Thing("DrawerA");
    ThingScript* lock = Thing("DialLock");
    Tap(drawer->gameObject());
    EXPECT_EQ(Current(), lock->focus);
    EXPECT_FALSE(drawer->openable->isOpen);
    Settle();

    // A plain object of the view around the lock does not take the view:
    // here the drawer beside the lock.
    TapAt(ScreenOf(lock->transform().position() + Vector3(0.12f, 0.05f, 0)));
    EXPECT_TRUE(log.Contains("LOCKFOCUS:DialLock"));
    EXPECT_EQ(Current(), lock->focus);

    // Dial 1 once, 2 twice, 3 three times: "123". Without a submit button
    // every press also checks.
    game.sounds.clear();
    auto press = [&](int dial, int times) {
        GameObject& button = lock->transform().Find("_button" + std::to_string(dial))->gameObject();
        for (int i = 0; i < times; ++i) {
            Tap(button);
        }
    };
    press(0, 1);
    EXPECT_EQ(game.Count("SE_Switch"), 2);
    EXPECT_EQ(lock->locks->codeText[0]->text, "1");
    press(1, 2);
    EXPECT_TRUE(game.unlocked.empty());
    press(2, 3);
    EXPECT_EQ(game.unlocked, std::vector<int>{2});
    EXPECT_TRUE(lock->locks->unlocking);
    EXPECT_EQ(game.Count("SE_KeyUnlock"), 1);
    // The unlock animation plays; then the view steps back and the drawer
    // opens, and the lock takes no more touches.
    EXPECT_FALSE(drawer->openable->isOpen);
    Settle();
    Frames(20);
    Settle();
    EXPECT_TRUE(lock->locks->unlock);
    EXPECT_EQ(Current(), Thing("Desk")->focus);
    EXPECT_TRUE(drawer->openable->isOpen);
    for (auto* c : lock->gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        EXPECT_FALSE(c->enabled());
    }

    // Inside the open drawer, the key is taken whole.
    Tap(Thing("KeyBrass0")->gameObject());
    ASSERT_EQ(game.taken.size(), 1u);
    EXPECT_EQ(game.taken[0]->gameObject().name(), "KeyBrass0");
    EXPECT_TRUE(log.Contains("GET:KeyBrass0"));
    EXPECT_EQ(drawer->openable->dependency.size(), 1u);
    EXPECT_EQ(Thing("KeyBrass0")->owner.get(), nullptr);
}

// A lock on a box on a shelf: a touch beside the lock on the shelf keeps
// the lock in view, as one on the box itself does.
TEST_F(TouchTest, ALockKeepsItsViewWhenWhatHoldsItsHolderIsTouched) {
    Build(R"({"Thing": "Room", "Uid": 0, "Parts": [
      {"Thing": "Wall", "Name": "WallSouth", "Pos": [0, 0, -2.5], "Entrys": [
        {"Thing": "Bookshelf", "Name": "Shelf", "Outside": true, "Pos": [0, 0, 0], "Entrys": [
          {"Thing": "LockBox", "Name": "Box", "Outside": true, "Pos": [0, 0.48, 0.05], "Parts": [
            {"Thing": "LockBoxLid", "Name": "BoxLid", "Pos": [0, 0.08, 0], "Locks": [
              {"Thing": "NumberLock4", "Name": "BoxLock", "Uid": 2, "UnlockCode": "1234",
               "CodeType": "Number4", "CodeSet": "ABC", "Pos": [0, -0.03, 0.165]}]}]}]}]}]})");
    ThingScript* lock = Thing("BoxLock");
    ASSERT_NE(lock, nullptr);
    // Looked at from the shelf, then the box, then the lock.
    for (ThingScript* view : {Thing("Shelf"), Thing("Box"), lock}) {
        FocusableScript::SetCrntFocus(view->focus);
        Settle();
    }
    ASSERT_EQ(Current(), lock->focus);
    // The shelf's board just below and in front of the lock.
    TapAt(ScreenOf(Thing("Shelf")->transform().TransformPoint(Vector3(0, 0.475f, 0.3f))));
    Settle();
    EXPECT_TRUE(log.Contains("LOCKFOCUS:BoxLock"));
    EXPECT_EQ(Current(), lock->focus);
}

TEST_F(TouchTest, AKeyItemLockOpensOnlyWithItsItem) {
    Tap(Thing("Chest")->gameObject());
    Settle();
    ThingScript* padlock = Thing("Padlock");
    // Touching the locked lid zooms to its padlock.
    Tap(Thing("Lid")->gameObject());
    EXPECT_EQ(Current(), padlock->focus);
    Settle();
    // No item selected: the touch is taken and nothing opens.
    Tap(padlock->gameObject());
    EXPECT_FALSE(padlock->locks->unlocking);
    // Another item: still shut.
    game.useItem = Thing("GemA")->getable;
    Tap(padlock->gameObject());
    EXPECT_FALSE(padlock->locks->unlocking);
    game.useItem = Thing("KeyBrass0")->getable;
    Tap(padlock->gameObject());
    EXPECT_TRUE(padlock->locks->unlocking);
    Frames(30);
    Settle();
    EXPECT_TRUE(Thing("Lid")->openable->isOpen);
    EXPECT_EQ(Current(), Thing("Chest")->focus);
    EXPECT_TRUE(Thing("Hourglass")->gameObject().activeInHierarchy());
}

TEST_F(TouchTest, ThingsOnTheOutsidePassTouchesOn) {
    // The mug on the chest's lid does nothing itself: the lid takes the
    // touch, and its padlock the view.
    Tap(Thing("Chest")->gameObject());
    Settle();
    Tap(Thing("LidMug")->gameObject());
    EXPECT_TRUE(log.Contains("ThingClick:LidMug"));
    EXPECT_EQ(Current(), Thing("Padlock")->focus);
}

TEST_F(TouchTest, ASmallThingNearATouchComesCloser) {
    // In the desk's view, the open drawer's front touched right beside the
    // card in it: the touch goes to the card, which is too small to take
    // from there and comes closer in a view of its own; the drawer stays
    // open. (Taking it from there is the content's to show: these drawers
    // are solid boxes.)
    FocusDesk();
    ThingScript* b = Thing("DrawerB");
    // As if the card were in sight there.
    Thing("Card")
        ->transform()
        .parent()
        ->gameObject()
        .GetComponentInChildren<ItemSpot>(true)
        ->outOfSight = false;
    Tap(b->gameObject());
    Settle();
    Tap(b->gameObject());
    EXPECT_TRUE(log.Contains("NearTouchCheck:GetableScript"));
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->gameObject().name(), "ViewCard");
    EXPECT_TRUE(game.taken.empty());
    Settle();
    EXPECT_TRUE(b->openable->isOpen);
    EXPECT_TRUE(Thing("Card")->gameObject().activeInHierarchy());
}

// The card lies out of sight from the desk's view in its solid drawer.
TEST_F(TouchTest, AnItemOutOfSightComesCloseWhenWhatHoldsItOpensOrIsTouched) {
    FocusDesk();
    ThingScript* b = Thing("DrawerB");
    ThingScript* card = Thing("Card");
    Tap(b->gameObject());
    Settle();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->gameObject().name(), "ViewCard");
    EXPECT_TRUE(b->openable->isOpen);
    EXPECT_TRUE(card->gameObject().activeInHierarchy());

    // Back in the desk's view, a touch on the open drawer comes close again
    // rather than closing it.
    FocusableScript::SetCrntFocus(Thing("Desk")->focus);
    Settle();
    Tap(b->gameObject());
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->gameObject().name(), "ViewCard");
    EXPECT_TRUE(b->openable->isOpen);
    Settle();

    // Once it is taken, the drawer is a drawer again.
    Tap(card->gameObject());
    ASSERT_EQ(game.taken.size(), 1u);
    FocusableScript::SetCrntFocus(Thing("Desk")->focus);
    Settle();
    Tap(b->gameObject());
    EXPECT_FALSE(b->openable->isOpen);
    EXPECT_EQ(Current(), Thing("Desk")->focus);
}

TEST_F(TouchTest, GroupMembersOpenTogether) {
    FocusableScript::crntDir = 4;  // face WallNorth
    FocusableScript::SetCamera(camera->transform(), 1);
    Frames(1);
    Tap(Thing("DoorL")->gameObject());
    EXPECT_EQ(Current(), Thing("Cabinet")->focus);
    Settle();
    Tap(Thing("DoorL")->gameObject());
    EXPECT_TRUE(Thing("DoorL")->openable->isOpen);
    EXPECT_TRUE(Thing("DoorR")->openable->isOpen);
    Settle();
    EXPECT_TRUE(Thing("Vase")->gameObject().activeInHierarchy());
    EXPECT_NEAR(Thing("DoorR")->transform().localEulerAngles().y, 90, 0.01);
    // Back at room level, one open openable closes.
    EXPECT_TRUE(FocusableScript::Back());
    EXPECT_FALSE(Thing("DoorL")->openable->isOpen);
    EXPECT_FALSE(Thing("DoorR")->openable->isOpen);
    EXPECT_EQ(FocusableScript::crntDir, 4);
}

TEST_F(TouchTest, BackLeftRightAndPanning) {
    // Backing out of a target at (0, 2) faces it from across the room, at
    // (2, 0) likewise; directions are not wrapped (8 is 0).
    struct Case {
        Vector3 at;
        int dir;
    } cases[] = {{{0, 0, 2}, 4}, {{2, 0, 0}, 6}, {{0, 0, -2}, 8}, {{-2, 0, 0}, 2}};
    for (const Case& c : cases) {
        FocusableScript* desk = Thing("Desk")->focus;
        desk->SetFocus();
        GameObject* at = GameObject::Create("At");
        at->transform().SetPosition(c.at);
        FocusableScript::PanTarget(at->transform());
        EXPECT_EQ(FocusableScript::crntDir, c.dir) << c.at.x << "," << c.at.z;
        EXPECT_EQ(FocusableScript::DirectionFacing(c.at), c.dir);
    }
    EXPECT_FALSE(FocusableScript::Back());  // room level

    // At room level left and right turn the view; a drag's pan snaps by
    // more than half a step.
    FocusableScript::crntDir = 0;
    FocusableScript::Left();
    EXPECT_EQ(FocusableScript::crntDir, 1);
    FocusableScript::Right();
    FocusableScript::Right();
    EXPECT_EQ(FocusableScript::crntDir, -1);
    FocusableScript::Pan(0.6f);
    FocusableScript::PanToDir();
    EXPECT_EQ(FocusableScript::crntDir, 0);
    FocusableScript::Pan(0.4f);
    FocusableScript::PanToDir();
    EXPECT_EQ(FocusableScript::crntDir, 0);
    EXPECT_EQ(FocusableScript::panValue, 0);
}

TEST_F(TouchTest, LeftAndRightVisitFocusableSiblings) {
    // Three focusable siblings under one parent, one plain object between.
    GameObject* parent = GameObject::Create("Shelf");
    std::vector<FocusableScript*> targets;
    for (const char* n : {"A", "plain", "B", "C"}) {
        GameObject* go = GameObject::Create(n, &parent->transform());
        if (std::string(n) != "plain") {
            targets.push_back(go->AddComponent<FocusableScript>());
        }
    }
    targets[0]->SetFocus();
    FocusableScript::Right();
    EXPECT_EQ(Current(), targets[2]);
    FocusableScript::Left();
    EXPECT_EQ(Current(), targets[0]);
    FocusableScript::Left();
    EXPECT_EQ(Current(), targets[1]);

    GameObject* lone = GameObject::Create("Lone");
    auto* only = GameObject::Create("Only", &lone->transform())->AddComponent<FocusableScript>();
    only->SetFocus();
    FocusableScript::Left();
    FocusableScript::Right();
    EXPECT_EQ(Current(), only);
}

TEST_F(TouchTest, TheCameraArrivesOnceAndHonoursTheEyeLimit) {
    GameObject* go = GameObject::Create("Tall");
    go->transform().SetPosition({0, 2, -2});
    auto* f = go->AddComponent<FocusableScript>();
    f->FocusHeight = 1;
    f->FocusLength = 1;
    f->EventType = "Exit";
    f->SetFocus();
    Settle();
    EXPECT_EQ(game.events, std::vector<std::string>{"Exit"});
    EXPECT_NEAR(camera->transform().position().y, FocusableScript::kMaxEyeHeight, 1e-4);
    EXPECT_NEAR(camera->transform().position().z, -1, 1e-4);
    // Focusing it again neither moves nor fires.
    f->SetFocus();
    Settle();
    EXPECT_EQ(game.events.size(), 1u);

    // A view whose camera is stopped short still arrives and fires.
    FocusableScript::Clear();
    Settle();
    f->SetFocus();
    engine->Tick();
    FocusableScript::crntCollider = true;
    Settle();
    EXPECT_EQ(game.events.size(), 2u);
    EXPECT_FALSE(FocusableScript::IsCameraMoving());

    GameObject* low = GameObject::Create("Low");
    low->transform().SetPosition({0, 0.2f, -2});
    auto* g = low->AddComponent<FocusableScript>();
    g->FocusHeight = 0.5f;
    g->FocusLength = 0.8f;
    g->SetFocus();
    Settle();
    EXPECT_NEAR(camera->transform().position().y, 0.7f, 1e-4);
}

TEST_F(TouchTest, TheCameraTriggerHidesThingsOfOtherWallsAndStopsAtTheRest) {
    // A trigger on the camera, as the game's scene has it.
    auto* box = camera->gameObject().AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {0.2f, 0.2f, 0.2f};
    camera->gameObject().AddComponent<Kesto::TriggerEvent>();
    camera->gameObject().SetLayer(engine::Layers::IgnoreRaycast);

    Thing("Desk")->focus->SetFocus();
    ThingScript* cabinet = Thing("Cabinet");
    FocusableScript::HitCamera(&Thing("DoorL")->gameObject());
    EXPECT_FALSE(Thing("DoorL")->gameObject().activeSelf());
    EXPECT_FALSE(FocusableScript::crntCollider);
    FocusableScript::HitCamera(&Thing("Chest")->gameObject());  // the desk's own wall
    EXPECT_TRUE(FocusableScript::crntCollider);
    // Back at room level the hidden come back.
    FocusableScript::Back();
    EXPECT_TRUE(Thing("DoorL")->gameObject().activeSelf());
    EXPECT_TRUE(cabinet->gameObject().activeSelf());

    // Through the engine: move the camera into the cabinet while the desk
    // is in focus.
    Thing("Desk")->focus->SetFocus();
    camera->transform().SetPosition(cabinet->transform().position() + Vector3(0, 0.6f, -0.2f));
    engine->Tick();
    EXPECT_FALSE(cabinet->gameObject().activeSelf());
}

}  // namespace
}  // namespace room_test
