/*
 * Runs the life of a level: it builds the room, starts play, steps each frame and records the
 * result. SetupRoomAsync starts a routine that UpdateRoomAsync advances one step a call, while
 * SetupRoomAll does the same work in one go; both end in BuildRoom, which hands the table of
 * things to KeyLockStandby. GameStart must come after that and refuses a room with a roomFault.
 * While roomEnumerator is set, Update does not advance play, and the flags isExit, isPause,
 * isTimeOver and isDemo decide what moves afterwards.
 */
#include "game/GameScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ClearRecord.h"
#include "game/LevelResume.h"
#include "game/SparkleBurst.h"
#include "generator/Generater2.h"
#include "room/FocusableScript.h"
#include "room/HintTarget.h"
#include "room/ItemFrame.h"
#include "room/OpenableScript.h"
#include "room/OutsideView.h"
#include "room/RoomScript.h"
#include "services/AdCard.h"
#include "services/AdConfig.h"
#include "services/AdMobUtil.h"
#include "services/AudioScript.h"
#include "ui/screens/RootViewControllerManager.h"
#include "ui/screens/ViewControllerManager.h"

GameScript* GameScript::Instance = nullptr;

GameScript::GameScript() = default;
GameScript::~GameScript() = default;

namespace {

engine::Color WithAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

// Reads the stored record and returns a sanitized copy with at most a warning in the log; nothing
// is written back here.
std::string GameScript::LoadClearState() {
    const std::string stored = engine::Settings::GetString("Clear", "");
    std::string error;
    std::string record = ClearRecord::Sanitize(stored, LEVEL_MAX, &error);
    if (!error.empty()) {
        // The stored value stays as it is until a level is cleared again.
        engine::Log::Warning("settings \"Clear\": " + error + "; using \"" + record + "\"");
    }
    return record;
}

// Covers both an index past the end and an empty entry, so callers need not check the scene's
// colours.
engine::Color GameScript::ColorAt(size_t i) const {
    return i < colorSet.size() && colorSet[i] ? colorSet[i]->color
                                              : engine::Color{0.1f, 0.1f, 0.12f, 1};
}

// Registers this controller, then builds the slots and loads the stored progress. A scene without
// a frame prefab or content still gets its empty item lists, with null frames.
void GameScript::Awake() {
    Instance = this;
    RoomGame::SetCurrent(this);
    // The generator's lines join the game's log, once per frame.
    Generater2::SetLogSink([](const std::string& m) { engine::Log::Info(m); });
    if (itemFrameScroll) {
        itemFrameScroll->SetEnabled(false);
        itemFrameScroll->SetHorizontalNormalizedPosition(0);
    }
    if (itemFrameScrollbar) {
        itemFrameScrollbar->SetActive(false);
    }
    if (ItemFrameContent) {
        ItemFrameContent->SetSizeDelta({kSlotBarWidth, ItemFrameContent->sizeDelta().y});
    }
    for (int i = 0; i < FRAME_MAX; ++i) {
        items[static_cast<size_t>(i)].clear();
        ItemFrames[static_cast<size_t>(i)] = nullptr;
        if (!itemFramePrefab || !ItemFrameContent) {
            continue;
        }
        engine::GameObject* frame = itemFramePrefab->Instantiate(ItemFrameContent);
        if (!frame) {
            continue;
        }
        frame->SetName("ItemFrame" + std::to_string(i));
        if (auto* rt = frame->rectTransform()) {
            // Places the middle of each slot: 40 for slot 0, 120 for slot 1, 200 for slot 2. All
            // 24 are made although the bar's width of 640 shows eight.
            rt->SetAnchoredPosition({kSlotWidth / 2 + kSlotWidth * static_cast<float>(i), 0});
        }
        if (auto* img = frame->GetComponent<engine::Image>()) {
            img->color = ColorAt(0);
        }
        if (auto* slot = frame->GetComponentInChildren<ItemFrame>(true)) {
            slot->index = i;
        }
        ItemFrames[static_cast<size_t>(i)] = frame;
    }
    LayOutSlotBar();
    clearState = LoadClearState();
    engine::Log::Info("clearState:" + clearState);
    AdMobUtil::SetInterstitialAdUnitId(std::string(AdConfig::adMobInterId));
    AdMobUtil::SetRewardedAdUnitId(std::string(AdConfig::adMobRewardedId));
    LevelResume::Attach(*this);
}

// The two registrations are cleared only if they still point here, so a controller that has
// replaced this one keeps its own.
void GameScript::OnDestroy() {
    LevelResume::Detach(*this);
    if (Instance == this) {
        Instance = nullptr;
    }
    if (RoomGame::current() == this) {
        RoomGame::SetCurrent(nullptr);
    }
    Generater2::SetLogSink({});
    roomEnumerator.reset();
}

void GameScript::Start() {
    auto* root = Kesto::UI::ViewControllerManager::GetViewControllerManagerWithName("root");
    if (!root) {
        engine::Log::Error("GameScript: no screen manager named \"root\"");
        return;
    }
    // debugBoot wins over bootScreen, which is used just when debugBoot is off.
    std::string first = debugBoot ? "Menu/GameMenu" : "Menu/TitleMenu";
    if (!debugBoot && !bootScreen.empty()) {
        first = bootScreen;
    }
    if (auto* top = dynamic_cast<Kesto::UI::RootViewControllerManager*>(root)) {
        // Back presses are swallowed while an ad card shows, so the screen underneath does not
        // change.
        top->onBackEvent = [](Kesto::UI::ViewControllerManager* m) {
            if (!AdCard::Showing()) {
                m->OnBack();
            }
        };
    }
    root->PushChildViewController(first);
}

// The slot bar, resume step and fade run in every state; play, gem and demo wait until the room
// set-up is over. A gem on display comes before play, so neither the countdown nor the elapsed
// time advances while it is shown.
void GameScript::Update() {
    LayOutSlotBar();
    ShowViewedSlot();
    LevelResume::Step(*this);
    const float dt = engine::Time::deltaTime();
    StepFade(dt);
    if (roomEnumerator) {
        return;
    }
    if (focusGem) {
        TurnGem(dt);
    } else if (isPlaying()) {
        StepPlay(dt);
    } else if (isDemo && !isPause) {
        TurnDemoCamera(dt);
    }
}

// Moves the cover's colour towards fadeTo. The time left is clamped to zero, so the last step
// lands exactly on the target.
void GameScript::StepFade(float dt) {
    if (fadeTime <= 0) {
        return;
    }
    fadeTime -= dt;
    if (fadeTime <= 0) {
        fadeTime = 0;
        // A cover that has become transparent is switched off, while one that ends opaque stays
        // on.
        if (fadeTo.a == 0 && touchScreen) {
            touchScreen->SetEnabled(false);
        }
    }
    if (touchScreen) {
        // t is the share of time left, which is why fadeTo is the first argument: with 0.1 of 0.4
        // left, t is 0.25 and the colour is three quarters of the way to fadeTo.
        const float t = fadeTotal > 0 ? fadeTime / fadeTotal : 0;
        touchScreen->color = Lerp(fadeTo, fadeFrom, t);
    }
}

// A gem on display turns slowly unless it is dragged.
void GameScript::TurnGem(float dt) {
    if (!isDragging && itemBase) {
        const engine::Quaternion turn =
            engine::Math::AngleAxis(100.0f * dt, engine::Vector3{0, -1, 0});
        itemBase->transform().SetLocalRotation(turn * itemBase->transform().localRotation());
    }
}

// One frame of play. The camera moves before the markers are updated, so they are placed for the
// view of this frame and do not trail behind it.
void GameScript::StepPlay(float dt) {
    EndDanglingDrag();
    OpenableScript::AbortWhenStuck(safeCloseTime, dt);
    elpsedTime += dt;
    RunCountdown(dt);
    // The share of the way depends on the frame time: at 60 frames a second it is a quarter.
    StepCamera(dt * 15);
    for (const auto& [uid, marker] : hintTargets) {
        if (marker) {
            marker->UpdatePosition();
        }
    }
}

// The demo circles the room from outside.
void GameScript::TurnDemoCamera(float dt) {
    // A quarter of a radian a second makes a full circle in about 25 seconds.
    demoCameraRot += dt * 0.25f;
    if (engine::Camera* cam = engine::Camera::main()) {
        const float r = demoCameraRot;
        const engine::Rect view = cam->pixelRect();
        // Without a demoArea the room is fitted to the middle third of the view: for a height of
        // 900, from 300 to 600.
        FrameRoomFromOutside(*cam, {15 * std::sin(r), 10, 15 * std::cos(r)},
                             demoArea.value_or(engine::Rect{view.x, view.y + view.height / 3,
                                                            view.width, view.height / 3}));
        ShowRoomFromOutside(cam->transform().position());
    }
}

// ---- room set-up ----

void GameScript::SetupRoomClear() {
    LevelResume::LevelEnded(*this);
    SparkleBurst::ClearAll();
    timeText = nullptr;
    FocusableScript::Clear();
    OpenableScript::Clear();
    ClearHintTargets();
    HintTarget::defaultCamera = engine::Camera::main();
    HintTarget::uiCamera = uiCanvas ? uiCanvas->worldCamera : nullptr;
}

// Starts a set-up that the caller must drive with UpdateRoomAsync. An open item view is closed
// first, and the fade covers the change of rooms.
void GameScript::SetupRoomAsync() {
    if (focusItem >= 0) {
        setItemFocus(nullptr, false);
    }
    StartFade(ColorAt(3), 0.5f);
    roomEnumerator = SetupRoutine();
}

// Passes on the generator's progress. The room is built before the value 1 is yielded, so whoever
// sees 1 finds it standing. If the generator ends short of 1, this routine ends too, which
// UpdateRoomAsync takes as a failure.
ProgressRoutine GameScript::SetupRoutine() {
    SetupRoomClear();
    roomBuilder_ = std::make_unique<RoomScript>();
    ProgressRoutine gen = Generater2::MakeRoomDictionaryAsunc(gameLevel, genRoomSeed);
    while (gen.Next()) {
        const float p = gen.Value();
        Generater2::LogOut();
        if (p >= 1) {
            BuildRoom(Generater2::roomdic);
        }
        co_yield p;
    }
    Generater2::LogOut();
}

// Advances the set-up by one step and returns its progress, 1 also when none is running. An
// exception counts as an end without a room.
float GameScript::UpdateRoomAsync() {
    if (!roomEnumerator) {
        return 1;
    }
    bool more = false;
    try {
        more = roomEnumerator->Next();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("room set-up failed: ") + e.what());
        more = false;
    }
    if (!more) {
        // A failed set-up is started again at once and the caller sees 0, so progress can fall
        // back; setupFailures tells how many failed in a row.
        engine::Log::Error("room set-up ended without a room: " + Generater2::LastError());
        ++setupFailures;
        SetupRoomAsync();
        return 0;
    }
    const float p = roomEnumerator->Value();
    if (p >= 1) {
        roomEnumerator.reset();
        setupFailures = 0;
    }
    return p;
}

