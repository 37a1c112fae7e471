// Failures, the name registry, results, adoption of scene screens, forced
// clearing and screens or managers that go away under the stack.
#include <gmock/gmock.h>

#include "ScreenTestSupport.h"
#include "ui/screens/ResourceManager.h"

namespace Kesto::UI::Testing {
namespace {

using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests compare whole messages, so these texts must match the logged ones letter for letter,
// spelling included.
constexpr const char* kPushFailed =
    "PushChildViewController : failed newVC != null && null != (transDispView = "
    "newVC.GetComponent<ViewController>() as ViewController)";
constexpr const char* kSwapFailed =
    "SwapChildViewController : failed newVC != null && null != (transDispView = "
    "newVC.GetComponent<ViewController>() as ViewController)";
constexpr const char* kPopFailed = "PopChildViewController : failed viewStack.Contains(popTatget)";
constexpr const char* kSwapTargetFailed =
    "SwapChildViewController : failed swapTatget == null || viewStack.Contains(swapTatget)";

// Adds helpers for requests that are refused and for screens that vanish. The tests work on the
// shared root manager and read the captured log, which they clear after the setup steps whose
// messages do not matter.
class ScreenStackRulesTest : public ScreenTest {
  protected:
    // Returns the top screen once root has settled. If the request fails, that is the screen that
    // was on top before, or null on an empty stack.
    ViewController* Push(const std::string& path) {
        root->PushChildViewController(path);
        FramesUntilReady(*root);
        return root->GetStackTopViewController();
    }
    // The stack is as before and nothing runs or waits.
    void ExpectUntouched(const std::vector<std::string>& names) {
        // Names are compared from the bottom of the stack to its top. The input lock is checked as
        // well, because a refused request that kept it would leave the player without input.
        EXPECT_EQ(Names(*root), names);
        EXPECT_TRUE(root->IsReadyTransition());
        EXPECT_THAT(root->pendingRequests(), IsEmpty());
        EXPECT_TRUE(ViewControllerManager::IsEventSystemEnabled());
    }
    std::vector<std::string> Errors() { return log->messages(LogLevel::Error); }
};

TEST_F(ScreenStackRulesTest, FailedRequestsReportAndChangeNothing) {
    ViewController* game = Push("Menu/Game");
    log->Clear();

    struct Case {
        const char* what;
        std::function<void()> request;
        std::string error;
    };
    // A path without a folder is looked up under Prefabs/Menu, so "Missing" is reported as
    // "Prefabs/Menu/Missing", while "Menu/Broken" is reported as given. The last cases pass a null
    // or unsuitable target on purpose.
    const std::vector<Case> cases = {
        {"missing template, default folder", [&] { root->PushChildViewController("Missing"); },
         "Load Error!!:Prefabs/Menu/Missing"},
        {"malformed template", [&] { root->PushChildViewController("Menu/Broken"); },
         "Load Error!!:Menu/Broken"},
        {"missing template on swap", [&] { root->SwapTopChildViewController("Menu/Missing"); },
         "Load Error!!:Menu/Missing"},
        {"missing template on insert",
         [&] { root->InsertChildViewController("Menu/Missing", nullptr); },
         "Load Error!!:Menu/Missing"},
        {"template without screen, push", [&] { root->PushChildViewController("Menu/NotAScreen"); },
         kPushFailed},
        {"template without screen, swap",
         [&] { root->SwapChildViewController(game, "Menu/NotAScreen", nullptr); }, kSwapFailed},
        {"pop of no screen", [&] { root->PopChildViewController(nullptr); }, kPopFailed},
        {"pop of the root itself", [&] { root->PopChildViewController(root); }, kPopFailed},
    };
    for (const Case& c : cases) {
        c.request();
        // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
        ASSERT_FALSE(Errors().empty()) << c.what;
        EXPECT_EQ(Errors().back(), c.error) << c.what;
        ExpectUntouched({"Game"});
        EXPECT_THAT(root->pendingInsertions(), IsEmpty()) << c.what;
        // A frame passes before the count because destroyed objects leave the scene with the
        // frame, not with the request.
        Frame();
        EXPECT_EQ(SceneCount("NotAScreen"), 0) << c.what << ": no stray object stays";
        EXPECT_TRUE(Active(game)) << c.what;
        log->Clear();
    }
    // Neither a failed load nor one whose screen is already on the stack is still held as done.
    EXPECT_FALSE(ResourceManager::IsDone("Prefabs/Menu/Missing")) << "the cache only hands over";
    EXPECT_FALSE(ResourceManager::IsDone("Menu/Game"));
}

TEST_F(ScreenStackRulesTest, ScreensOfAnotherStackAreRefused) {
    Push("Menu/Game");
    auto* other = engine::GameObject::CreateUI("Other")->AddComponent<ViewControllerManager>();
    other->PushChildViewController("Menu/Pause");
    // The screen is on the stack as soon as the push is requested, so it can be fetched before the
    // transition has run.
    ViewController* foreign = other->GetStackTopViewController();
    FramesUntilReady(*other);
    log->Clear();

    EXPECT_EQ(root->GetStackIndex(foreign), -1);
    root->PopChildViewController(foreign);
    root->SwapChildViewController(foreign, "Menu/Loading", nullptr);
    // One error per refused request, in request order. The swap stops at its target check, so its
    // template path plays no part.
    EXPECT_THAT(Errors(), ElementsAre(kPopFailed, kSwapTargetFailed));
    ExpectUntouched({"Game"});
    EXPECT_THAT(Names(*other), ElementsAre("Pause"));
    EXPECT_EQ(SceneCount("Loading"), 0) << "the target is checked before anything is made";
}

TEST_F(ScreenStackRulesTest, QuietEdgesOfAnEmptyStack) {
    // Without an argument, a pop on an empty stack is silent. An explicit null target is an error,
    // as the failure table above shows.
    root->PopChildViewController();
    EXPECT_THAT(log->lines(), IsEmpty());
    ExpectUntouched({});
    EXPECT_EQ(root->GetStackTopViewController(), nullptr);
    EXPECT_EQ(root->GetStackBottomViewController(), nullptr);
    EXPECT_EQ(root->GetFocusViewController(true), nullptr);

    Push("Menu/Game");
    Push("Menu/Pause");
    // With two screens the valid indices are 0 (Game, the bottom) and 1 (Pause, the top); -1 and 2
    // lie just outside and give null.
    EXPECT_EQ(root->GetStackViewController(-1), nullptr);
    EXPECT_EQ(root->GetStackViewController(2), nullptr);
    EXPECT_EQ(root->GetStackViewController(1)->name(), "Pause");
    EXPECT_EQ(root->FindViewController("Pause"), root->GetStackTopViewController());
    EXPECT_EQ(root->FindViewController("Title"), nullptr);
}

TEST_F(ScreenStackRulesTest, ScreenWithoutManagerWarnsOnPop) {
    auto prefab = engine::Resources::Load<engine::Template>("Menu/Pause");
    // Instantiated directly and not through a push, so no manager is ever set on it. Its calls
    // have to cope with that: popping only warns, and a result finds no taker.
    auto* vc = engine::Instantiate(prefab)->GetComponent<ViewController>();
    ASSERT_NE(vc, nullptr);
    vc->PopViewController();
    EXPECT_THAT(log->messages(LogLevel::Warning), ElementsAre("warning : null.PopViewController"));
    EXPECT_EQ(vc->GetRootManager(), nullptr);
    EXPECT_EQ(vc->SendResult(nullptr), nullptr);
}

TEST_F(ScreenStackRulesTest, RegistryByName) {
    EXPECT_EQ(ViewControllerManager::GetViewControllerManagerWithName("root"), root);

    auto* second = engine::GameObject::Create("Second")->AddComponent<ViewControllerManager>();
    second->SetManagerName("other");
    EXPECT_EQ(ViewControllerManager::GetViewControllerManagerWithName("other"), second);

    // A template manager named like the root: the newer one wins.
    auto prefab = engine::Template::FromText(
        R"({"name": "Clash", "components": [{"type": "ViewControllerManager",
            "managerName": "root"}]})",
        "clash.json");
    // The name comes with the template, so the conflict arises during instantiation. It is logged
    // as an error, yet the registration still moves to the newer manager.
    engine::GameObject* clash = engine::Instantiate(prefab);
    auto* newer = clash->GetComponent<ViewControllerManager>();
    EXPECT_THAT(Errors(), ElementsAre("Manager name conflict!! : root"));
    EXPECT_EQ(ViewControllerManager::GetViewControllerManagerWithName("root"), newer);

    // Renaming the older one leaves the newer one's registration alone.
    root->SetManagerName("main");
    // Giving up a name may only erase the entry if it still points to the manager giving it up.
    // Otherwise renaming root would wipe out the newer manager's registration.
    EXPECT_EQ(ViewControllerManager::GetViewControllerManagerWithName("root"), newer);
    EXPECT_EQ(ViewControllerManager::GetViewControllerManagerWithName("main"), root);

    engine::Destroy(clash);
    Frame();
    // The name is free once its holder is destroyed; it does not fall back to the manager that
    // held it earlier.
    EXPECT_EQ(ViewControllerManager::GetViewControllerManagerWithName("root"), nullptr);
    // An empty name takes the manager out of the registry and is not registered itself.
    second->SetManagerName("");
    EXPECT_EQ(ViewControllerManager::GetViewControllerManagerWithName("other"), nullptr);
    EXPECT_EQ(ViewControllerManager::GetViewControllerManagerWithName(""), nullptr);
}

