#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/All.h"
#include "ui/screens/RootViewControllerManager.h"
#include "ui/screens/ScreenComponents.h"
#include "ui/screens/TweenViewController.h"
#include "ui/screens/ViewControllerManager.h"

namespace Kesto::UI::Testing {

// What the probes saw, in order: "<screen> <event>".
std::vector<std::string>& Journal();
std::string RoleName(ViewController::TransitionType type);

// A tween-driven screen that writes every hook call to the journal.
class ProbeScreen : public TweenViewController {
  public:
    // Progress() stays below 1 for this many ProgressUpdate calls.
    int progressFrames = 0;
    // What OnResult answers.
    bool takeResult = false;
    // Whether stack notices about other screens are journalled.
    bool journalTree = false;

    void NotificationStackEntry() override;
    void NotificationStackRemove() override;
    void NotificationStack(ViewControllerManager* vcm, ViewController* vc, bool isEntry) override;
    float Progress() override { return progressFrames > 0 ? 0.5f : 1.0f; }
    void ProgressUpdate() override;
    void TransitionStart(TransitionType type) override;
    bool OnBack() override;
    bool OnResult(ViewController* from, const ViewArgs& value) override;
    void OnFocusChanged(bool setfocus) override;

    static void ReadTemplateFields(ProbeScreen& vc, engine::FieldReader& f);

  private:
    void Note(const std::string& what);
};

// The root of the test scenes; journals its fade hooks.
class ProbeRoot : public RootViewControllerManager {
  public:
    void FadeIn(ViewController* hideView, TransitionType hideTrans, ViewController* dispView,
                TransitionType dispTrans) override;
    void FadeOut(ViewController* hideView, TransitionType hideTrans, ViewController* dispView,
                 TransitionType dispTrans) override;
};

void RegisterProbeComponents();

// A headless engine whose resources are the fixture templates, an event
// system, and a root manager named "root".
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void Frame(int count = 1) { engine->Tick(count, kFrame); }
    // Runs frames until `root` is ready (at most `limit`); the frames taken.
    int FramesUntilReady(ViewControllerManager& m, int limit = 600);
    // Names of the screen objects on a stack, bottom first.
    static std::vector<std::string> Names(const ViewControllerManager& m);
    static bool Active(ViewController* vc) { return vc->gameObject().activeSelf(); }
    // Journal lines, then clears it.
    static std::vector<std::string> TakeJournal();
    // Root objects of the scene with this name.
    int SceneCount(const std::string& name) const;

    static constexpr float kFrame = 1.0f / 60.0f;

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::LogCapture> log;
    engine::EventSystem* eventSystem = nullptr;
    ProbeRoot* root = nullptr;
};

}  // namespace Kesto::UI::Testing
