/*
 * Runs a stack of screens and changes it through one animated transition at a time. A push, pop or
 * swap edits viewStack at once, records the two sides in transDispView and transHideView and locks
 * input; UpdateTransition then plays both sides frame by frame until CompleteTransition removes or
 * hides the old screen and unlocks input. Requests made meanwhile wait in transCache, and
 * transInsert holds screens that a later pop brings in. Since callbacks can alter all this,
 * transitionSerial_ is raised whenever a transition starts or ends, so that a running step can
 * notice.
 */
#include "ui/screens/ViewControllerManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "ui/screens/ResourceManager.h"

namespace Kesto::UI {

namespace {

constexpr const char* kPushFailed =
    "PushChildViewController : failed newVC != null && null != (transDispView = "
    "newVC.GetComponent<ViewController>() as ViewController)";
constexpr const char* kSwapFailed =
    "SwapChildViewController : failed newVC != null && null != (transDispView = "
    "newVC.GetComponent<ViewController>() as ViewController)";
constexpr const char* kPopNotOnStack =
    "PopChildViewController : failed viewStack.Contains(popTatget)";
constexpr const char* kSwapNotOnStack =
    "SwapChildViewController : failed swapTatget == null || viewStack.Contains(swapTatget)";
constexpr const char* kInsertWithoutTemplate = "InsertChildViewController : failed prefab != null";

// Bounds the upward walk in SendChildResult, which would never end if two managers named each
// other.
constexpr int kMaxManagerDepth = 64;

using TransitionType = ViewController::TransitionType;

}  // namespace

// The local static is built on first use, so it exists before the first manager registers. The
// transparent comparator lets a string_view be looked up without building a string.
std::map<std::string, ViewControllerManager*, std::less<>>& ViewControllerManager::namedManager() {
    static std::map<std::string, ViewControllerManager*, std::less<>> registry;
    return registry;
}

ViewControllerManager::~ViewControllerManager() {
    // Screens freed after their manager must not reach back into it.
    for (ViewController* vc : viewStack) {
        if (vc != this) {
            vc->manager = nullptr;
        }
    }
    // A popped or swapped-out screen has already left viewStack but still points here until its
    // transition completes, so the loop above misses it.
    for (ViewController* vc : {transDispView, transHideView}) {
        if (vc != nullptr && vc != this) {
            vc->manager = nullptr;
        }
    }
    // A manager that goes in the middle of a transition would otherwise keep
    // the whole application's input switched off.
    if (!IsReadyTransition()) {
        EndTrans();
    }
    Unregister();
}

// ---- lifecycle ----

void ViewControllerManager::Awake() {
    Register();
}

void ViewControllerManager::OnDestroy() {
    // The name goes first, so listeners told of the removal by the base call no longer find this
    // manager through it.
    Unregister();
    ViewController::OnDestroy();
}

void ViewControllerManager::Update() {
    UpdateTransition();
}

// ---- registry ----

void ViewControllerManager::Register() {
    if (managerName.empty()) {
        return;
    }
    auto& registry = namedManager();
    auto it = registry.find(managerName);
    // A conflict is only logged and the newer manager takes the name. The older one's Unregister
    // later finds an entry that is not its own and leaves it.
    if (it != registry.end() && it->second != this) {
        engine::Log::Error("Manager name conflict!! : " + managerName);
    }
    registry[managerName] = this;
}

void ViewControllerManager::Unregister() {
    if (managerName.empty()) {
        return;
    }
    auto& registry = namedManager();
    auto it = registry.find(managerName);
    if (it != registry.end() && it->second == this) {
        registry.erase(it);
    }
}

void ViewControllerManager::SetManagerName(std::string name) {
    // Only our own entry goes: a newer manager that took the old name keeps it.
    Unregister();
    // Changed only after Unregister, which looks the old entry up by the current name.
    managerName = std::move(name);
    Register();
}

ViewControllerManager* ViewControllerManager::GetViewControllerManagerWithName(
    std::string_view name) {
    auto& registry = namedManager();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

// ---- input lock ----

void ViewControllerManager::StartTrans() {
    if (transitionCounter == 0) {
        if (engine::EventSystem* es = engine::EventSystem::current()) {
            // Remembered so that the system switched off here is the one switched on again,
            // whatever current() returns by then.
            crntEventSystem = es;
            es->SetEnabled(false);
        }
    }
    ++transitionCounter;
}

void ViewControllerManager::EndTrans() {
    // Locks nest: with two open, the first call takes the counter from 2 to 1 and input stays off,
    // the second reaches 0 and turns it on.
    --transitionCounter;
    if (transitionCounter > 0) {
        return;
    }
    if (engine::EventSystem* es = crntEventSystem.get()) {
        es->SetEnabled(true);
    }
    crntEventSystem = nullptr;
    // An EndTrans that follows a forced unlock takes the counter from 0 to -1; without this reset
    // the next StartTrans would not see 0 and would leave input on.
    transitionCounter = 0;
}

// Drops every open lock at once instead of one level, so input comes back even if the counter
// stood at 3.
void ViewControllerManager::ForceTransitionInputUnlock() {
    if (engine::EventSystem* es = crntEventSystem.get()) {
        es->SetEnabled(true);
    }
    crntEventSystem = nullptr;
    transitionCounter = 0;
}

// ---- templates and screens ----

ViewTemplate ViewControllerManager::LoadViewControllerPrefab(std::string_view prefabpath) {
    std::string path(prefabpath);
    // A bare name such as "Main" gets DefaultPrefabPath in front; "Shop/Main" is used as given.
    if (path.find('/') == std::string::npos) {
        path = DefaultPrefabPath + path;
    }
    ResourceManager::LoadImmediate<engine::Template>(path);
    ViewTemplate prefab;
    if (ResourceManager::IsDone(path)) {
        // An asset of another type casts to null and ends as a load error below.
        prefab = std::dynamic_pointer_cast<engine::Template>(ResourceManager::GetAsset(path));
    }
    // The shared pointer keeps the template alive past this call, and the load is paired with an
    // unload on failure too.
    ResourceManager::Unload(path);
    if (!prefab) {
        engine::Log::Error("Load Error!!:" + path);
    }
    return prefab;
}

ViewController* ViewControllerManager::CreateViewController(const ViewTemplate& prefab,
                                                            const ViewArgs& args) {
    if (!prefab) {
        return nullptr;
    }
    engine::GameObject* go = prefab->Instantiate(nullptr);
    if (go == nullptr) {
        return nullptr;
    }
    auto* vc = go->GetComponent<ViewController>();
    if (vc == nullptr) {
        // Not a screen: take the stray object out of the scene again.
        go->SetActive(false);
        engine::Destroy(go);
        return nullptr;
    }
    // FindViewController looks screens up by this name. A template without a name lends that of
    // its root object.
    go->SetName(prefab->name().empty() ? prefab->rootName() : prefab->name());
    vc->SetArgs(args);
    // Applied before the caller asks isFull(), which decides whether a full screen below gets
    // covered.
    ViewStyleOverride(args, vc->viewStyle);
    return vc;
}

// Must run before InsertViewStack, because it places the screen just above viewStack.back(), which
// would otherwise be the new screen itself. With the top screen at sibling index 4 the new one
// goes to 5; on an empty stack it goes to firstSiblingIndex. A screen that is already a child here
// keeps its place.
bool ViewControllerManager::InsertTransform(engine::GameObject& vcgo) {
    engine::Transform& own = transform();
    if (vcgo.transform().parent() == &own) {
        return false;
    }
    const bool empty = viewStack.empty();
    const int topIndex = empty ? -1 : viewStack.back()->transform().GetSiblingIndex();
    vcgo.transform().SetParent(&own, false);
    vcgo.transform().SetSiblingIndex(empty ? firstSiblingIndex : topIndex + 1);
    return true;
}

bool ViewControllerManager::InsertViewStack(ViewController* vc) {
    // Refusing duplicates keeps each screen to one entry, which the searches and erasures by
    // pointer count on.
    if (GetStackIndex(vc) >= 0) {
        return false;
    }
    // Manager and stack entry are set before any notice goes out, so a listener finds the screen
    // in place. The screen hears of it first, then the root spreads the news through the tree.
    vc->manager = this;
    viewStack.push_back(vc);
    vc->NotificationStackEntry();
    if (ViewControllerManager* root = GetRootManager()) {
        root->SendNotificationStack(this, vc, true);
    }
    return true;
}

void ViewControllerManager::CleanupViewController(ViewController* vc) {
    // A screen without a manager has been cleaned up before, so a second call does nothing.
    if (vc == nullptr || !vc->manager) {
        return;
    }
    if (ViewControllerManager* root = GetRootManager()) {
        root->SendNotificationStack(this, vc, false);
    }
    vc->NotificationStackRemove();
    // Cleared before the destruction, so that the screen's OnDestroy and destructor do not come
    // back here and remove it a second time.
    vc->manager = nullptr;
    engine::Destroy(&vc->gameObject());
}

void ViewControllerManager::SendNotificationStack(ViewControllerManager* vcm, ViewController* vc,
                                                  bool isEntry) {
    // Listeners may change stacks while they are told.
    std::vector<engine::Ref<ViewController>> screens(viewStack.begin(), viewStack.end());
    for (auto& screen : screens) {
        // A screen destroyed by an earlier listener gives null and is skipped; one that has merely
        // left the stack is still told.
        if (ViewController* s = screen.get()) {
            s->NotificationStack(vcm, vc, isEntry);
        }
    }
}

void ViewControllerManager::NotificationStack(ViewControllerManager* vcm, ViewController* vc,
                                              bool isEntry) {
    // A nested manager passes the notice on to its own screens, which is how one call on the root
    // reaches the whole tree.
    SendNotificationStack(vcm, vc, isEntry);
}

// Removes `count` screens starting at `index`, topmost first and without animation. The range is
// tested again in each round, since removal notices may have shortened the stack.
void ViewControllerManager::AbordStack(int index, int count) {
    for (int i = index + count - 1; i >= index; --i) {
        if (i < 0 || i >= GetStackCount()) {
            continue;
        }
        ViewController* vc = viewStack[i];
        CleanupViewController(vc);
        // The screen stays on the stack while its removal is announced, and listeners may shift or
        // drop the entry, so its place is looked up afresh.
        auto it = std::find(viewStack.begin(), viewStack.end(), vc);
        if (it != viewStack.end()) {
            viewStack.erase(it);
        }
    }
}

void ViewControllerManager::ForgetViewController(ViewController* vc) {
    auto it = std::find(viewStack.begin(), viewStack.end(), vc);
    if (it != viewStack.end()) {
        viewStack.erase(it);
    }
    // Read before the pointers are cleared, so the input lock is released only when this call is
    // what ends the transition. If the leaving screen vanishes while another is coming in, the
    // transition goes on with that one side.
    const bool inTransition = !IsReadyTransition();
    if (transDispView == vc) {
        transDispView = nullptr;
        // Nothing comes in any more, so the screen below is no longer covered.
        if (transHideType == TransitionType::Cover) {
            transHideView = nullptr;
        }
    }
    if (transHideView == vc) {
        transHideView = nullptr;
    }
    if (inTransition && IsReadyTransition()) {
        ClearTransitionFlags();
        ++transitionSerial_;
        EndTrans();
    }
}

void ViewControllerManager::LeaveStackDestroyed(ViewController* vc) {
    // A screen already on its way out is no longer on the stack and its removal was not announced
    // yet; the destructor's ForgetViewController then frees its side of the transition.
    if (GetStackIndex(vc) < 0) {
        return;
    }
    const bool hadFocus = GetFocusViewController(false) == vc;
    // A pushed screen that has not started to show was never told it gained the focus, so it is
    // not told of losing it.
    const bool shown = !(transDispView == vc && !transDispStart);
    if (hadFocus && shown) {
        vc->OnFocusChanged(false);
    }
    if (ViewControllerManager* root = GetRootManager()) {
        root->SendNotificationStack(this, vc, false);
    }
    vc->NotificationStackRemove();
    ForgetViewController(vc);
    vc->manager = nullptr;
    // When the whole tree goes, nobody is left to show.
    if (!hadFocus || gameObject().isDestroying()) {
        return;
    }
    // The screen below lost the focus when this one was pushed and gets it back here. With [A
    // full, B part, C full] and C destroyed, A and B become active again and A is told true.
    if (ViewController* below = GetFocusViewController(false); below != nullptr) {
        below->gameObject().SetActive(true);
        SetOverlaysAboveActive(below, true);
        below->OnFocusChanged(true);
    }
}

// ---- requests ----

void ViewControllerManager::PushChildViewController(std::string_view prefabPath,
                                                    const ViewArgs& args) {
    if (ViewTemplate prefab = LoadViewControllerPrefab(prefabPath)) {
        PushChildViewController(prefab, args);
    }
}

void ViewControllerManager::PushChildViewController(const ViewTemplate& prefab,
                                                    const ViewArgs& args) {
    if (!IsReadyTransition()) {
        // Only the template and arguments wait; the screen itself is created when
        // TakeQueuedRequest repeats the call.
        transCache.push_back({TransCache::Type::Push, prefab, nullptr, args, false});
        return;
    }
    ViewController* vc = CreateViewController(prefab, args);
    if (vc == nullptr) {
        engine::Log::Error(kPushFailed);
        return;
    }
    ++transitionSerial_;
    transDispView = vc;
    transDispType = TransitionType::Push;
    // Only a full screen covers anything, and what it covers is the nearest full screen from the
    // top. With [A full, B part] and a new full C, A takes the Cover role and B is hidden together
    // with it on completion. The search comes before InsertViewStack, as it would otherwise find
    // C.
    if (vc->isFull()) {
        for (auto it = viewStack.rbegin(); it != viewStack.rend(); ++it) {
            if ((*it)->isFull()) {
                transHideView = *it;
                transHideType = TransitionType::Cover;
                transHideView->OnFocusChanged(false);
                break;
            }
        }
    }
    InsertTransform(vc->gameObject());
    InsertViewStack(vc);
    // Stays inactive until the showing side starts in UpdateTransition.
    vc->gameObject().SetActive(false);
    StartTrans();
    // An empty entry at the front marks one level above the recorded inserts. From [X, Y] a push
    // makes [-, X, Y]; the pop of that screen takes the marker off, the next pop brings in Y and
    // the one after it X.
    if (!transInsert.empty()) {
        transInsert.emplace_front(nullptr, nullptr);
    }
}

void ViewControllerManager::PopChildViewController() {
    if (viewStack.empty()) {
        return;
    }
    PopChildViewController(viewStack.back());
}

void ViewControllerManager::PopChildViewController(ViewController* popTatget) {
    if (popTatget == nullptr || GetStackIndex(popTatget) < 0) {
        engine::Log::Error(kPopNotOnStack);
        return;
    }
    if (!IsReadyTransition()) {
        // If the target is destroyed while waiting, the repeated call gets null and ends in the
        // error above.
        transCache.push_back({TransCache::Type::Pop, nullptr, popTatget, nullptr, true});
        return;
    }
    // With no marker in front the inserts belong to this level, so the pop becomes a swap that
    // brings in the latest one. The roles remain Uncover and Pop, so it plays like an ordinary
    // return. The entry is taken off before SwapSteps, which may trim transInsert itself.
    if (!transInsert.empty() && transInsert.front().prefab) {
        TransInsert entry = transInsert.back();
        transInsert.pop_back();
        if (!SwapSteps(popTatget, entry.prefab, entry.args, TransitionType::Uncover,
                       TransitionType::Pop, kSwapFailed)) {
            // A failed request changes nothing, the recorded screen included.
            transInsert.push_back(std::move(entry));
        }
        return;
    }

    ViewController* target = popTatget;
    int a = GetStackIndex(target);
    const int f = GetStackIndex(GetFocusViewController(false));
    const int n = GetStackCount();
    if (a < f) {
        // Below the focus screen: everything in between vanishes at once and
        // only the focus screen animates its departure.
        if (f < n - 1) {
            // For [A full, B part, C full, D part] and a pop of B, a = 1, f = 2 and n = 4: D goes
            // here, B goes in the second call, and C is the screen that leaves, uncovering A.
            AbordStack(f + 1, n - 1 - f);
        }
        target = viewStack[f];
        AbordStack(a, f - a);
    } else if (a < n - 1) {
        AbordStack(a + 1, n - 1 - a);
    }
    // Looked up again because removals below the target shift it; C in the example moves from
    // index 2 to 1.
    a = GetStackIndex(target);
    if (a < 0) {
        // A removal notice took the target off the stack meanwhile.
        return;
    }

    ++transitionSerial_;
    // A Part screen hid nothing, so popping it leaves transDispView null and only the hiding side
    // runs.
    if (target->isFull()) {
        for (int i = a - 1; i >= 0; --i) {
            if (viewStack[i]->isFull()) {
                transDispView = viewStack[i];
                transDispType = TransitionType::Uncover;
                break;
            }
        }
    }
    transHideType = TransitionType::Pop;
    transHideView = target;
    if (target->isFull()) {
        target->OnFocusChanged(false);
    }
    // Off the stack now, though its animation is still to come, so queries and listeners already
    // see the new order. transHideView holds the screen until CompleteTransition.
    auto it = std::find(viewStack.begin(), viewStack.end(), target);
    if (it != viewStack.end()) {
        viewStack.erase(it);
    }
    StartTrans();
    // One level ends, so one marker goes; a front entry with a template was dealt with above.
    if (!transInsert.empty()) {
        transInsert.pop_front();
    }
}

void ViewControllerManager::SwapChildViewController(ViewController* swapTatget,
                                                    std::string_view prefabPath,
                                                    const ViewArgs& args) {
    // Tested before loading, so a wrong target costs no template load.
    if (swapTatget != nullptr && GetStackIndex(swapTatget) < 0) {
        engine::Log::Error(kSwapNotOnStack);
        return;
    }
    if (ViewTemplate prefab = LoadViewControllerPrefab(prefabPath)) {
        SwapChildViewController(swapTatget, prefab, args);
    }
}

void ViewControllerManager::SwapChildViewController(ViewController* swapTatget,
                                                    const ViewTemplate& prefab,
                                                    const ViewArgs& args) {
    if (swapTatget != nullptr && GetStackIndex(swapTatget) < 0) {
        engine::Log::Error(kSwapNotOnStack);
        return;
    }
    if (!IsReadyTransition()) {
        // The last field tells a swap asked for without a target from one whose target was
        // destroyed while waiting. Without it the second would be repeated as a plain addition to
        // the stack.
        transCache.push_back(
            {TransCache::Type::Swap, prefab, swapTatget, args, swapTatget != nullptr});
        return;
    }
    SwapSteps(swapTatget, prefab, args, TransitionType::SwapIn, TransitionType::SwapOut,
              kSwapFailed);
}

bool ViewControllerManager::SwapSteps(ViewController* swapTatget, const ViewTemplate& prefab,
                                      const ViewArgs& args, TransitionType dispType,
                                      TransitionType hideType, const char* failure) {
    // The only step that can fail comes before any state is changed, so a false result leaves
    // stack and inserts as they were.
    ViewController* vc = CreateViewController(prefab, args);
    if (vc == nullptr) {
        engine::Log::Error(failure);
        return false;
    }
    ++transitionSerial_;
    transDispView = vc;
    transDispType = dispType;

    ViewController* target = swapTatget;
    if (target != nullptr) {
        const int t = GetStackIndex(target);
        const int top = GetStackCount() - 1;
        if (t < top) {
            // The levels above the target vanish with it, and so do as many entries at the front
            // of transInsert. A target at index 1 under a top at 3 gives k = 2, turning [-, -, X]
            // into [X]; a shorter list is emptied.
            const size_t k = static_cast<size_t>(top - t);
            if (transInsert.size() < k) {
                transInsert.clear();
            } else {
                transInsert.erase(transInsert.begin(), transInsert.begin() + k);
            }
            // The focus screen is what leaves; without any full screen the
            // target itself stays the one that is swapped.
            if (ViewController* focus = GetFocusViewController(false)) {
                target = focus;
            }
            const int f = GetStackIndex(target);
            if (f < GetStackCount() - 1) {
                AbordStack(f + 1, GetStackCount() - 1 - f);
            }
            // For [A full, B part, C full] and a swap of A, t = 0 and f = 2: A and B vanish at
            // once and C plays the departure.
            if (t < f) {
                AbordStack(t, f - t);
            }
        }
        // Removal notices may have taken the target away; the new screen then comes in with
        // nothing leaving.
        if (GetStackIndex(target) >= 0) {
            transHideType = hideType;
            transHideView = target;
            if (target->isFull()) {
                target->OnFocusChanged(false);
            }
            auto it = std::find(viewStack.begin(), viewStack.end(), target);
            if (it != viewStack.end()) {
                viewStack.erase(it);
            }
        }
    }
    // The old screen is off the stack by now, so the position is measured from the screen that
    // remains below it.
    InsertTransform(vc->gameObject());
    InsertViewStack(vc);
    vc->gameObject().SetActive(false);
    StartTrans();
    return true;
}

void ViewControllerManager::SwapTopChildViewController(std::string_view prefabPath,
                                                       const ViewArgs& args) {
    // On an empty stack the target is null, and the new screen simply comes in.
    SwapChildViewController(GetStackTopViewController(), prefabPath, args);
}

void ViewControllerManager::SwapTopChildViewController(const ViewTemplate& prefab,
                                                       const ViewArgs& args) {
    SwapChildViewController(GetStackTopViewController(), prefab, args);
}

void ViewControllerManager::SwapBottomChildViewController(std::string_view prefabPath,
                                                          const ViewArgs& args) {
    // The target is at index 0, so the whole old stack goes and the new screen starts a fresh one.
    SwapChildViewController(GetStackBottomViewController(), prefabPath, args);
}

void ViewControllerManager::SwapBottomChildViewController(const ViewTemplate& prefab,
                                                          const ViewArgs& args) {
    SwapChildViewController(GetStackBottomViewController(), prefab, args);
}

void ViewControllerManager::InsertChildViewController(std::string_view prefabPath,
                                                      const ViewArgs& args) {
    if (ViewTemplate prefab = LoadViewControllerPrefab(prefabPath)) {
        InsertChildViewController(prefab, args);
    }
}

void ViewControllerManager::InsertChildViewController(const ViewTemplate& prefab,
                                                      const ViewArgs& args) {
    // An entry without template would read as a level marker and shift the
    // levels of every real entry.
    if (!prefab) {
        engine::Log::Error(kInsertWithoutTemplate);
        return;
    }
    if (!IsReadyTransition()) {
        transCache.push_back({TransCache::Type::Insert, prefab, nullptr, args, false});
        return;
    }
    // Nothing is created yet, and no transition starts; a pop at this level will do that, latest
    // insert first.
    transInsert.emplace_back(prefab, args);
}

void ViewControllerManager::ForceClearViewControllerStack() {
    if (viewStack.empty() && IsReadyTransition()) {
        return;
    }
    // Raised first, so an UpdateTransition that led here through a callback stops when control
    // returns to it. Waiting requests and recorded inserts are not touched by the clear.
    ++transitionSerial_;
    AbordStack(0, GetStackCount());
    if (ViewController* vc = transDispView) {
        transDispView = nullptr;
        CleanupViewController(vc);
    }
    // A popped or swapped-out screen had left viewStack already, so AbordStack missed it and it is
    // removed here. A covered one was on the stack and has lost its manager, which turns this call
    // into a no-op.
    if (ViewController* vc = transHideView) {
        transHideView = nullptr;
        CleanupViewController(vc);
    }
    ClearTransitionFlags();
    ForceTransitionInputUnlock();
}

// ---- the transition ----

void ViewControllerManager::ClearTransitionFlags() {
    transDispStart = transHideStart = transDispEnd = transHideEnd = false;
}

void ViewControllerManager::SetOverlaysAboveActive(ViewController* vc, bool active) {
    const int index = GetStackIndex(vc);
    if (index < 0) {
        return;
    }
    // Stops at the next full screen, whose overlays are its own: in [A full, B part, C full, D
    // part] a call for A changes only B.
    for (int i = index + 1; i < GetStackCount() && !viewStack[i]->isFull(); ++i) {
        viewStack[i]->gameObject().SetActive(active);
    }
}

void ViewControllerManager::UpdateTransition() {
    if (transDispView != nullptr || transHideView != nullptr) {
        // Callbacks below may clear or finish the transition (a forced clear,
        // a destroyed screen); the step stops as soon as that happens.
        const uint64_t serial = transitionSerial_;
        auto gone = [&] { return serial != transitionSerial_; };
        // One full side is enough to ask for a fade; a change between Part screens goes without.
        const bool fade = (transDispView != nullptr && transDispView->isFull()) ||
                          (transHideView != nullptr && transHideView->isFull());
        auto waitingForFade = [&] {
            // These are the states in which the showing side has to hold back.
            FadeState s = GetFadeState();
            return s == FadeState::FadeOuting || s == FadeState::FadeOutRequired;
        };
        auto fadeOut = [&] { FadeOut(transHideView, transHideType, transDispView, transDispType); };
        auto fadeIn = [&] { FadeIn(transHideView, transHideType, transDispView, transDispType); };

        // Hiding side.
        if (transHideView == nullptr) {
            // With nothing leaving, as on the first push of a full screen, the fade-out must still
            // be started once; transHideStart serves as the once-only mark.
            if (!transHideStart) {
                transHideStart = true;
                if (fade) {
                    fadeOut();
                    if (gone()) {
                        return;
                    }
                }
            }
        } else if (!transHideEnd) {
            if (!transHideStart) {
                transHideStart = true;
                transitionAction.Invoke(transHideType, transHideView);
                if (gone()) {
                    return;
                }
                // The listener may have destroyed the screen. If the other side is still there,
                // ForgetViewController only nulls the pointer and leaves the serial alone, so
                // gone() does not show it and the pointer needs its own test here and below.
                if (transHideView != nullptr) {
                    transHideView->TransitionStart(transHideType);
                    if (gone()) {
                        return;
                    }
                }
                if (fade) {
                    fadeOut();
                    if (gone()) {
                        return;
                    }
                }
            }
            if (transHideView != nullptr) {
                // Polled in the starting frame too, so a screen without animation finishes at once
                // and the showing side can start in the same Update.
                transHideEnd = transHideView->TransitionUpdate(transHideType);
                if (gone()) {
                    return;
                }
            }
        }

        // Showing side.
        if (transDispView == nullptr) {
            if (!transDispStart) {
                if (!fade) {
                    transDispStart = true;
                } else if (!waitingForFade()) {
                    transDispStart = true;
                    // Nothing comes in, but the fade-out started by the hiding side still has to
                    // be undone.
                    fadeIn();
                    if (gone()) {
                        return;
                    }
                }
            }
        } else if (!transDispEnd) {
            if (transDispView->Progress() < 1.0f) {
                // While the new screen is not ready it is only kept moving; the hiding side above
                // goes on regardless.
                transDispView->ProgressUpdate();
                if (gone()) {
                    return;
                }
            } else if (transDispStart ||
                       ((!fade || !waitingForFade()) && (transHideView == nullptr || transHideEnd ||
                                                         transHideView->parallelTransition))) {
                // Entered once the screen is ready, the fade no longer holds it back, and the
                // leaving screen is gone, finished or allows overlap. After that transDispStart
                // alone keeps the polling going.
                if (!transDispStart) {
                    transDispStart = true;
                    transitionAction.Invoke(transDispType, transDispView);
                    if (gone() || transDispView == nullptr) {
                        return;
                    }
                    if (transDispView->isFull()) {
                        transDispView->OnFocusChanged(true);
                        if (gone() || transDispView == nullptr) {
                            return;
                        }
                    }
                    transDispView->TransitionStart(transDispType);
                    if (gone() || transDispView == nullptr) {
                        return;
                    }
                    // Comes after TransitionStart, so a start that sets an opening pose on an
                    // inactive screen does so before it is first shown.
                    transDispView->gameObject().SetActive(true);
                    if (gone() || transDispView == nullptr) {
                        return;
                    }
                    // Completing a Cover switched the overlays off with their screen, so returning
                    // to it brings them back.
                    if (transDispType == TransitionType::Uncover) {
                        SetOverlaysAboveActive(transDispView, true);
                        if (gone() || transDispView == nullptr) {
                            return;
                        }
                    }
                    if (fade) {
                        fadeIn();
                        if (gone() || transDispView == nullptr) {
                            return;
                        }
                    }
                }
                transDispEnd = transDispView->TransitionUpdate(transDispType);
                if (gone()) {
                    return;
                }
            }
        }

        // Completion.
        const bool shown = transDispEnd && (transHideView == nullptr || transHideEnd);
        // With nothing coming in, completion also waits for the fade to reach None, which keeps
        // input locked until then; the other case does not wait for the fade-in.
        const bool hiddenOnly = transDispView == nullptr && transHideEnd &&
                                (!fade || GetFadeState() == FadeState::None);
        if (shown || hiddenOnly) {
            CompleteTransition();
        }
    }
    // Also runs in the frame that completed a transition, so the next request starts without an
    // idle frame. One request is taken per call.
    TakeQueuedRequest();
}

void ViewControllerManager::CompleteTransition() {
    const uint64_t serial = transitionSerial_;
    if (ViewController* hide = transHideView) {
        switch (transHideType) {
            case TransitionType::Pop:
            case TransitionType::SwapOut:
                CleanupViewController(hide);
                break;
            case TransitionType::Cover:
                hide->gameObject().SetActive(false);
                SetOverlaysAboveActive(hide, false);
                break;
            default:
                break;
        }
        // A callback has already ended this transition; going on would release the input lock
        // twice and could wipe the pointers of a new one.
        if (serial != transitionSerial_) {
            return;
        }
    }
    transHideView = nullptr;
    transDispView = nullptr;
    ClearTransitionFlags();
    ++transitionSerial_;
    EndTrans();
}

void ViewControllerManager::TakeQueuedRequest() {
    if (!IsReadyTransition() || transCache.empty()) {
        return;
    }
    // Taken out before it runs, so the queue is in order if the call leads to further requests.
    TransCache request = std::move(transCache.front());
    transCache.pop_front();
    switch (request.type) {
        case TransCache::Type::Pop:
            PopChildViewController(request.target.get());
            break;
        case TransCache::Type::Push:
            PushChildViewController(request.prefab, request.args);
            break;
        case TransCache::Type::Swap:
            if (request.hadTarget && !request.target) {
                engine::Log::Error(kSwapNotOnStack);
                break;
            }
            SwapChildViewController(request.target.get(), request.prefab, request.args);
            break;
        case TransCache::Type::Insert:
            InsertChildViewController(request.prefab, request.args);
            break;
    }
}

// ---- queries ----

ViewController* ViewControllerManager::GetFocusViewController(bool includeInactive) const {
    for (auto it = viewStack.rbegin(); it != viewStack.rend(); ++it) {
        ViewController* vc = *it;
        if (includeInactive) {
            // With includeInactive the search enters nested managers. If [A full, manager] holds a
            // full dialog in that manager, the flag gives the dialog, and without it the answer is
            // A.
            if (auto* m = dynamic_cast<ViewControllerManager*>(vc)) {
                if (ViewController* inner = m->GetFocusViewController(true)) {
                    return inner;
                }
            }
        }
        if (vc->isFull()) {
            return vc;
        }
    }
    return nullptr;
}

ViewController* ViewControllerManager::FindViewController(std::string_view name) const {
    // Searched from the bottom, so of two screens with the same name the lower one is found.
    for (ViewController* vc : viewStack) {
        if (vc->gameObject().name() == name) {
            return vc;
        }
    }
    return nullptr;
}

ViewController* ViewControllerManager::GetStackTopViewController() const {
    return viewStack.empty() ? nullptr : viewStack.back();
}

ViewController* ViewControllerManager::GetStackBottomViewController() const {
    return viewStack.empty() ? nullptr : viewStack.front();
}

ViewController* ViewControllerManager::GetStackViewController(int index) const {
    if (index < 0 || index >= GetStackCount()) {
        return nullptr;
    }
    return viewStack[static_cast<size_t>(index)];
}

int32_t ViewControllerManager::GetStackIndex(const ViewController* vc) const {
    if (vc == nullptr) {
        // Callers use -1 for "no full screen" by passing the result of GetFocusViewController
        // straight in.
        return -1;
    }
    auto it = std::find(viewStack.begin(), viewStack.end(), vc);
    return it == viewStack.end() ? -1 : static_cast<int32_t>(it - viewStack.begin());
}

// ---- back and results ----

bool ViewControllerManager::OnBack() {
    // A press during a transition is neither handled nor queued.
    if (!IsReadyTransition()) {
        return false;
    }
    std::vector<engine::Ref<ViewController>> screens(viewStack.begin(), viewStack.end());
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        ViewController* vc = it->get();
        // An earlier screen's handler may have removed others, so only those still on the stack
        // are asked.
        if (vc != nullptr && GetStackIndex(vc) >= 0 && vc->OnBack()) {
            return true;
        }
    }
    // No screen took the press, so the manager behaves as a screen itself and asks to be popped
    // from the stack that holds it.
    if (acceptBack) {
        PopViewController();
        return true;
    }
    return false;
}

bool ViewControllerManager::OnResult(ViewController* from, const ViewArgs& value) {
    // Topmost first, until one takes the result. Nested managers search their own stacks through
    // this same method.
    std::vector<engine::Ref<ViewController>> screens(viewStack.begin(), viewStack.end());
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        ViewController* vc = it->get();
        if (vc != nullptr && vc->OnResult(from, value)) {
            return true;
        }
    }
    return false;
}