// Root: Backdrop, Title (screen), Dialogs (manager: Pause).
class AdoptionTest : public ScreenStackRulesTest {
  protected:
    // Builds the whole tree before the one InstantiateSetup call on root, which adopts the nested
    // stack as well. The journal is emptied last so that the tests see only their own events.
    void SetUp() override {
        ScreenStackRulesTest::SetUp();
        engine::GameObject::Create("Backdrop", &root->transform());
        engine::Instantiate(engine::Resources::Load<engine::Template>("Prefabs/Menu/Title"),
                            &root->transform());
        engine::GameObject* dialogs = engine::GameObject::Create("Dialogs", &root->transform());
        nested = dialogs->AddComponent<ViewControllerManager>();
        engine::Instantiate(engine::Resources::Load<engine::Template>("Menu/Pause"),
                            &dialogs->transform());
        root->InstantiateSetup();
        // The search gives null if adoption missed a screen, and the cast passes null through; the
        // first test asserts both pointers for that reason.
        title = static_cast<ProbeScreen*>(root->FindViewController("Title"));
        pause = static_cast<ProbeScreen*>(nested->FindViewController("Pause"));
        TakeJournal();
    }
    ViewControllerManager* nested = nullptr;
    ProbeScreen* title = nullptr;
    ProbeScreen* pause = nullptr;
};

