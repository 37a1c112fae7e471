// Drags, flicks and the navigation commands.
#include <cmath>

#include "game/GameScript.h"
#include "game/LevelResume.h"
#include "room/FocusableScript.h"
#include "room/OpenableScript.h"
#include "room/OutsideView.h"
#include "services/AudioScript.h"

// Pointer movement is divided by the screen width on both axes, so a gesture counts the same at
// every resolution. With itemBase present, the item view turns 360 degrees for a drag across one
// full width; a quarter width turns it 90.
void GameScript::OnFocusDrag(engine::PointerEventData& e) {
    if (!isPlaying()) {
        return;
    }
    const engine::PointerEventData* ev = &e;
    // Kept so that EndDanglingDrag can finish the gesture with the last known pointer data.
    lastDrag_ = e;
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const engine::Vector2 v{ev->delta.x / w, ev->delta.y / w};
    if (itemBase) {
        const engine::Quaternion aboutDown =
            engine::Math::AngleAxis(v.x * 360.0f, engine::Vector3{0, -1, 0});
        const engine::Quaternion aboutRight =
            engine::Math::AngleAxis(v.y * 360.0f, engine::Vector3{1, 0, 0});
        itemBase->transform().SetLocalRotation(aboutRight * aboutDown *
                                               itemBase->transform().localRotation());
    }
    // Doubled, so dragging half the screen width brings the pan to a magnitude of 1.
    Dragging({v.x * 2, v.y * 2});
}

void GameScript::EndDanglingDrag() {
    if (!isDragging) {
        return;
    }
    // A drag released over nothing that takes drops (an open doorway, the
    // sky) would leave the view half turned: end it as a drop here.
    engine::EventSystem* es = engine::EventSystem::current();
    // The event system is asked for the pointer's present state, since lastDrag_ is a copy that
    // still describes the moment of the last drag event.
    const engine::PointerEventData* live = es ? es->GetPointerData(lastDrag_.pointerId) : nullptr;
    if (!live || !live->dragging) {
        Drop(&lastDrag_);
    }
}

void GameScript::OnFocusDrop(engine::PointerEventData& ev) {
    Drop(&ev);
}

void GameScript::OnFocusClick(engine::PointerEventData& ev) {
    Drop(&ev);
}

void GameScript::PlaySound(const std::string& name) {
    if (LevelResume::Replaying()) {
        return;
    }
    AudioScript::Play(name);
}

// The first call of a gesture resets the total. After that the pan follows the sum of all deltas,
// and only in a plain room view: with something to step back from, the drag is tracked but the
// view does not pan.
void GameScript::Dragging(engine::Vector2 delta) {
    if (!isPlaying()) {
        return;
    }
    if (!isDragging) {
        isDragging = true;
        totalDrag = {0, 0};
    }
    if (!IsBackEnable()) {
        totalDrag = totalDrag + delta;
        OnPan(-totalDrag.x);
    }
}

// Returns true only when the release caused a step back or a pan.
bool GameScript::Drop(engine::PointerEventData* pd) {
    if (isExit || isPause) {
        return false;
    }
    // A release without a drag counts as a tap, and a tap dismisses a gem in view.
    if (!isDragging || isTimeOver || isDemo) {
        if (!isTimeOver && !isDemo && focusGem) {
            OnBack();
            return true;
        }
        return false;
    }
    isDragging = false;
    if (!pd) {
        return false;
    }
    const float w = static_cast<float>(std::max(1, engine::Screen::width()));
    const engine::Vector2 v{pd->delta.x / w, pd->delta.y / w};
    const engine::Vector2 d{(pd->pressPosition.x - pd->position.x) / w,
                            (pd->pressPosition.y - pd->position.y) / w};
    if (IsBackEnable()) {
        // A vertical flick steps back, but not while an item is being turned. On a screen 1000
        // pixels wide the last move must exceed 5 pixels in positive y and the whole drag 50
        // pixels.
        if (!isItemFocus() && std::fabs(v.x) < std::fabs(v.y) && v.y * 1000 > 5 &&
            std::fabs(d.y) > 0.05f) {
            OnBack();
            return true;
        }
        return false;
    }
    // The same thresholds sideways. The pan is set to a full 1 or -1 before OnPanClear settles it;
    // a weaker drag settles from wherever it had got to.
    if (std::fabs(v.x) > std::fabs(v.y) && std::fabs(v.x * 1000) > 5 && std::fabs(d.x) > 0.05f) {
        OnPan(v.x < 0 ? 1.0f : -1.0f);
        OnPanClear();
        return true;
    }
    OnPanClear();
    return false;
}

void GameScript::OnPan(float value) {
    FocusableScript::panValue = value;
}

void GameScript::OnPanClear() {
    FocusableScript::PanToDir();
}

// Closes the innermost thing first: gem, then item, then the room's focused view. False means
// there was nothing to leave, which GamePlayViewController::OnBack answers with the pause menu.
bool GameScript::OnBack() {
    AudioScript::Play("Change");
    if (focusGem) {
        setGemFocus(nullptr);
        return true;
    }
    if (focusItem >= 0) {
        if (GetFocusItem() != nullptr) {
            OpenableScript::CloseItem();
        }
        setItemFocus(nullptr, true);
        return true;
    }
    return FocusableScript::Back();
}

void GameScript::OnLeft() {
    AudioScript::Play("Change");
    FocusableScript::Left();
}

void GameScript::OnRight() {
    AudioScript::Play("Change");
    FocusableScript::Right();
}

bool GameScript::IsBackEnable() const {
    return focusItem >= 0 || focusGem != nullptr || FocusableScript::GetCurrent() != nullptr;
}

void GameScript::StepCamera(float leap) {
    if (engine::Camera* cam = engine::Camera::main()) {
        FitPlayFieldOfView(*cam);
        FocusableScript::FitViewsTo(*cam);
        FocusableScript::SetCamera(cam->transform(), leap);
    }
}
