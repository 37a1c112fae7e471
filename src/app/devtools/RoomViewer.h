#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/All.h"
#include "room/RoomGame.h"

// escape-room --view-room: a generated or stored room at room level, without
// the game around it. Drags and the arrow keys turn the room wall by wall, a
// tap on furniture focuses it, Escape or the back button steps out; things
// taken go to a slot bar, where a tap selects one for use on a lock.
struct ViewerOptions {
    bool viewRoom = false;
    std::string room;       // a stored room dictionary (file, or text resource path)
    std::string thing;      // a room made around one thing kind
    std::string dumpScene;  // write the scene description here after the last frame
    // Start in the view of the thing of this object name (or kind), with the
    // openables that hold it open.
    std::string focus;
};

// Removes --view-room, --dump-scene and, with --view-room, --room,
// --thing and --focus from `args`; false with a message naming the option on a fault.
bool TakeViewerOptions(std::vector<std::string>& args, ViewerOptions& out, std::string* error);
std::string ViewerUsage();

// Builds the viewer's scene (camera, light, input, slot bar) and the room of
// the options in the current engine; false with a message when the room
// cannot be made.
bool OpenRoomViewer(std::optional<int> level, std::optional<uint32_t> seed,
                    const ViewerOptions& options, std::string* error);

// The viewer's stand-in for the game controller: gestures, the camera step,
// a slot bar of taken items and the back and turn commands.
class RoomViewerScript : public engine::Behaviour, public RoomGame {
  public:
    static constexpr int kSlots = 8;

    engine::Camera* camera = nullptr;
    engine::GameObject* inventory = nullptr;  // hidden holder of taken items
    engine::GameObject* backButton = nullptr;
    engine::Text* status = nullptr;
    std::vector<engine::Image*> slotImages;
    std::vector<engine::Text*> slotLabels;
    std::vector<engine::Ref<GetableScript>> items;
    int selected = -1;
    std::string caption;

    void OnBack();
    void OnLeft();
    void OnRight();

    // RoomGame
    void GameEvent(engine::GameObject* obj, const std::string& eventType) override;
    GetableScript* GetUseItem() override;
    bool IsInItemSlot(const ThingScript& thing) override;
    bool Drop(engine::PointerEventData* eventData) override;
    void OnFocusDrag(engine::PointerEventData& eventData) override;
    void OnFocusDrop(engine::PointerEventData& eventData) override;
    bool GetItem(GetableScript& item, bool isSwap) override;
    void PutItem(GetableScript& item, engine::GameObject* anchor) override;
    void OnItem(int index) override;
    void OnUnlocked(int uid) override;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void RefreshSlots();
    bool dragging_ = false;
    engine::Vector2 totalDrag_{0, 0};
    float busySeconds_ = 0;
    std::string lastEvent_;
};
