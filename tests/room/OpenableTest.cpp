// Openables with catalogue records of every kind of "Opened", sound and
// visibility, on hand-made objects.

#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"

namespace room_test {
namespace {

using engine::GameObject;
using Kesto::Util::JsonPath;
using Openable = Generater2::ThingInfo::Openable;
using Getable = Generater2::ThingInfo::Getable;

// Builds single openables by hand from small JSON records and checks how they move, sound, hide
// their contents and obey locks. A test gets its object from Make, starts a motion with GroupOpen
// or Action, and lets Run tick the engine until the motion has ended. Results are read from the
// script itself, from the recording game of the fixture and from the static lists of
// OpenableScript. Those lists are shared by the openables in a scene, so the order in which a test
// opens things matters.
class OpenableTest : public RoomTest {
  protected:
    // An openable thing under `parent` with an "Open" record given as JSON,
    // and one content thing (collectible when `getable`).
    OpenableScript* Make(const std::string& record, GameObject* parent = nullptr,
                         bool getable = false) {
        auto rec = std::make_unique<Openable>();
        rec->raw = Kesto::Util::ParseJson(record, "open");
        rec->position = JsonPath::getVector3(rec->raw, "Pos", {0, 0, 0});
        rec->rotation = JsonPath::getVector3(rec->raw, "Rot", {0, 0, 0});
        rec->opend = JsonPath::getString(rec->raw, "Opened", "");
        GameObject* go = GameObject::Create("Openable", parent ? &parent->transform() : nullptr);
        auto* thing = go->AddComponent<ThingScript>();
        auto* o = go->AddComponent<OpenableScript>();
        o->thing = thing;
        // The script gets a bare pointer while records_ takes ownership further down. Moving a
        // unique_ptr, or growing the vector that holds it, leaves the record at the same address,
        // so the pointer stays good.
        o->openable = rec.get();
        thing->openable = o;
        GameObject::Create("Shadow", &go->transform());
        GameObject* inside = GameObject::Create("Inside", &go->transform());
        auto* content = inside->AddComponent<ThingScript>();
        // This uid is what a test finds in game.seen once the content has been shown.
        content->uid = 9;
        if (getable) {
            content->getable = inside->AddComponent<GetableScript>();
            content->getable->thing = content;
            getables_.push_back(std::make_unique<Getable>());
            content->getable->getable = getables_.back().get();
        }
        o->AddDependency(content);
        records_.push_back(std::move(rec));
        // The first tick lets the components start, which is when a closed openable hides its
        // contents. Without it "Inside" would still be active when a test first looks.
        engine->Tick();
        return o;
    }
    // Works only while "Inside" is still a child, because the result of Find is dereferenced
    // unchecked. After a "Swap" the content hangs under the inventory and must not be looked up
    // this way.
    GameObject* Inside(OpenableScript* o) { return &o->transform().Find("Inside")->gameObject(); }
    // A full motion takes 15 frames, so the default of 30 ends one begun just before the call,
    // with room to spare.
    void Run(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            engine->Tick();
        }
    }
    std::vector<std::unique_ptr<Openable>> records_;
    std::vector<std::unique_ptr<Getable>> getables_;
};

TEST_F(OpenableTest, OpensOverAQuarterSecondAndShowsItsContents) {
    OpenableScript* o = Make(R"({"Pos": [0, 0, 0.4], "Rot": [0, -90, 0]})");
    EXPECT_FALSE(Inside(o)->activeSelf());
    EXPECT_TRUE(o->transform().Find("Shadow")->gameObject().activeSelf());
    EXPECT_TRUE(o->GroupOpen(true));
    EXPECT_FALSE(o->GroupOpen(true));  // already opening
    EXPECT_TRUE(Inside(o)->activeSelf());
    EXPECT_FALSE(o->transform().Find("Shadow")->gameObject().activeSelf());
    // Opening reports the content's uid through ProgressKeyLockArr, and it arrives once although
    // GroupOpen was called twice.
    EXPECT_EQ(game.seen, std::vector<int>{9});
    Run(8);  // 8 of 15 frames
    EXPECT_TRUE(o->InAction());
    EXPECT_FALSE(o->Action(false));  // a touch while moving does nothing
    // Together with the 8 frames above this makes 18, past the 15 that the motion needs.
    Run(10);
    EXPECT_FLOAT_EQ(o->openValue, 1);
    EXPECT_NEAR(o->transform().localPosition().z, 0.4f, 1e-6);
    // The record's -90 degrees reads back as 270, since -90 + 360 = 270.
    EXPECT_NEAR(o->transform().localEulerAngles().y, 270, 1e-3);
    EXPECT_FALSE(OpenableScript::IsBussy());
    EXPECT_EQ(OpenableScript::crntOpenables, std::vector<OpenableScript*>{o});

    // The same call that was refused in mid motion now closes the thing, because it is fully open
    // and at rest.
    EXPECT_TRUE(o->Action(false));
    Run();
    EXPECT_FLOAT_EQ(o->openValue, 0);
    EXPECT_FALSE(Inside(o)->activeSelf());
    EXPECT_TRUE(o->transform().Find("Shadow")->gameObject().activeSelf());
    EXPECT_NEAR(o->transform().localPosition().z, 0, 1e-6);
    // The record names no sounds, so these are the defaults for opening and closing.
    EXPECT_EQ(game.sounds, (std::vector<std::string>{"SE_LockerOpen", "SE_LockerClose"}));
}

TEST_F(OpenableTest, SoundKeys) {
    // The rows cover both keys given, "None" for silence, a PostCloseSE that alone takes the place
    // of the default closing sound, and a PostCloseSE that follows an explicit CloseSE.
    struct Case {
        const char* record;
        std::vector<std::string> sounds;
    } cases[] = {
        {R"({"OpenSE": "SE_DrawerOpen", "CloseSE": "SE_DrawerClose"})",
         {"SE_DrawerOpen", "SE_DrawerClose"}},
        {R"({"OpenSE": "None", "CloseSE": "None"})", {}},
        {R"({"PostCloseSE": "SE_Frame"})", {"SE_LockerOpen", "SE_Frame"}},
        {R"({"CloseSE": "SE_A", "PostCloseSE": "SE_B"})", {"SE_LockerOpen", "SE_A", "SE_B"}},
    };
    for (const Case& c : cases) {
        // The recording game lives through the whole loop, so sounds of the previous row would
        // otherwise be counted in this one.
        game.sounds.clear();
        OpenableScript* o = Make(c.record);
        o->GroupOpen(true);
        Run();
        o->GroupOpen(false);
        Run();
        EXPECT_EQ(game.sounds, c.sounds) << c.record;
    }
}

TEST_F(OpenableTest, OpenedValuesKeepItOpen) {
    OpenableScript* once = Make(R"({"Opened": "Once"})");
    once->GroupOpen(true);
    Run();
    // Once fully open, a "Once" thing is no longer in the list of current openables, so the later
    // CloseExceptFocusable finds nothing to close.
    EXPECT_TRUE(OpenableScript::crntOpenables.empty());
    once->Action(false);  // taken, but it stays open
    OpenableScript::CloseExceptFocusable(nullptr);
    Run();
    EXPECT_TRUE(once->isOpen);
    EXPECT_FLOAT_EQ(once->openValue, 1);

    // "Swap" hands its first collectible straight to the item view.
    OpenableScript* swap = Make(R"({"Opened": "Swap"})", nullptr, true);
    swap->GroupOpen(true);
    Run();
    ASSERT_EQ(game.taken.size(), 1u);
    EXPECT_EQ(game.taken[0]->gameObject().name(), "Inside");
    // The content left the dependency list when it was handed over, so the openable no longer
    // shows or hides a thing that lies in the inventory.
    EXPECT_TRUE(swap->dependency.empty());
}

TEST_F(OpenableTest, CloseVisibleContentsStayInView) {
    OpenableScript* o = Make(R"({"CloseVisible": true})");
    // Checked before any opening: with this key the start leaves the content active, where an
    // ordinary record hides it.
    EXPECT_TRUE(Inside(o)->activeSelf());
    o->GroupOpen(true);
    Run();
    o->GroupOpen(false);
    Run();
    EXPECT_TRUE(Inside(o)->activeSelf());
}

TEST_F(OpenableTest, HiddenInMidMotionItFinishesAtOnce) {
    OpenableScript* o = Make("{}");
    o->GroupOpen(true);
    // Three of 15 frames bring the value to about 0.2, so the 1 expected below can only come from
    // the jump made on deactivation.
    Run(3);
    o->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(o->openValue, 1);
    EXPECT_FALSE(OpenableScript::IsBussy());
    o->gameObject().SetActive(true);
    o->GroupOpen(false);
    Run(3);
    o->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(o->openValue, 0);
    // The jump to closed also does the end work of a closing motion, which is hiding the contents.
    EXPECT_FALSE(Inside(o)->activeSelf());
}

TEST_F(OpenableTest, MovedWhileHiddenItFinishesAtOnce) {
    // A lid left open inside a cabinet that has since closed (the view moved
    // away): a focus change closes the lid while it is out of sight, where no
    // frame moves it. Nothing may stay busy for the watchdog to free.
    GameObject* cabinet = GameObject::Create("Cabinet");
    OpenableScript* lid = Make("{}", cabinet);
    lid->GroupOpen(true);
    Run();
    ASSERT_FLOAT_EQ(lid->openValue, 1);
    cabinet->SetActive(false);
    // No tick follows before the checks, so the close has to be complete when this call returns.
    OpenableScript::CloseExceptFocusable(nullptr);
    EXPECT_FALSE(OpenableScript::IsBussy());
    EXPECT_FLOAT_EQ(lid->openValue, 0);
    EXPECT_FALSE(Inside(lid)->activeSelf());
    // Opened while hidden, it is open when it is next seen.
    lid->GroupOpen(true);
    EXPECT_FALSE(OpenableScript::IsBussy());
    EXPECT_FLOAT_EQ(lid->openValue, 1);
    cabinet->SetActive(true);
    // These frames show that coming back into view does not start the motion again.
    Run(3);
    EXPECT_FLOAT_EQ(lid->openValue, 1);
    EXPECT_FALSE(OpenableScript::IsBussy());
}

TEST_F(OpenableTest, OpenablesBusyPastTheLimitAreLetGoAndTheCountStartsAgain) {
    OpenableScript* o = Make("{}");
    o->GroupOpen(true);
    ASSERT_TRUE(OpenableScript::IsBussy());
    // The caller owns this running total and AbortWhenStuck updates it by reference, so the same
    // variable has to be passed each time.
    float busy = 0;
    OpenableScript::AbortWhenStuck(busy, OpenableScript::kBusyLimit * 0.75f);
    EXPECT_TRUE(OpenableScript::IsBussy());
    // 0.75 + 0.5 gives 1.25 times the limit, so this second call is the one that lets go.
    OpenableScript::AbortWhenStuck(busy, OpenableScript::kBusyLimit * 0.5f);
    EXPECT_FALSE(OpenableScript::IsBussy());
    // Idle, the count goes back to nothing: the next stuck spell gets the
    // whole limit again.
    OpenableScript::AbortWhenStuck(busy, 1);
    EXPECT_FLOAT_EQ(busy, 0);
    o->GroupOpen(false);
    // At 0.75 of the limit the thing is still busy. Had the earlier 1.25 been carried over, it
    // would be let go here.
    OpenableScript::AbortWhenStuck(busy, OpenableScript::kBusyLimit * 0.75f);
    EXPECT_TRUE(OpenableScript::IsBussy());
}

TEST_F(OpenableTest, RoomLevelClosesOneAndAbortFreesTouches) {
    OpenableScript* a = Make("{}");
    OpenableScript* b = Make("{}");
    a->GroupOpen(true);
    b->GroupOpen(true);
    Run();
    // With no view given, one call closes a single openable, here the one opened first. The other
    // stays open until something else closes it.
    OpenableScript::CloseExceptFocusable(nullptr);
    EXPECT_FALSE(a->isOpen);
    EXPECT_TRUE(b->isOpen);

    b->GroupOpen(false);
    EXPECT_TRUE(OpenableScript::IsBussy());
    OpenableScript::AbortClose();
    EXPECT_FALSE(OpenableScript::IsBussy());
    EXPECT_TRUE(log.Contains("AbortClose:Openable"));

    // A destroyed openable leaves the lists.
    Run();
    b->GroupOpen(true);
    engine::Destroy(&b->gameObject());
    // The tick lets the destruction take effect before the lists are checked. An entry left behind
    // would be a dangling pointer.
    engine->Tick();
    EXPECT_TRUE(OpenableScript::crntOpenables.empty());
    EXPECT_TRUE(OpenableScript::actionOpenables.empty());
}

TEST_F(OpenableTest, AFocusChangeClosesEveryOpenableLeftOpenElsewhere) {
    std::vector<OpenableScript*> open;
    for (int i = 0; i < 14; ++i) {
        GameObject* cabinet = GameObject::Create("Cabinet" + std::to_string(i));
        // Each cabinet has a view of its own, none of them the desk's, so every openable here
        // counts as left open elsewhere. Unlike the call with no view, one call has to close all
        // 14.
        cabinet->AddComponent<FocusableScript>();
        open.push_back(Make("{}", cabinet));
        open.back()->GroupOpen(true);
    }
    Run();
    // One more still on its way open: it takes no close yet.
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<FocusableScript>();
    OpenableScript* moving = Make("{}", box);
    moving->GroupOpen(true);
    // A single frame of the 15 leaves the box in mid motion when the focus changes.
    engine->Tick();
    ASSERT_TRUE(moving->InAction());
    GameObject* desk = GameObject::Create("Desk");
    auto* view = desk->AddComponent<FocusableScript>();
    OpenableScript::CloseExceptFocusable(view);
    for (OpenableScript* o : open) {
        EXPECT_FALSE(o->isOpen) << o->transform().parent()->gameObject().name();
    }
    EXPECT_TRUE(moving->isOpen);
    EXPECT_FALSE(log.Contains("!!"));
}

TEST_F(OpenableTest, LocksKeepItShutAndALockedOneWithAViewTakesTheTouch) {
    GameObject* body = GameObject::Create("Body");
    body->AddComponent<FocusableScript>();
    OpenableScript* door = Make("{}", body);
    // Links the lock and the door both ways: the door needs the lock in its list to know that it
    // is shut, and the lock needs its target to know what it opens.
    auto makeLock = [&](const char* name, bool focus) {
        GameObject* go = GameObject::Create(name, &door->transform());
        auto* lock = go->AddComponent<LockScript>();
        if (focus) {
            go->AddComponent<FocusableScript>();
        }
        door->AddLock(lock);
        lock->target = door;
        return lock;
    };
    LockScript* open = makeLock("Open", true);
    LockScript* shut = makeLock("Shut", true);
    // The first lock in the list is already open, so the door has to pass over it and send the
    // touch to the view of the second.
    open->unlock = true;
    EXPECT_FALSE(door->CanOpen());
    body->GetComponent<FocusableScript>()->SetFocus();
    EXPECT_TRUE(door->Action(false));
    EXPECT_EQ(FocusableScript::GetCurrent(), shut->GetComponent<FocusableScript>());
    EXPECT_FALSE(door->isOpen);
    // In item view the locked lock just takes the touch.
    EXPECT_TRUE(door->Action(true));
    shut->unlock = true;
    EXPECT_TRUE(door->Action(false));
    EXPECT_TRUE(door->isOpen);
}

TEST_F(OpenableTest, EraseAndFillTargetsFinishUnlockingAtOnce) {
    for (const char* opened : {"Erase", "Fill"}) {
        GameObject* holder = GameObject::Create("Holder");
        // The pieces join to a record such as {"Opened": "Erase"}.
        OpenableScript* o = Make(std::string(R"({"Opened": ")") + opened + "\"}", holder);
        GameObject* lockObject = GameObject::Create("Lock", &o->transform());
        auto* lock = lockObject->AddComponent<LockScript>();
        lock->target = o;
        o->AddLock(lock);
        // A long unlock animation on the lock.
        auto t = engine::Template::FromText(
            R"({"components": [{"type": "Tween", "tween": "scale", "to": [2, 2, 2],
                "label": "Unlock", "duration": 5, "enabled": false}]})",
            "tween");
        GameObject* anim = t->Instantiate(&lockObject->transform());
        lock->OnUnlock();
        // The animation would run for 5 seconds, or 300 frames at 60 a second. One tick has to be
        // enough for these two kinds, so they cannot be waiting for it.
        engine->Tick();
        EXPECT_TRUE(lock->unlock) << opened;
        EXPECT_TRUE(o->isOpen) << opened;
        (void)anim;
    }
}

}  // namespace
}  // namespace room_test