// Afterwards UpdateRoomAsync returns 1 although no room was finished, so a caller must stop
// polling once it aborts.
void GameScript::AbortRoomAsync() {
    roomEnumerator.reset();
}

// Builds a room before returning. debugThing takes precedence, then loadRoomPath, and with neither
// set the generator makes the room.
void GameScript::SetupRoomAll() {
    SetupRoomClear();
    roomBuilder_ = std::make_unique<RoomScript>();
    Kesto::Util::JsonNode dic;
    if (!debugThing.empty()) {
        dic = Generater2::MakeDebugRoomDictionary(debugThing, gameLevel, genRoomSeed);
    } else if (loadRoomPath.empty()) {
        dic = Generater2::MakeRoomDictionary(gameLevel, genRoomSeed);
    } else {
        std::string error;
        dic = RoomScript::LoadRoomDictionary(loadRoomPath, &error);
        if (!dic) {
            engine::Log::Error(error);
        }
    }
    Generater2::LogOut();
    if (!dic) {
        engine::Log::Error("no room to build: " +
                           (loadRoomPath.empty() ? Generater2::LastError() : loadRoomPath));
    }
    BuildRoom(dic);
    StepCamera(1);
}

// Works without a dictionary too: the table is then empty and roomFault is set, and KeyLockStandby
// still removes the previous room. A new room is created before the old root is destroyed.
void GameScript::BuildRoom(const Kesto::Util::JsonNode& dic) {
    if (dic && !roomBuilder_) {
        roomBuilder_ = std::make_unique<RoomScript>();
    }
    UidTable table = dic ? roomBuilder_->CreateRoom(dic) : UidTable{};
    roomFault = dic ? RoomScript::UnbuiltThings(dic, table) : "there is no room";
    if (!roomFault.empty()) {
        engine::Log::Error("the level cannot be won and does not start: " + roomFault);
    }
    KeyLockStandby(table);
}

