#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/All.h"
#include "generator/ProgressRoutine.h"
#include "json/JsonValue.h"
#include "room/RoomGame.h"
#include "ui/widgets/Bindings.h"

class GetableScript;
class HintTarget;
class RoomScript;
class ThingScript;

// The game controller: level lifecycle and countdown, stars and the stored
// clear record, the inventory and item views, the lock-key progression and
// hints, gestures and navigation. One per game scene, reached through
// Instance.
class GameScript : public engine::Behaviour, public RoomGame {
  public:
    enum class KeyLockStates : int32_t { Key = 0, Lock = 1, Done = 2, Unlock = 3 };
    using UidTable = std::map<int32_t, ThingScript*>;

    static GameScript* Instance;
    static constexpr int LEVEL_MAX = 100;
    static constexpr int FRAME_DISP_MAX = 8;
    static constexpr int FRAME_MAX = 24;
    // The slot bar's layout, in canvas units: slots side by side, the bar as
    // wide as the slots it shows at once.
    static constexpr float kSlotWidth = 80;
    static constexpr float kSlotBarWidth = kSlotWidth * FRAME_DISP_MAX;
    // On a landscape screen the slot bar stands in a column down the right
    // side that holds every control over there: the hint and time buttons
    // at its head, the slots (bigger than along the bottom), and at its
    // foot the turn arrows or the back button, so that none of them covers
    // furniture at the room's edges.
    static constexpr float kSideBarWidth = 164;
    static constexpr float kSideBarTop = 236;
    static constexpr float kSideBarFoot = 132;
    static constexpr float kSideSlotPitch = 96;
    // Heights of the column's buttons' middles: the hint and time buttons
    // below its top, the arrows and the back button above its bottom.
    static constexpr float kSideHintY = 70;
    static constexpr float kSideTimeY = 174;
    static constexpr float kSideFootY = 66;
    // Free play has no time button: the column's slots start below the hint
    // button and share out the height the time button leaves.
    static constexpr float kSideTimeRow = kSideTimeY - kSideHintY;
    static constexpr float kFreeSideSlotPitch = kSideSlotPitch + kSideTimeRow / FRAME_DISP_MAX;
    // The bar's height along the bottom of a portrait screen.
    static constexpr float kBottomBarHeight = 150;

    // Developer switches and scene settings.
    bool debugBoot = false;
    std::string loadRoomPath;
    std::string debugThing;
    int genRoomSeed = -1;
    int gameLevel = 10;
    int hintItem = 3;
    int timeItem = 3;
    // The first screen when not the title (a level started from the command
    // line); empty = the title, or the gameplay screen with debugBoot.
    std::string bootScreen;

    // Scene references.
    engine::GameObject* defaultCanvas = nullptr;
    engine::Canvas* uiCanvas = nullptr;
    engine::GameObject* itemBase = nullptr;
    engine::Image* touchScreen = nullptr;
    std::shared_ptr<engine::Template> itemFramePrefab;
    std::shared_ptr<engine::Template> hintTargetPrefab;
    std::shared_ptr<engine::Template> hintKeyPrefab;
    engine::RectTransform* ItemFrameContent = nullptr;
    engine::RectTransform* uiScreen = nullptr;
    engine::RectTransform* frameShadow = nullptr;
    engine::GameObject* gemEffect = nullptr;
    engine::RectTransform* hintPos = nullptr;
    // Where hint markers go: under the screens, so a dialog covers them
    // (the UI canvas when unset).
    engine::RectTransform* hintLayer = nullptr;
    engine::RectTransform* timePos = nullptr;
    // Shared colour assets: [0] empty slot, [1] filled slot, [2] selected slot
    // and level, [3] background.
    std::vector<std::shared_ptr<Kesto::UI::BindingColorScriptableObject>> colorSet;
    std::vector<engine::Image*> panels;
    engine::ScrollRect* itemFrameScroll = nullptr;
    // The scroll bar of the slot bar, hidden while everything fits.
    engine::GameObject* itemFrameScrollbar = nullptr;

