/*
 * Runs an Engine frame by frame and compares the exact sequence of component callbacks with the
 * expected one. The test components append to the shared g_calls, so the order between objects is
 * checked as well as the calls themselves. Tests clear that list between phases, so that an
 * expectation covers just the step before it. One Tick is one frame, and the effects of Destroy
 * are looked for only after it. The last part tests static state that outlives a single Engine and
 * is reset through a registered function.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/All.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Records every lifecycle call as "name:Call".
std::vector<std::string> g_calls;

// The tag tells several probes apart in the one shared log. The hooks let a test act from inside a
// callback; an empty hook is skipped.
class Probe : public Behaviour {
  public:
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    std::string tag;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onAwake;

  protected:
    void Awake() override {
        g_calls.push_back(tag + ":Awake");
        if (onAwake)
            onAwake(*this);
    }
    void OnEnable() override { g_calls.push_back(tag + ":OnEnable"); }
    void Start() override { g_calls.push_back(tag + ":Start"); }
    void Update() override {
        // Recorded before the hook runs, so whatever the hook triggers is logged after this entry:
        // "a:Update" comes before the "b:Awake" it causes.
        g_calls.push_back(tag + ":Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override { g_calls.push_back(tag + ":LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ":OnDestroy"); }
};

Probe* AddProbe(GameObject* go, const std::string& tag) {
    return go->AddComponent<Probe>(tag);
}

class LifecycleTest : public ::testing::Test {
  protected:
    // Cleared at the start rather than at the end: the engine member is destroyed after the test
    // body and TearDown, and its shutdown still logs OnDisable and OnDestroy for objects left
    // alive. Those entries would otherwise leak into the next test.
    void SetUp() override { g_calls.clear(); }
    Engine engine;
};

// Kinds that override only one of the two frame steps: the step left at its
// default is dropped, the other still runs every frame, also after a disable.
class OnlyUpdate : public Behaviour {
  protected:
    void Update() override { g_calls.push_back("u:Update"); }
};
class OnlyLateUpdate : public Behaviour {
  protected:
    void LateUpdate() override { g_calls.push_back("l:LateUpdate"); }
};

TEST_F(LifecycleTest, AFrameStepLeftAtItsDefaultDoesNotStopTheOther) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<OnlyUpdate>();
    auto* late = go->AddComponent<OnlyLateUpdate>();
    engine.Tick();
    late->SetEnabled(false);
    engine.Tick();
    late->SetEnabled(true);
    engine.Tick();
    // Frame one gives u and l, frame two only u because the late component is disabled, and frame
    // three both again: five entries.
    EXPECT_THAT(g_calls,
                ElementsAre("u:Update", "l:LateUpdate", "u:Update", "u:Update", "l:LateUpdate"));
}

TEST_F(LifecycleTest, CallsRunInOrderAcrossFrames) {
    GameObject* go = GameObject::Create("A");
    // Awake and OnEnable happen inside AddComponent.
    go->AddComponent<Probe>();
    EXPECT_THAT(g_calls, ElementsAre("p:Awake", "p:OnEnable"));
    g_calls.clear();
    engine.Tick();
    engine.Tick();
    // Start shows up once, ahead of the first Update; the second frame has only the two frame
    // steps.
    EXPECT_THAT(g_calls,
                ElementsAre("p:Start", "p:Update", "p:LateUpdate", "p:Update", "p:LateUpdate"));
    g_calls.clear();
    Destroy(go);
    EXPECT_TRUE(g_calls.empty());  // deferred to the end of the frame
    engine.Tick();
    // An object on its way out is not updated any more.
    EXPECT_THAT(g_calls, ElementsAre("p:OnDisable", "p:OnDestroy"));
}

// Awake waits for the first activation in the hierarchy, not for the object's own flag: the child
// is active itself, yet its inactive parent holds it back. Later switching repeats OnEnable and
// OnDisable but not Awake.
TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child", &parent->transform());
    Probe* p = AddProbe(child, "c");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    engine.Tick();
    EXPECT_TRUE(g_calls.empty());

    parent->SetActive(true);
    EXPECT_THAT(g_calls, ElementsAre("c:Awake", "c:OnEnable"));
    g_calls.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    // Two switches without a Tick between them still log both calls, so activation takes effect at
    // once and not at the next frame.
    EXPECT_THAT(g_calls, ElementsAre("c:OnDisable", "c:OnEnable"));
    g_calls.clear();

    // Disabled component: Awake already ran, no OnEnable, no Update, no Start.
    p->SetEnabled(false);
    engine.Tick();
    EXPECT_THAT(g_calls, ElementsAre("c:OnDisable"));
    g_calls.clear();
    p->SetEnabled(true);
    engine.Tick();
    // Start is still owed here: the two earlier Ticks ran while the component was inactive or
    // disabled, so this is its first enabled frame.
    EXPECT_THAT(g_calls, ElementsAre("c:OnEnable", "c:Start", "c:Update", "c:LateUpdate"));
}

// Activating the object wakes its disabled component too, but OnEnable is held back until the
// component itself is enabled.
TEST_F(LifecycleTest, DisabledComponentStillAwakes) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    Probe* p = AddProbe(go, "x");
    p->SetEnabled(false);
    go->SetActive(true);
    EXPECT_THAT(g_calls, ElementsAre("x:Awake"));
    EXPECT_FALSE(p->isActiveAndEnabled());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject* go = GameObject::Create("A");
    Probe* first = AddProbe(go, "a");
    bool added = false;
    // The flag limits this to one addition; without it the hook would add another probe in each
    // frame and the second expectation would not hold.
    first->onUpdate = [go, &added](Probe&) {
        if (!added) {
            added = true;
            AddProbe(go, "b");
        }
    };
    engine.Tick();
    // The new probe gets Awake and OnEnable in the middle of a's Update, but takes no part in the
    // LateUpdate of that same frame.
    EXPECT_THAT(g_calls, ElementsAre("a:Awake", "a:OnEnable", "a:Start", "a:Update", "b:Awake",
                                     "b:OnEnable", "a:LateUpdate"));
    g_calls.clear();
    engine.Tick();
    // The pending Start runs before the first Update of the frame, even before that of a, which
    // was added earlier.
    EXPECT_THAT(g_calls,
                ElementsAre("b:Start", "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"));
}

TEST_F(LifecycleTest, DestroyTakesChildrenAndRefsGoNull) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", &parent->transform());
    AddProbe(parent, "p");
    AddProbe(child, "c");
    // A Ref turns null when its target is destroyed. The raw pointers parent and child dangle
    // after the Tick, so from there on only the Refs may be asked.
    Ref<GameObject> childRef(child);
    Ref<Probe> probeRef(child->GetComponent<Probe>());
    g_calls.clear();
    Destroy(parent);
    EXPECT_TRUE(parent->isDestroying());
    EXPECT_TRUE(childRef);  // still there until the frame ends
    engine.Tick();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_TRUE(engine.roots().empty());
    // Destroyed objects get no Start or Update in their last frame.
    EXPECT_THAT(g_calls, ElementsAre("p:OnDisable", "p:OnDestroy", "c:OnDisable", "c:OnDestroy"));
}

TEST_F(LifecycleTest, DestroyComponentOnlyAndDelayedDestroy) {
    GameObject* go = GameObject::Create("A");
    Probe* p = AddProbe(go, "a");
    engine.Tick();
    g_calls.clear();
    // Destroys the component alone; its object stays, which the null lookup below and the later
    // use of go rely on.
    Destroy(p);
    engine.Tick();
    EXPECT_THAT(g_calls, ElementsAre("a:OnDisable", "a:OnDestroy"));
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);

    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    // Two steps of 0.25 add up to exactly 0.5 in binary floating point, so the due time is met
    // without a rounding error.
    engine.Tick(0.25f);
    EXPECT_TRUE(ref);
    engine.Tick(0.25f);  // due at 0.5: destroyed at the end of this frame
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InvokeRunsInALaterFrameAfterScaledDelay) {
    GameObject* go = GameObject::Create("A");
    Probe* p = AddProbe(go, "a");
    int runs = 0;
    // A delay of zero still does not run the call at once; it waits for the next Tick.
    p->Invoke([&] { ++runs; }, 0);
    EXPECT_TRUE(p->IsInvoking());
    EXPECT_EQ(runs, 0);
    engine.Tick(0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(p->IsInvoking());

    p->Invoke([&] { ++runs; }, 1.0f);
    // At half speed a Tick of 1.0 advances scaled time by 0.5, so the delay of 1.0 needs two
    // Ticks.
    Time::SetTimeScale(0.5f);
    engine.Tick(1.0f);  // 0.5 s scaled
    EXPECT_EQ(runs, 1);
    engine.Tick(1.0f);
    EXPECT_EQ(runs, 2);
    // Back to full speed, so that the delays of 0.1 below match Ticks of 0.1 again.
    Time::SetTimeScale(1);

    // Cancel, and the component going away, both stop delayed calls.
    p->Invoke([&] { ++runs; }, 0.1f);
    p->CancelInvoke();
    engine.Tick(1.0f);
    EXPECT_EQ(runs, 2);
    // First due after 0.1 and then at each further 0.1, so the two Ticks raise runs from 2 to 4.
    p->InvokeRepeating([&] { ++runs; }, 0.1f, 0.1f);
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    EXPECT_EQ(runs, 4);
    Destroy(p);
    engine.Tick(0.1f);  // the call due in this frame still runs before the flush
    engine.Tick(0.1f);
    // One more run in the frame of the Destroy, none in the frame after it.
    EXPECT_EQ(runs, 5);
}

// The tree is Root with children A and B, and A1 below A. A itself carries no probe, so its
// lookups have to go down to A1 or up to Root.
TEST_F(LifecycleTest, ComponentLookupsOnSelfChildrenAndParents) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* a1 = GameObject::Create("A1", &a->transform());
    GameObject* b = GameObject::Create("B", &root->transform());
    Probe* pa1 = AddProbe(a1, "a1");
    Probe* pb = AddProbe(b, "b");
    Probe* proot = AddProbe(root, "root");

    EXPECT_EQ(root->GetComponent<Probe>(), proot);
    EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
    // Depth first, parent first: root's own, then A's subtree before B.
    EXPECT_THAT(root->GetComponentsInChildren<Probe>(), ElementsAre(proot, pa1, pb));
    EXPECT_EQ(a->GetComponentInChildren<Probe>(), pa1);
    // The search upwards begins at the object itself, so a1 finds its own probe before the one on
    // the root.
    EXPECT_EQ(a1->GetComponentInParent<Probe>(), pa1);
    EXPECT_EQ(a->GetComponentInParent<Probe>(), proot);
    EXPECT_THAT(a1->GetComponentsInParent<Probe>(), ElementsAre(pa1, proot));

    // Switching off A hides A1 as well, though A1's own flag is unchanged. Lookups pass over both
    // unless they are told to include inactive objects.
    a->SetActive(false);
    EXPECT_EQ(a->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Probe>(true), pa1);
    EXPECT_THAT(root->GetComponentsInChildren<Probe>(), ElementsAre(proot, pb));
    // Upwards the inactive objects are passed over; the active root still counts.
    EXPECT_EQ(a1->GetComponentInParent<Probe>(), proot);
    EXPECT_EQ(a1->GetComponentInParent<Probe>(true), pa1);
    // Base types find derived components; the transform is found too.
    EXPECT_EQ(root->GetComponent<Behaviour>(), proot);
    EXPECT_EQ(root->GetComponent<Transform>(), &root->transform());
}

TEST_F(LifecycleTest, FindByNameAndPathSkipsInactive) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* b = GameObject::Create("B", &a->transform());
    b->SetTag("Marker");
    EXPECT_EQ(GameObject::Find("B"), b);
    EXPECT_EQ(GameObject::Find("Root/A/B"), b);
    EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Marker"), ElementsAre(b));
    EXPECT_EQ(GameObject::FindWithTag("Marker"), b);
    EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
    // B stays active itself and disappears from the global searches only because its parent is
    // switched off.
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Marker"), nullptr);
    EXPECT_EQ(root->transform().Find("A/B"), &b->transform());  // Transform::Find sees all
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("Go");
    AddProbe(go, "g");
    g_calls.clear();
    // Moving the object is enough to disable it: the new parent's state applies at once, without a
    // Tick or a SetActive on the object.
    go->transform().SetParent(&off->transform());
    EXPECT_THAT(g_calls, ElementsAre("g:OnDisable"));
    EXPECT_FALSE(go->activeInHierarchy());
}

TEST_F(LifecycleTest, ClearAndEngineShutdownRunDestroyCallbacks) {
    {
        // A nested engine becomes the current one for its lifetime, and leaving the block hands
        // that role back to the fixture's engine. No Tick runs in between, so the log has no
        // Start.
        Engine inner;
        GameObject* go = GameObject::Create("Inner");
        AddProbe(go, "i");
        EXPECT_EQ(&Engine::current(), &inner);
    }
    EXPECT_EQ(&Engine::current(), &engine);
    EXPECT_THAT(g_calls, ElementsAre("i:Awake", "i:OnEnable", "i:OnDisable", "i:OnDestroy"));
}

TEST(EventTest, ListenersAddedOrRemovedDuringInvoke) {
    Event<int> ev;
    std::vector<std::string> log;
    // Declared ahead of its value because the first listener captures it by reference; the id is
    // known only once the second listener has been added.
    Event<int>::ListenerId second = 0;
    ev.AddListener([&](int v) {
        log.push_back("first" + std::to_string(v));
        ev.RemoveListener(second);
        ev.AddListener([&](int w) { log.push_back("late" + std::to_string(w)); });
    });
    second = ev.AddListener([&](int v) { log.push_back("second" + std::to_string(v)); });
    ev.Invoke(1);
    EXPECT_THAT(log, ElementsAre("first1"));
    // Removing one and adding one leaves two: the first listener and the late one, which has not
    // run yet.
    EXPECT_EQ(ev.listenerCount(), 2u);
}

}  // namespace

// ---- class-wide state scoped to the engine ----

namespace {

// Class-wide state as the room's openables keep it: a list of live objects.
struct Tracked : Behaviour {
    static std::vector<Tracked*> all;
    // Clear leaves this list alone on purpose of the test: it has to outlive the engine so that
    // the sizes can be read afterwards.
    static std::vector<std::string> seenAtDestroy;
    static void Clear() { all.clear(); }

  protected:
    void Awake() override { all.push_back(this); }
    void OnDestroy() override {
        // The size is taken before the object removes itself, so two objects log 2 and then 1. Had
        // the list been reset before they were freed, both entries would be 0.
        seenAtDestroy.push_back(std::to_string(all.size()));
        std::erase(all, this);
    }
};
std::vector<Tracked*> Tracked::all;
std::vector<std::string> Tracked::seenAtDestroy;
// The constant exists to run the registration during static initialisation, before a test creates
// an engine.
[[maybe_unused]] const bool kTrackedScoped = EngineScopedState::Register(&Tracked::Clear);

}  // namespace

TEST(EngineScopedStateTest, StateOfOneEngineNeverReachesTheNext) {
    EXPECT_TRUE(EngineScopedState::Register(&Tracked::Clear));  // again: still once
    Tracked::seenAtDestroy.clear();
    {
        Engine engine;
        GameObject::Create("A")->AddComponent<Tracked>();
        GameObject::Create("B")->AddComponent<Tracked>();
        ASSERT_EQ(Tracked::all.size(), 2u);
    }
    // The objects saw the state while they were freed; then it was reset.
    EXPECT_THAT(Tracked::seenAtDestroy, ElementsAre("2", "1"));
    EXPECT_TRUE(Tracked::all.empty());
    // Puts an entry in while no engine exists, so the empty list below shows that creating an
    // engine resets the state too, not only shutting one down.
    Tracked::all.push_back(nullptr);  // left behind between engines
    Engine next;
    EXPECT_TRUE(Tracked::all.empty());
}
