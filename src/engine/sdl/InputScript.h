#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

// Scripted input for automated runs (escape-room --script FILE).
//
// One event a line, "TIME ACTION ARGUMENTS"; "#" starts a comment, blank
// lines are ignored.
//
//   TIME   seconds of game time since the first frame ("1.5"), or a frame
//          number ("@90", the first frame being 0). Times of one kind may not
//          go back; events always happen in file order.
//
//   down X Y [ID]             press at X, Y: the mouse's left button, or
//                             with ID the touch of finger ID (0..255)
//   move X Y [ID]             move the mouse, or finger ID, to X, Y
//   up X Y [ID]               release the button, or lift finger ID, at X, Y
//   tap X Y [ID]              press, and release on the following frame
//   drag X1 Y1 X2 Y2 SECONDS [ID]
//                             press at X1, Y1, move in a straight line to
//                             X2, Y2 over SECONDS (a move every 1/60 s),
//                             release there on a later frame
//   key NAME                  press and release a key: "back" (Escape),
//                             "left" or "right" (the arrow keys)
//   quit                      end the run after this frame
//
//   X, Y   window pixels from the top-left corner ("360"), or a percentage of
//          the window's width or height ("50%"), so a script fits any size.
//
// Example:
//   0.5  tap 50% 80%        # the button near the bottom
//   @120 key back
//   2.0  drag 600 640 120 640 0.3
//   3    quit

// A coordinate in pixels or as a share of the window size.
struct ScriptCoordinate {
    double value = 0;
    bool percent = false;
    double Resolve(double windowSize) const { return percent ? value / 100.0 * windowSize : value; }
};

constexpr int kScriptMouse = -1;

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Key, Quit };
    Kind kind = Kind::Down;
    // When frame >= 0 the event is due at that frame, otherwise at `time`.
    double time = 0;
    int frame = -1;
    // Due only on a frame after the one that delivered the event before it
    // (the release of a tap or a drag).
    bool afterPreviousFrame = false;
    int pointer = kScriptMouse;  // or a finger id
    ScriptCoordinate x;
    ScriptCoordinate y;
    std::string key;
    int line = 0;  // source line, for messages
};

// A script line that cannot be read; what() names the source and the line.
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class InputScript {
  public:
    InputScript() = default;
    explicit InputScript(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

    // A script's size decides the memory its events take (a drag makes one
    // a frame): larger ones are refused.
    static constexpr size_t kMaxBytes = 1 << 20;
    static constexpr size_t kMaxEvents = 100000;

    // Throws ScriptError.
    static InputScript Parse(std::string_view text, std::string_view sourceName);
    static InputScript Load(const std::string& path);

    const std::vector<ScriptEvent>& events() const { return events_; }

    // The events due at this frame and game time, in file order; each event
    // is handed out once.
    std::vector<ScriptEvent> TakeDue(int frame, double time);
    bool finished() const { return next_ >= events_.size(); }

  private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    int lastDeliveredFrame_ = -1;
};

}  // namespace engine::sdl