// Resets the counters and flags for a level whose room is already built; with debugBoot it builds
// the room itself.
void GameScript::GameStart() {
    if (debugBoot) {
        SetupRoomAll();
    }
    if (!roomFault.empty()) {
        // Said when the room was built; the clock does not run for a room
        // that cannot be left.
        isPause = true;
        return;
    }
    roomEnumerator.reset();
    SetBgColor(ColorAt(3));
    ShowGameUI(true);
    StartFade({0, 0, 0, 0}, 0.4f);
    hintItem = 3;
    starNum = 3;
    isDemo = isExit = isTimeOver = isPause = false;
    ShowWholeRoom();
    // Level 1 gets 300, level 10 gets 354 and level 100 gets 894. Level 0 is free play and has no
    // time.
    time = maxTime = gameLevel >= 1 ? 6.0f * static_cast<float>(gameLevel) + 294.0f : 0.0f;
    elpsedTime = 0;
    safeCloseTime = 0;
    // Time bought in the level before (a continue paying out when it was
    // left or restarted) belongs to that level.
    addTime = 0;
    addTimeCount = 0;
    StepCamera(1);
    // Comes after the resets, so it meets the level in its starting state.
    LevelResume::LevelStarted(*this);
}

// Begins a fade, or with a time of zero sets the colour at once and stops a fade in progress. A
// target with zero alpha means fading out, whatever its other channels are.
void GameScript::StartFade(engine::Color fadeColor, float fadeTweenTime) {
    if (!touchScreen) {
        return;
    }
    if (fadeTweenTime != 0) {
        touchScreen->SetEnabled(true);
        // A fade starts from the colour now shown, or from a transparent background colour if the
        // cover is invisible. Fading out keeps that colour and lowers just its alpha, so it does
        // not darken on the way.
        fadeFrom = touchScreen->color.a != 0 ? touchScreen->color : WithAlpha(ColorAt(3), 0);
        fadeTo = fadeColor.a != 0 ? fadeColor : WithAlpha(fadeFrom, 0);
        fadeTotal = fadeTweenTime;
    } else {
        touchScreen->color = fadeColor;
        touchScreen->SetEnabled(fadeColor.a > 0);
    }
    fadeTime = fadeTweenTime;
}