TEST_F(AdoptionTest, ScreensPlacedInTheSceneJoinTheStacks) {
    ASSERT_NE(title, nullptr);
    ASSERT_NE(pause, nullptr);
    // A nested manager is itself an entry in its parent's stack, listed under its object's name.
    // Its own screens stay in its own stack, while GetRootManager climbs past it to root.
    EXPECT_THAT(Names(*root), ElementsAre("Title", "Dialogs"));
    EXPECT_THAT(Names(*nested), ElementsAre("Pause"));
    EXPECT_EQ(nested->manager.get(), root);
    EXPECT_EQ(pause->GetRootManager(), root);
    // Backdrop is child 0 and no screen, so the first screen, Title, sits at index 1.
    EXPECT_EQ(root->firstSiblingIndex, 1);
    EXPECT_TRUE(root->IsReadyTransition()) << "adoption runs no transition";

    root->InstantiateSetup();
    EXPECT_EQ(root->GetStackCount(), 2) << "adopting twice changes nothing";

    // A new screen's object follows the top screen's object.
    root->PushChildViewController("Menu/Select");
    // Backdrop, Title and Dialogs hold indices 0 to 2, which puts the new object at 3.
    EXPECT_EQ(root->GetStackTopViewController()->transform().GetSiblingIndex(), 3);
    FramesUntilReady(*root);
    EXPECT_EQ(root->GetFocusViewController(false)->name(), "Select");
}

