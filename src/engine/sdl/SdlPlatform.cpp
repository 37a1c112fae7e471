/*
 * Turns SDL's event queue and a replayed script into the engine's input events, and reports the
 * drawable's size and density. Each Poll sends the key releases left from the previous call,
 * drains SDL's queue, then adds the script events due at the frame and time last given to
 * SetFrame, so SetFrame has to come before Poll. Mouse and script positions go through ToPixels
 * and finger positions through FromNormalised, which puts them all in one pixel space. The finger
 * table and the pending releases carry over from one Poll to the next.
 */
#include "engine/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>

#include "engine/sdl/GlWindow.h"

namespace engine::sdl {
namespace {

KeyCode MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_LEFT:
            return KeyCode::Left;
        default:
            break;
    }
    // SDL gives digit and letter keys their character codes and the cast passes them on unchanged,
    // so KeyCode has to use the same values for these ranges.
    if ((key >= SDLK_0 && key <= SDLK_9) || (key >= SDLK_a && key <= SDLK_z)) {
        return static_cast<KeyCode>(key);
    }
    // The distance from F1 carries over: SDLK_F3 is 2 past SDLK_F1 and becomes KeyCode::F1 + 2.
    // This holds only while KeyCode keeps F1 to F12 consecutive.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    return KeyCode::None;
}

}  // namespace

ScreenInfo WindowDisplay::screen() {
    ScreenInfo info;
    window_.DrawableSize(&info.width, &info.height);
    // Densities scale with the drawable, so a high-DPI drawable reports more.
    const float dpi = window_.Dpi();
    // A density that is not positive is passed on as a plain 0, never as a scaled negative number.
    info.dpi = dpi > 0 ? dpi * window_.PixelScale() : 0;
    info.touch = SDL_GetNumTouchDevices() > 0;
    return info;
}

// Scales window units to drawable pixels and flips y, since SDL counts from the top. With an
// 800x600 window on a 1600x1200 drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100).
Vector2 SdlInput::ToPixels(float windowX, float windowY) const {
    int w = 0, h = 0, dw = 0, dh = 0;
    window_.WindowSize(&w, &h);
    window_.DrawableSize(&dw, &dh);
    // A window without width or height would divide by zero here; the scale then falls back to 1.
    const float sx = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(dh) / static_cast<float>(h) : 1.0f;
    return {windowX * sx, static_cast<float>(dh) - windowY * sy};
}

// SDL reports fingers as fractions of the window from its top left, so the drawable size alone is
// enough: y = 0 gives the full height, y = 1 gives 0.
Vector2 SdlInput::FromNormalised(float x, float y) const {
    int dw = 0, dh = 0;
    window_.DrawableSize(&dw, &dh);
    return {x * static_cast<float>(dw), static_cast<float>(dh) - y * static_cast<float>(dh)};
}

// Looks up the pointer number of a finger and assigns one only when the finger goes down. Numbers
// are reused: if fingers hold 0, 1 and 2 and the one with 1 lifts, the next finger to touch gets
// 1. A negative result tells Poll to drop the event.
int SdlInput::FingerPointer(int64_t finger, bool pressed) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) {
        return it->second;
    }
    if (!pressed) {
        return -2;  // a finger we never saw go down
    }
    // The lowest number no finger on the screen holds.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& f) { return f.second == id; })) {
        ++id;
    }
    fingers_[finger] = id;
    return id;
}

void SdlInput::Poll(std::vector<InputEvent>& out) {
    // These releases go out before any new event, so a scripted key goes up before the same key
    // can go down again in this Poll.
    for (KeyCode key : releaseNext_) {
        InputEvent e;
        e.type = InputEvent::Type::KeyUp;
        e.key = key;
        out.push_back(e);
    }
    releaseNext_.clear();

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                e.type = InputEvent::Type::Quit;
                out.push_back(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events too; skip SDL's copies.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) {
                    break;
                }
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                        : InputEvent::Type::PointerUp;
                e.pointerId = kMousePointerId;
                e.position =
                    ToPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                out.push_back(e);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                e.type = InputEvent::Type::PointerMove;
                e.pointerId = kMousePointerId;
                e.position =
                    ToPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                out.push_back(e);
                break;
            case SDL_MOUSEWHEEL: {
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                e.type = InputEvent::Type::Scroll;
                e.pointerId = kMousePointerId;
                int x = 0, y = 0;
                // The position is asked for separately, so a scroll lands where the mouse is now
                // rather than where it was when the wheel turned.
                SDL_GetMouseState(&x, &y);
                e.position = ToPixels(static_cast<float>(x), static_cast<float>(y));
                // With a flipped direction SDL reports the deltas with the opposite sign;
                // multiplying by -1 turns them back.
                const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                e.scrollDelta = {ev.wheel.preciseX * flip, ev.wheel.preciseY * flip};
                out.push_back(e);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const bool down = ev.type == SDL_FINGERDOWN;
                const int id = FingerPointer(ev.tfinger.fingerId, down);
                if (id < 0) {
                    break;
                }
                e.type = down                      ? InputEvent::Type::PointerDown
                         : ev.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                   : InputEvent::Type::PointerMove;
                e.pointerId = id;
                e.position = FromNormalised(ev.tfinger.x, ev.tfinger.y);
                out.push_back(e);
                // Forgotten only after the event has taken its number, which makes that number
                // free for the next finger.
                if (ev.type == SDL_FINGERUP) {
                    fingers_.erase(ev.tfinger.fingerId);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key makes SDL send repeated key-down events; only the first press gets
                // through.
                if (ev.key.repeat) {
                    break;
                }
                e.key = MapKey(ev.key.keysym.sym);
                if (e.key == KeyCode::None) {
                    break;
                }
                e.type =
                    ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                out.push_back(e);
                break;
            }
            default:
                break;
        }
    }
    AddScripted(out);
}

void SdlInput::AddScripted(std::vector<InputEvent>& out) {
    if (!script_) {
        return;
    }
    int w = 0, h = 0;
    window_.WindowSize(&w, &h);
    // Script events pass through the same conversion as the real mouse, so their coordinates are
    // window units counted from the top left, resolved against the current window size.
    for (const ScriptEvent& s : script_->TakeDue(frame_, time_)) {
        InputEvent e;
        switch (s.kind) {
            case ScriptEvent::Kind::Down:
            case ScriptEvent::Kind::Move:
            case ScriptEvent::Kind::Up:
                e.type = s.kind == ScriptEvent::Kind::Down ? InputEvent::Type::PointerDown
                         : s.kind == ScriptEvent::Kind::Up ? InputEvent::Type::PointerUp
                                                           : InputEvent::Type::PointerMove;
                e.pointerId = s.pointer == kScriptMouse ? kMousePointerId : s.pointer;
                e.position = ToPixels(static_cast<float>(s.x.Resolve(w)),
                                      static_cast<float>(s.y.Resolve(h)));
                out.push_back(e);
                break;
            case ScriptEvent::Kind::Key:
                e.type = InputEvent::Type::KeyDown;
                // Any key name other than "left" and "right" ends up as Escape.
                e.key = s.key == "left"    ? KeyCode::Left
                        : s.key == "right" ? KeyCode::Right
                                           : KeyCode::Escape;
                out.push_back(e);
                // Released on the next frame, so the press is seen as held.
                releaseNext_.push_back(e.key);
                break;
            case ScriptEvent::Kind::Quit:
                // Adds no Quit event to the output; the caller learns of it through scriptQuit(),
                // which stays true from then on.
                scriptQuit_ = true;
                break;
        }
    }
}

bool SdlLinks::Open(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace engine::sdl