ViewController* ViewControllerManager::SendChildResult(ViewController* child, ViewController* from,
                                                       const ViewArgs& value) {
    ViewControllerManager* m = this;
    for (int depth = 0; m != nullptr && depth < kMaxManagerDepth; ++depth) {
        const int index = m->GetStackIndex(child);
        // The screens below the sender come first, nearest one first. Index 0 has none below, and
        // -1 means the sender is no longer on this stack.
        if (index > 0) {
            std::vector<engine::Ref<ViewController>> below(m->viewStack.begin(),
                                                           m->viewStack.begin() + index);
            for (auto it = below.rbegin(); it != below.rend(); ++it) {
                ViewController* vc = it->get();
                if (vc != nullptr && vc->OnResult(from, value)) {
                    return vc;
                }
            }
        }
        // Now the manager's whole stack is asked, the sender and the screens above it included. A
        // result taken this way is credited to the manager, not to the screen inside it.
        if (m->OnResult(from, value)) {
            return m;
        }
        ViewControllerManager* up = m->manager.get();
        if (up == nullptr || up == m) {
            return nullptr;
        }
        // One level up the manager stands in for the child, so the search goes on with the screens
        // below it, while `from` stays the real sender.
        child = m;
        m = up;
    }
    return nullptr;
}

// ---- adoption, listeners, fades ----