    // Inventory.
    std::array<engine::GameObject*, FRAME_MAX> ItemFrames{};
    std::array<std::vector<GetableScript*>, FRAME_MAX> items;

    engine::Color fadeFrom{0, 0, 0, 0};
    engine::Color fadeTo{0, 0, 0, 0};
    float fadeTime = 0;
    float fadeTotal = 0;
    float safeCloseTime = 0;
    int starNum = 3;
    GetableScript* focusGem = nullptr;
    int focusItem = -1;
    int useItem = -1;
    std::optional<UidTable> keylockarr;
    std::vector<KeyLockStates> keylockarrbit;
    engine::Vector2 totalDrag{0, 0};
    bool isExit = false;
    bool isTimeOver = false;
    bool isPause = false;
    bool isDragging = false;
    bool isDemo = false;
    int addTime = 0;
    float addTimeCount = 0;
    float time = 0;
    float maxTime = 0;
    float elpsedTime = 0;
    float demoCameraRot = 0;
    // Where the screen in front leaves the demo room free (screen pixels
    // from the lower left); without one the room keeps to the middle third.
    std::optional<engine::Rect> demoArea;
    engine::Text* timeText = nullptr;
    std::optional<ProgressRoutine> roomEnumerator;
    std::map<int32_t, HintTarget*> hintTargets;
    std::string clearState;
    // Room set-ups in a row that ended without a room (reset by a success).
    int setupFailures = 0;
    // Why the last room built cannot be won (things it needs are missing);
    // empty for a whole room. Such a level does not start.
    std::string roomFault;

    // Colour `i` of colorSet, a dark default when the scene has none.
    engine::Color ColorAt(size_t i) const;

    bool isPlaying() const { return !isExit && !isPause && !isTimeOver && !isDemo; }
    bool isTimeEnable() const { return gameLevel > 0; }
    bool isItemFocus() const { return focusItem >= 0 || focusGem != nullptr; }

    GameScript();
    ~GameScript() override;

    // Each group below is in the file its comment names.

    // ---- level lifecycle (GameScript.cpp) ----
    void GameStart();
    void GamePause(bool pause) { isPause = pause; }
    void SetupRoomAsync();
    float UpdateRoomAsync();
    void AbortRoomAsync();
    void SetupRoomAll();
    void SetupRoomClear();
    void StartFade(engine::Color fadeColor, float fadeTweenTime);
    void SetBgColor(engine::Color col);
    void ShowGameUI(bool show);
    void StartDemoScene();
    // Fades the room in behind a menu: the demo room turning, the cover going.
    static void ShowDemoBehindMenu();
    void StartOver();
    int GetLastClearLevel() const { return static_cast<int>(clearState.size()); }
    int GetLevelStars(int level) const;
    void SetLevelStars(int level, int star);
    void GameEvent(engine::GameObject* gobj, const std::string& eventtype) override;
    void FocusDynamite();
    bool IsExit() const { return isExit; }

    // ---- countdown and stars (GameCountdown.cpp) ----
    int GetTime() const { return static_cast<int>(time); }
    std::string GetTimeText() const;
    std::string GetElapsedTimeText() const;
    bool IsTimeChanged() const;
    float GetStarValue() const;
    int GetStarCount() const;
    bool SetAddTime(int sec);
    bool IsTimeOver() const { return isTimeOver; }

    // ---- inventory and item views (GameInventory.cpp) ----
    GetableScript* GetUseItem() override { return FirstInSlot(useItem); }
    GetableScript* GetFocusItem() override { return FirstInSlot(focusItem); }
    bool IsItemFocus() override { return isItemFocus(); }
    bool IsInItemSlot(const ThingScript& ts) override;
    bool GetItem(GetableScript& item, bool isSwap) override { return GetItem(&item, isSwap); }
    bool GetItem(GetableScript* item, bool isSwap);
    void OnItem(int id) override;
    void PutItem(GetableScript& item, engine::GameObject* anchor) override {
        PutItem(&item, anchor);
    }
    void PutItem(GetableScript* item, engine::GameObject* putParent);
    void RemoveItem(GetableScript* item);
    void setItemUse(int id);
    void setItemFocus(GetableScript* item, bool tween);
    void setGemFocus(GetableScript* item);
    void setItemFrame(GetableScript* item, int id, bool tween);
    void setItemFrameNumber(int id, int num);
    // Where an item stands in the slot `frame`, in the slot's axes.
    engine::Vector3 SlotPlace(GetableScript& item, const engine::GameObject* frame) const;
    void CalcItemScroll();