void GameScript::SetBgColor(engine::Color col) {
    if (engine::Camera* cam = engine::Camera::main()) {
        cam->backgroundColor = col;
    }
    for (engine::Image* p : panels) {
        if (p) {
            p->color = col;
        }
    }
}

void GameScript::ShowGameUI(bool show) {
    if (frameShadow) {
        frameShadow->gameObject().SetActive(show);
    }
    if (ItemFrameContent) {
        ItemFrameContent->gameObject().SetActive(show);
    }
    if (itemFrameScroll) {
        itemFrameScroll->gameObject().SetActive(show);
    }
    // While the slot bar shows, the room is drawn above it, not under it.
    if (engine::Transform* view = uiScreen ? uiScreen->transform().Find("RoomView") : nullptr) {
        view->gameObject().SetActive(show);
    }
}

// Uses the room already there, or builds one for level 0 if none was ever handed over. isDemo
// makes isPlaying false, which stops the countdown.
void GameScript::StartDemoScene() {
    if (!keylockarr) {
        gameLevel = 0;
        SetupRoomAll();
    }
    OpenableScript::CloseExceptFocusable(nullptr);
    SetBgColor(ColorAt(3));
    ShowGameUI(false);
    isDemo = true;
    isPause = false;
}

void GameScript::ShowDemoBehindMenu() {
    if (GameScript* game = Instance) {
        // The demo comes first, as it may have to build a room, and the cover should lift when
        // that room exists.
        game->StartDemoScene();
        game->StartFade(engine::Color{0, 0, 0, 0}, 0.2f);
    }
}