TEST_F(AdoptionTest, EveryScreenOfTheTreeHearsOfEveryEntryAndRemoval) {
    title->journalTree = true;
    pause->journalTree = true;
    // The push goes to the nested manager, yet Title in the outer stack must hear of it too.
    nested->PushChildViewController("Menu/Earn");
    FramesUntilReady(*nested);
    nested->PopChildViewController();
    FramesUntilReady(*nested);
    // Entry tells the screen before the tree, removal the tree first.
    EXPECT_THAT(TakeJournal(),
                ElementsAre("Earn entry", "Title heard entry of Earn", "Pause heard entry of Earn",
                            "Earn start Push", "Earn start Pop", "Title heard removal of Earn",
                            "Pause heard removal of Earn", "Earn remove"));
}

TEST_F(AdoptionTest, ResultsGoToTheScreensBelowThenUpTheTree) {
    Kesto::Util::JsonNode value = Kesto::Util::JsonValue::Int(3);
    // Nobody takes the result, so the search runs to its end and returns null.
    EXPECT_EQ(pause->SendResult(value), nullptr);
    // The root's own answer asks its whole stack again, the nested one too.
    EXPECT_THAT(TakeJournal(), ElementsAre("Pause result from Pause", "Title result from Pause",
                                           "Pause result from Pause", "Title result from Pause"));

    title->takeResult = true;
    // The search ends at the first taker: Pause declines, Title accepts, and the second round
    // through root's stack does not happen.
    EXPECT_EQ(pause->SendResult(value), title);
    EXPECT_THAT(TakeJournal(), ElementsAre("Pause result from Pause", "Title result from Pause"));

    // Title still accepts, but Pause is asked first. The caller gets the manager of the stack that
    // took the result, not the screen inside it.
    pause->takeResult = true;
    EXPECT_EQ(pause->SendResult(value), nested) << "a manager answers for its stack";
}

TEST_F(AdoptionTest, ForceClearDestroysEverythingAndUnlocksInput) {
    root->PushChildViewController("Menu/Slow");
    root->PushChildViewController("Menu/Game");
    // Asked for while Slow is still in transition, the insertion waits in the queue behind the
    // push of Game. That makes the two requests expected after the clearing.
    root->InsertChildViewController("Menu/Result", nullptr);
    ASSERT_FALSE(ViewControllerManager::IsEventSystemEnabled());

    root->ForceClearViewControllerStack();
    EXPECT_THAT(Names(*root), IsEmpty());
    EXPECT_TRUE(root->IsReadyTransition());
    EXPECT_TRUE(ViewControllerManager::IsEventSystemEnabled());
    EXPECT_TRUE(eventSystem->enabled());
    EXPECT_EQ(root->pendingRequests().size(), 2u) << "the queue stays";
    Frame();
    for (const char* name : {"Title", "Dialogs", "Pause", "Slow"}) {
        EXPECT_EQ(SceneCount(name), 0) << name;
    }
    // Only screens are cleared; a plain child of root stays.
    EXPECT_EQ(SceneCount("Backdrop"), 1);
    FramesUntilReady(*root);
    EXPECT_THAT(Names(*root), ElementsAre("Game"));
    // The queue is then worked off in order: Game is pushed first, the insertion follows and stays
    // pending, with no level marker in front of it.
    EXPECT_EQ(root->pendingInsertions().size(), 1u);
}

