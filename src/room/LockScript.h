#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/All.h"

class GetableScript;
class OpenableScript;

// A lock: dials of digits or glyphs, colour cells, sliders, mark slots to
// fill with matching items, or a keyhole for a key item. Its inputs are the
// children named "_code" / "_button" / "_buttonx" / "_slider" / "_frame"
// plus an index. Solved, it plays its "Unlock" animation, reports to the
// game and opens its target.
class LockScript : public engine::Behaviour {
  public:
    enum class LockType : int32_t {
        KeyItem = 0,
        Number = 1,
        Code = 2,
        Color = 3,
        Slider = 4,
        Mark = 5,
        TenKey = 6
    };

    static constexpr const char* kUnlockLabel = "Unlock";
    static constexpr int kSliderStops = 5;
    static constexpr float kSliderLow = -0.03f;
    static constexpr float kSliderStep = 0.015f;

    LockType Type = LockType::KeyItem;
    std::string UnlockCode;
    std::string Slot;
    std::string CodeSet;
    std::vector<engine::Color> CodeColor;
    int32_t Uid = -1;
    engine::Ref<OpenableScript> target;
    bool existSubmit = false;
    std::map<int, engine::Text*> codeText;
    std::map<int, engine::Image*> codeColor;
    // Colour cells drawn as meshes instead of UI images (each its own
    // material copy).
    std::map<int, engine::Renderer*> codeColorMeshes;
    std::map<int, engine::GameObject*> Sliders;
    std::map<int, engine::GameObject*> Slots;
    std::map<int, engine::Ref<GetableScript>> SlotsEntry;
    std::vector<int32_t> crntCodes;
    bool unlock = false;
    bool unlocking = false;

    void Intialize();
    bool TouchLock(GetableScript* item, engine::GameObject* obj);
    // A drag that began on `pressed`: on a slider's frame the knob follows
    // the finger stop by stop, checking the code at each new stop. True when
    // the drag began on one of the lock's inputs, so that it works the lock
    // and is no gesture of the view; the click that ends it is then spent.
    bool DragControl(engine::GameObject* pressed, const engine::PointerEventData& e);
    // A new press: a click after it is a touch of its own again.
    void PressStarted() { dragged_ = false; }
    // Uses the selected item on this lock in one touch, from wherever the
    // lock is in sight: a key in its keyhole, a mark in the touched (or the
    // first free) slot. False when the item does not fit this lock.
    bool UseItem(GetableScript& item, engine::GameObject* touched);
    void OnSwitch(int id, GetableScript* item);
    void OnSubmit();
    void OnUnlock();
    void OnUnlocked();
    bool IsUnlock() const { return unlock; }

    // The symbol a dial shows at `value` ("" outside the set).
    std::string Symbol(int value) const;
    // Whether the current values spell the code.
    bool Matches() const;
    // Number of dials, sliders or slots the code asks for.
    int CodeLength() const;

    // Reads a lock type name ("Number", ...); KeyItem for an unknown one.
    static LockType TypeFromName(std::string_view name);
    // The type a key kind opens ("NumberCard" a Number lock, ...): the type
    // whose name it starts with, by the same table; KeyItem for any other.
    static LockType TypeFromCodeType(std::string_view codeType);
    static const char* TypeName(LockType type);
    // The enabled locks, kept as they come and go.
    static const std::vector<LockScript*>& Enabled();

    // The lock of a room record: its uid, code, slot, symbols, colours
    // (through `colour`), type (from "CodeType") and font, added to `obj` (or
    // the one its template carries) and initialised.
    using ColourLookup = std::function<std::optional<engine::Color>(const std::string&)>;
    static LockScript* SetUp(engine::GameObject& obj, const Kesto::Util::JsonNode& record,
                             int32_t uid, const ColourLookup& colour,
                             std::shared_ptr<engine::Font> font);

  protected:
    void Update() override;

  private:
    void Listed(bool listed) override;
    void ShowDial(int id);
    // The input object at or above `obj` inside this lock, or null.
    engine::GameObject* InputOf(engine::GameObject* obj) const;
    bool checking_ = false;
    bool dragged_ = false;
};

// Fits the view in which each lock with controls of the built room is
// worked (its own, or that of what carries it) to the lock, so the lock
// fills that view at every screen shape.
void FitLockViews(engine::GameObject& room);