void GameScript::StartOver() {
    LevelResume::LevelEnded(*this);
    StartFade({1, 1, 1, 1}, 2);
    ShowGameUI(false);
    // ShowGameUI has just hidden the frame shadow with the rest, so it is switched on again here
    // and the order matters.
    if (frameShadow) {
        frameShadow->gameObject().SetActive(true);
    }
}

int GameScript::GetLevelStars(int level) const {
    return ClearRecord::GetLevelStars(clearState, level);
}

// Levels count from zero here: GameEvent passes gameLevel - 1, so level 100 is index 99, the last
// one accepted. The settings are written only when ClearRecord returns true.
void GameScript::SetLevelStars(int level, int star) {
    if (level >= LEVEL_MAX) {
        return;
    }
    if (ClearRecord::SetLevelStars(clearState, level, star)) {
        engine::Settings::SetString("Clear", clearState);
    }
}

// ---- events ----

void GameScript::GameEvent(engine::GameObject* gobj, const std::string& eventtype) {
    engine::Log::Info("EVENT:" + eventtype);
    if (eventtype == "Exit") {
        // A second exit event must not store the stars or end the level again.
        if (isExit) {
            return;
        }
        if (gameLevel > 0) {
            SetLevelStars(gameLevel - 1, GetStarCount());
        }
        isExit = true;
        LevelResume::LevelEnded(*this);
    } else if (eventtype == "Dynamite" && gobj) {
        // Free play has no countdown, so the object is hidden; otherwise its text is kept as the
        // one for the clock.
        if (gameLevel <= 0) {
            gobj->SetActive(false);
        } else {
            timeText = gobj->GetComponentInChildren<engine::Text>();
        }
    }
}

// Goes back first, then focuses the view that holds the clock text and jumps the camera there
// instead of gliding.
void GameScript::FocusDynamite() {
    OnBack();
    if (timeText) {
        if (auto* f = timeText->gameObject().GetComponentInParent<FocusableScript>()) {
            f->SetFocus();
        }
        StepCamera(1);
    }
}

// Erasing the entry makes the uid count as unmarked for OnHint and keeps StepPlay from updating a
// destroyed marker. An unknown uid is ignored.
void GameScript::DestroyHintTarget(int32_t uid) {
    auto it = hintTargets.find(uid);
    if (it == hintTargets.end()) {
        return;
    }
    if (it->second) {
        engine::Destroy(&it->second->gameObject());
    }
    hintTargets.erase(it);
}

void GameScript::ClearHintTargets() {
    for (auto& [uid, target] : hintTargets) {
        if (target) {
            engine::Destroy(&target->gameObject());
        }
    }
    hintTargets.clear();
}