    // ---- lock-key progression and hints (GameProgression.cpp) ----
    void KeyLockStandby(const UidTable& ui);
    void ProgressKeyLockArr(int uid, bool unlock) override;
    void RemoveKeyLockArr(int32_t uid);
    void OnUnlocked(int uid) override;
    bool OnHint();
    bool SetHint(int32_t targuiid, bool istarget);
    void AddHintItem(int num) { hintItem += num; }

    // ---- gestures and navigation (GameGestures.cpp) ----
    void OnFocusDrag(engine::PointerEventData& ev) override;
    void OnFocusDrop(engine::PointerEventData& ev) override;
    void OnFocusClick(engine::PointerEventData& ev);
    void Dragging(engine::Vector2 delta);
    bool Drop(engine::PointerEventData* pd) override;
    void PlaySound(const std::string& name) override;
    void OnPan(float value);
    void OnPanClear();
    bool OnBack();
    void OnLeft();
    void OnRight();
    bool IsBackEnable() const;
    // Puts the slot bar along the bottom or, on a screen wider than tall,
    // down the right side, and the room's view beside it; called every
    // frame, it changes things only when the shape changes.
    void LayOutSlotBar();
    bool SlotBarAtSide() const { return slotBarAtSide_; }
    // Distance from one slot to the next in the bar as laid out now.
    float SlotPitch() const { return slotBarAtSide_ ? sideSlotPitch_ : kSlotWidth; }
    // The slot whose item is in the item view shows that it is out on view
    // rather than an empty tile.
    void ShowViewedSlot();
    // Moves the main camera `leap` of the way to the focus's view, its angle
    // fitted to the screen.
    void StepCamera(float leap);

    // The stored clear record ("Clear"), for screens and tools.
    static std::string LoadClearState();

    static void Register();

    // The built room's object (the thing of uid 0), or null.
    engine::GameObject* RoomRoot() const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // The steps of Update.
    void StepFade(float dt);
    void TurnGem(float dt);
    void StepPlay(float dt);
    void TurnDemoCamera(float dt);
    // The steps of taking an item.
    int SlotFor(const GetableScript& item) const;
    void LiftIntoItemBase(GetableScript& item);
    void SwapIntoSlot(GetableScript* item, int slot);
    // The countdown's steps.
    void RunCountdown(float dt);
    void PayOutAddedTime(float dt);
    void TimeOver();

    struct Placement {
        engine::Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    };
    // The template's (bottom) placement of the bar, its scroll view, its
    // content, its scrollbar, the room's view, the spots the hint and time
    // items fly to, the item view and the gem burst, as first laid out.
    std::vector<Placement> bottomPlacement_;
    bool slotBarAtSide_ = false;
    bool slotBarLaidOut_ = false;
    bool slotBarTimed_ = false;
    float sideSlotPitch_ = kSideSlotPitch;
    int viewedSlotShown_ = -1;
    void EndDanglingDrag();
    // The last drag step, for ending a drag that no drop handler saw end.
    engine::PointerEventData lastDrag_;
    GetableScript* FirstInSlot(int slot) const {
        return slot >= 0 && slot < FRAME_MAX && !items[static_cast<size_t>(slot)].empty()
                   ? items[static_cast<size_t>(slot)].front()
                   : nullptr;
    }
    // Builds the rooms of this controller (made anew for each level).
    std::unique_ptr<RoomScript> roomBuilder_;
    ProgressRoutine SetupRoutine();
    void BuildRoom(const Kesto::Util::JsonNode& dic);
    void DestroyHintTarget(int32_t uid);
    void ClearHintTargets();
};
