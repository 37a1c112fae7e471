/*
 * Records what screens are told during a transition, and builds the engine and scene that each
 * test runs in. Probe screens and the probe root append lines to one shared journal, so the order
 * of events across several objects can be checked against a single list. SetUp registers the probe
 * types and empties the journal before it creates the engine and the root. Tests then step frames
 * by hand and read the journal, and TearDown destroys the engine before it checks that input is
 * unlocked.
 */
#include "ScreenTestSupport.h"

#include <functional>

#include "ui/tween/TweenTemplates.h"

namespace Kesto::UI::Testing {

// The list outlives a single test, which is why SetUp empties it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// The names stand in the order of the enum's values, so 2 gives "Cover"; a value outside 0 to 5
// gives "?" instead of reading past the array.
std::string RoleName(ViewController::TransitionType type) {
    static const char* const names[] = {"Push", "Pop", "Cover", "Uncover", "SwapIn", "SwapOut"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < 6 ? names[i] : "?";
}

void ProbeScreen::Note(const std::string& what) {
    Journal().push_back(name() + " " + what);
}

void ProbeScreen::NotificationStackEntry() {
    Note("entry");
}

void ProbeScreen::NotificationStackRemove() {
    Note("remove");
}

void ProbeScreen::NotificationStack(ViewControllerManager*, ViewController* vc, bool isEntry) {
    if (journalTree) {
        Note(std::string(isEntry ? "heard entry of " : "heard removal of ") + vc->name());
    }
}

void ProbeScreen::ProgressUpdate() {
    Note("progress");
    // May go below zero: Progress() treats zero and less alike as finished. Starting from 2, it
    // answers 0.5 until two calls have been made, then 1.
    --progressFrames;
}

void ProbeScreen::TransitionStart(TransitionType type) {
    // Noted before the base class acts, so this line precedes anything the base call causes to be
    // journalled.
    Note("start " + RoleName(type));
    TweenViewController::TransitionStart(type);
}

bool ProbeScreen::OnBack() {
    Note("back");
    return TweenViewController::OnBack();
}

bool ProbeScreen::OnResult(ViewController* from, const ViewArgs&) {
    Note("result from " + from->name());
    return takeResult;
}

void ProbeScreen::OnFocusChanged(bool setfocus) {
    Note(setfocus ? "focus" : "blur");
}

void ProbeScreen::ReadTemplateFields(ProbeScreen& vc, engine::FieldReader& f) {
    TweenViewController::ReadTemplateFields(vc, f);
    vc.progressFrames = f.Int("progressFrames", vc.progressFrames);
    vc.takeResult = f.Bool("takeResult", vc.takeResult);
    vc.journalTree = f.Bool("journalTree", vc.journalTree);
}

void ProbeRoot::FadeIn(ViewController* hideView, TransitionType hideTrans, ViewController* dispView,
                       TransitionType dispTrans) {
    Journal().push_back("root FadeIn");
    RootViewControllerManager::FadeIn(hideView, hideTrans, dispView, dispTrans);
}

void ProbeRoot::FadeOut(ViewController* hideView, TransitionType hideTrans,
                        ViewController* dispView, TransitionType dispTrans) {
    Journal().push_back("root FadeOut");
    RootViewControllerManager::FadeOut(hideView, hideTrans, dispView, dispTrans);
}

void RegisterProbeComponents() {
    // A static initialiser runs once per process, so the types are registered a single time
    // although SetUp runs for each test.
    static const bool done = [] {
        RegisterTweenTemplateTypes();
        RegisterScreenComponents();
        engine::TemplateRegistry::Register<ProbeScreen>(
            "ProbeScreen",
            [](ProbeScreen& c, engine::FieldReader& f) { ProbeScreen::ReadTemplateFields(c, f); });
        return true;
    }();
    (void)done;
}

void ScreenTest::SetUp() {
    RegisterProbeComponents();
    Journal().clear();
    ViewControllerManager::ForceTransitionInputUnlock();
    log = std::make_unique<engine::LogCapture>();
    engine::EngineOptions options;
    options.assetsRoot = KESTO_SOURCE_DIR "/tests/ui/screens/fixtures";
    options.settingsFile = ::testing::TempDir() + "screens-settings.db";
    engine = std::make_unique<engine::Engine>(options);
    eventSystem = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    auto* go = engine::GameObject::CreateUI("Root");
    root = go->AddComponent<ProbeRoot>();
    root->SetManagerName("root");
    // A root adopts the screens in its scene on its first frame; spending that frame here keeps it
    // out of the tests' own frame counts.
    Frame();
}

void ScreenTest::TearDown() {
    engine.reset();
    log.reset();
    EXPECT_EQ(ViewControllerManager::TransitionCounter(), 0) << "input left locked";
    // A failed expectation does not stop the function, so a lock left by one test is still cleared
    // before the next.
    ViewControllerManager::ForceTransitionInputUnlock();
}

int ScreenTest::FramesUntilReady(ViewControllerManager& m, int limit) {
    int frames = 0;
    // A ready manager may still have requests queued, so both must be settled. A result equal to
    // the limit can mean that it gave up.
    while ((!m.IsReadyTransition() || !m.pendingRequests().empty()) && frames < limit) {
        Frame();
        ++frames;
    }
    return frames;
}

std::vector<std::string> ScreenTest::Names(const ViewControllerManager& m) {
    std::vector<std::string> out;
    for (ViewController* vc : m.stack()) {
        out.push_back(vc->name());
    }
    return out;
}

std::vector<std::string> ScreenTest::TakeJournal() {
    // A moved-from vector has no guaranteed content, hence the explicit clear.
    std::vector<std::string> out = std::move(Journal());
    Journal().clear();
    return out;
}

int ScreenTest::SceneCount(const std::string& name) const {
    int count = 0;
    // A lambda cannot call itself by name, so it goes through a std::function. Objects at every
    // depth count, except those already being destroyed.
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
        if (t->gameObject().name() == name && !t->gameObject().isDestroying()) {
            ++count;
        }
        for (engine::Transform* child : t->children()) {
            walk(child);
        }
    };
    for (engine::Transform* t : engine->roots()) {
        walk(t);
    }
    return count;
}

}  // namespace Kesto::UI::Testing
