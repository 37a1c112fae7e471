#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/gui/EventSystem.h"
#include "ui/screens/ViewController.h"

namespace Kesto::UI {

// A screen stack. It owns the objects of the screens on its stack, runs at
// most one transition at a time, queues requests that arrive meanwhile and
// carries them out one per frame, in order. While any manager of the process
// runs a transition, UI input is off. A manager is itself a screen, so
// managers nest into a tree whose top is a manager that is its own manager.
class ViewControllerManager : public ViewController {
  public:
    enum class FadeState : int32_t {
        None = 0,             // no fade shown
        FadeOuting = 1,       // the cover is coming over the display
        FadeOutRequired = 2,  // waited on like FadeOuting; never set here
        FadeOut = 3,          // the display is fully covered
        FadeInning = 4,       // the cover is going away
    };

    // A request that arrived while a transition ran.
    struct TransCache {
        enum class Type : int32_t { Pop = 0, Push = 1, Swap = 2, Insert = 3 };
        Type type = Type::Push;
        ViewTemplate prefab;
        engine::Ref<ViewController> target;
        ViewArgs args;
        // A target was given; a swap whose target went away in the
        // meantime fails instead of turning into a plain push.
        bool hadTarget = false;
    };
    // A screen recorded to come in when the screen at its level is popped;
    // an entry without template is a level marker.
    struct TransInsert {
        TransInsert(ViewTemplate p, ViewArgs a) : prefab(std::move(p)), args(std::move(a)) {}
        ViewTemplate prefab;
        ViewArgs args;
    };

    using TransitionAction = engine::Event<TransitionType, ViewController*>;
    using TransitionActionId = TransitionAction::ListenerId;

    // Folder for template names without "/".
    static inline std::string DefaultPrefabPath = "Prefabs/Menu/";

    ~ViewControllerManager() override;

    // Position among the manager's children at which the first screen's
    // object goes.
    int32_t firstSiblingIndex = 0;

    // Requests. A template is a path or a loaded template; a path that
    // cannot be loaded is reported and the request does nothing.
    void PushChildViewController(std::string_view prefabPath, const ViewArgs& args = nullptr);
    void PushChildViewController(const ViewTemplate& prefab, const ViewArgs& args = nullptr);
    // Pops the top screen; nothing on an empty stack.
    void PopChildViewController();
    // Pops `popTatget` and every screen above it.
    void PopChildViewController(ViewController* popTatget);
    // Replaces `swapTatget` (null: only the new screen comes in).
    void SwapChildViewController(ViewController* swapTatget, std::string_view prefabPath,
                                 const ViewArgs& args);
    void SwapChildViewController(ViewController* swapTatget, const ViewTemplate& prefab,
                                 const ViewArgs& args);
    void SwapTopChildViewController(std::string_view prefabPath, const ViewArgs& args = nullptr);
    void SwapTopChildViewController(const ViewTemplate& prefab, const ViewArgs& args = nullptr);
    void SwapBottomChildViewController(std::string_view prefabPath, const ViewArgs& args = nullptr);
    void SwapBottomChildViewController(const ViewTemplate& prefab, const ViewArgs& args = nullptr);
    // Records a screen that comes in (as Uncover) when the screen at the
    // current top level is popped.
    void InsertChildViewController(std::string_view prefabPath, const ViewArgs& args);
    void InsertChildViewController(const ViewTemplate& prefab, const ViewArgs& args);
    // Destroys every screen and the running transition at once and switches
    // input back on. The queue and the insertions stay.
    void ForceClearViewControllerStack();

    bool IsReadyTransition() const { return !transDispView && !transHideView; }
    // The topmost full screen; with `includeInactive`, a nested manager is
    // asked first for its own.
    ViewController* GetFocusViewController(bool includeInactive) const;
    // First screen from the bottom whose object has this name.
    ViewController* FindViewController(std::string_view name) const;
    ViewController* GetStackTopViewController() const;
    ViewController* GetStackBottomViewController() const;
    ViewController* GetStackViewController(int index) const;
    int32_t GetStackCount() const { return static_cast<int32_t>(viewStack.size()); }
    int32_t GetStackIndex(const ViewController* vc) const;
    // Delivers a result from `from` (sent through `child`) to the screens
    // below `child`, then up the tree; the screen that took it, or null.
    ViewController* SendChildResult(ViewController* child, ViewController* from,
                                    const ViewArgs& value);
    // Adopts the screens already placed under this manager's object.
    void InstantiateSetup();