TEST_F(AdoptionTest, ManagerDestroyedDuringATransitionReleasesTheInputLock) {
    nested->PushChildViewController("Menu/Slow");
    // The count is shared by all managers. If the destroyed one did not give back its share, input
    // would stay locked with nobody left to release it.
    ASSERT_EQ(ViewControllerManager::TransitionCounter(), 1);
    engine::Destroy(&nested->gameObject());
    Frame();
    EXPECT_TRUE(ViewControllerManager::IsEventSystemEnabled());
    EXPECT_TRUE(eventSystem->enabled());
    EXPECT_THAT(Names(*root), ElementsAre("Title"));
}

TEST_F(ScreenStackRulesTest, ScreensDestroyedBehindTheStacksBackAreForgotten) {
    Push("Menu/Game");
    ViewController* pause = Push("Menu/Pause");
    // Slow needs several frames before it starts, which keeps the following swap in the queue
    // while its target is destroyed.
    root->PushChildViewController("Menu/Slow");
    // Queued while the push runs; its target goes before it is taken up.
    root->SwapChildViewController(pause, "Menu/Loading", nullptr);
    engine::Destroy(&pause->gameObject());
    Frame();
    EXPECT_THAT(Names(*root), ElementsAre("Game", "Slow"));

    log->Clear();
    FramesUntilReady(*root);
    // The target was on the stack when the swap was requested, so it is checked again when the
    // request is taken up. A lost target must not be treated as null, which the condition in the
    // message accepts.
    EXPECT_THAT(Errors(), ElementsAre(kSwapTargetFailed));
    EXPECT_EQ(SceneCount("Loading"), 0) << "no plain push in place of the lost swap";

    // The incoming screen of a running transition goes away: the screen it
    // was to cover stays shown.
    ViewController* first = root->GetStackTopViewController();
    root->PushChildViewController("Menu/Slow");
    ViewController* second = root->GetStackTopViewController();
    engine::Destroy(&second->gameObject());
    Frame();
    EXPECT_TRUE(root->IsReadyTransition());
    EXPECT_TRUE(ViewControllerManager::IsEventSystemEnabled());
    // Both screens are named Slow, so only the pointers tell them apart.
    EXPECT_EQ(root->GetStackTopViewController(), first);
    EXPECT_EQ(root->GetStackCount(), 2);
    EXPECT_TRUE(Active(first));
}

TEST_F(ScreenStackRulesTest, ScreenDestroyedByOthersLeavesAsIfPopped) {
    ViewController* title = Push("Title");
    Push("Menu/Select");
    ViewController* pause = Push("Menu/Pause");
    TakeJournal();

    engine::Destroy(&pause->gameObject());
    Frame();
    // Pause is destroyed first, which leaves Select on top for the second half of the test.
    EXPECT_THAT(TakeJournal(), ElementsAre("Pause remove")) << "an overlay takes no focus along";
    ViewController* select = root->GetStackTopViewController();
    engine::Destroy(&select->gameObject());
    Frame();
    // Unlike a pop, no Pop or Uncover role starts and no fade runs, because the leaving object is
    // already gone. Blur, removal and focus are still reported, so the hooks stay paired.
    EXPECT_THAT(TakeJournal(), ElementsAre("Select blur", "Select remove", "Title focus"));
    EXPECT_THAT(Names(*root), ElementsAre("Title"));
    EXPECT_TRUE(Active(title)) << "the uncovered screen is shown again";
    EXPECT_TRUE(root->IsReadyTransition());
}

}  // namespace
}  // namespace Kesto::UI::Testing