void ViewControllerManager::InstantiateSetup() {
    // Held as references because the notices sent while inserting may destroy a child that is
    // still to come.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::Transform* child : transform().children()) {
        children.emplace_back(&child->gameObject());
    }
    for (auto& child : children) {
        if (engine::GameObject* go = child.get()) {
            if (auto* vc = go->GetComponent<ViewController>()) {
                InsertViewStack(vc);
            }
        }
    }
    // A second pass, after every child has its manager set: nested managers need that link to
    // reach the root with their own notices.
    for (auto& child : children) {
        if (engine::GameObject* go = child.get()) {
            if (auto* m = go->GetComponent<ViewControllerManager>()) {
                m->InstantiateSetup();
            }
        }
    }
    if (!viewStack.empty()) {
        // Later screens pushed onto an empty stack take the place of the lowest adopted one; if a
        // background sits at index 0 and that screen at 1, this becomes 1.
        firstSiblingIndex = viewStack.front()->transform().GetSiblingIndex();
    }
}

ViewControllerManager::TransitionActionId ViewControllerManager::RegisterTransitionAction(
    TransitionAction::Listener listener) {
    return transitionAction.AddListener(std::move(listener));
}

void ViewControllerManager::UnregisterTransitionAction(TransitionActionId id) {
    transitionAction.RemoveListener(id);
}

void ViewControllerManager::FadeIn(ViewController*, TransitionType, ViewController*,
                                   TransitionType) {
    // Reaching None at once is what lets a pop with nothing to uncover complete.
    dummyFadeState = FadeState::None;
}

void ViewControllerManager::FadeOut(ViewController*, TransitionType, ViewController*,
                                    TransitionType) {
    // Goes straight to the finished state, so UpdateTransition does not wait with this default. A
    // class with a real fade has to replace FadeIn, FadeOut and GetFadeState together.
    dummyFadeState = FadeState::FadeOut;
}

ViewControllerManager::FadeState ViewControllerManager::GetFadeState() {
    return dummyFadeState;
}

void ViewControllerManager::ReadTemplateFields(ViewControllerManager& vcm, engine::FieldReader& f) {
    ViewController::ReadTemplateFields(vcm, f);
    // Only the field is set; the name enters the registry when Awake calls Register, so the
    // template has to be read before that.
    vcm.managerName = f.String("managerName", vcm.managerName);
    vcm.firstSiblingIndex = f.Int("firstSiblingIndex", vcm.firstSiblingIndex);
}

}  // namespace Kesto::UI