    TransitionActionId RegisterTransitionAction(TransitionAction::Listener listener);
    void UnregisterTransitionAction(TransitionActionId id);

    const std::string& ManagerName() const { return managerName; }
    void SetManagerName(std::string name);

    static ViewControllerManager* GetViewControllerManagerWithName(std::string_view name);
    static bool IsEventSystemEnabled() { return transitionCounter == 0; }
    static void ForceTransitionInputUnlock();
    // Number of transitions running in all managers.
    static int32_t TransitionCounter() { return transitionCounter; }

    // Fade hooks. The base only records a state, so a plain manager never
    // waits for a fade.
    virtual void FadeIn(ViewController* hideView, TransitionType hideTrans,
                        ViewController* dispView, TransitionType dispTrans);
    virtual void FadeOut(ViewController* hideView, TransitionType hideTrans,
                         ViewController* dispView, TransitionType dispTrans);
    virtual FadeState GetFadeState();
    // Places a new screen's object under this manager just above the top
    // screen's object; false when it is already a child.
    virtual bool InsertTransform(engine::GameObject& vcgo);

    void NotificationStack(ViewControllerManager* vcm, ViewController* vc, bool isEntry) override;
    bool OnBack() override;
    bool OnResult(ViewController* from, const ViewArgs& value) override;

    // Read-only views for tools and tests.
    const std::vector<ViewController*>& stack() const { return viewStack; }
    const std::deque<TransCache>& pendingRequests() const { return transCache; }
    const std::deque<TransInsert>& pendingInsertions() const { return transInsert; }
    ViewController* transitionShowView() const { return transDispView; }
    ViewController* transitionHideView() const { return transHideView; }
    TransitionType transitionShowType() const { return transDispType; }
    TransitionType transitionHideType() const { return transHideType; }

    // Template fields: those of ViewController, "managerName",
    // "firstSiblingIndex".
    static void ReadTemplateFields(ViewControllerManager& vcm, engine::FieldReader& f);

    // Loads a screen template by path ("Prefabs/Menu/" + name for names
    // without a folder); null (and an error line) when it cannot be loaded.
    static ViewTemplate LoadViewControllerPrefab(std::string_view prefabpath);

  protected:
    // Lifecycle hooks; subclasses extend them.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Runs the transition for this frame and takes up one queued request.
    void UpdateTransition();

    std::vector<ViewController*> viewStack;
    std::string managerName;

  private:
    friend class ViewController;

    ViewController* CreateViewController(const ViewTemplate& prefab, const ViewArgs& args);
    bool InsertViewStack(ViewController* vc);
    void CleanupViewController(ViewController* vc);
    void SendNotificationStack(ViewControllerManager* vcm, ViewController* vc, bool isEntry);
    void AbordStack(int index, int count);
    bool SwapSteps(ViewController* swapTatget, const ViewTemplate& prefab, const ViewArgs& args,
                   TransitionType dispType, TransitionType hideType, const char* failure);
    void SetOverlaysAboveActive(ViewController* vc, bool active);
    void CompleteTransition();
    void TakeQueuedRequest();
    void ClearTransitionFlags();
    void Register();
    void Unregister();
    // A screen of this manager is being freed without having been removed.
    void ForgetViewController(ViewController* vc);
    // A screen of this stack was destroyed by someone else: the tree hears
    // of its removal as of a pop, and the full screen it uncovers regains
    // the focus.
    void LeaveStackDestroyed(ViewController* vc);

    static void StartTrans();
    static void EndTrans();

    static inline int32_t transitionCounter = 0;
    static inline engine::Ref<engine::EventSystem> crntEventSystem;
    static std::map<std::string, ViewControllerManager*, std::less<>>& namedManager();

    TransitionAction transitionAction;
    TransitionType transDispType = TransitionType::Push;
    TransitionType transHideType = TransitionType::Pop;
    ViewController* transDispView = nullptr;
    ViewController* transHideView = nullptr;
    bool transDispStart = false;
    bool transHideStart = false;
    bool transDispEnd = false;
    bool transHideEnd = false;
    std::deque<TransCache> transCache;
    std::deque<TransInsert> transInsert;
    FadeState dummyFadeState = FadeState::None;
    // Changes whenever a transition begins or ends, so a step can tell that
    // a callback finished or cleared the transition under it.
    uint64_t transitionSerial_ = 0;
};

}  // namespace Kesto::UI
