/*
 * Reads a text script of timed input into a flat list of events and hands them out frame by frame.
 * Load checks the file and passes its text to Parse, which expands tap and drag into plain down,
 * move and up events and throws ScriptError at the first bad line. TakeDue then walks the list
 * with one cursor, so it is meant to be called once a frame with a growing frame number and time.
 * File order outranks due times: an event that is not yet due holds back those behind it.
 */
#include "engine/sdl/InputScript.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::sdl {
namespace {

constexpr double kDragStep = 1.0 / 60.0;

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // Carriage returns count as blanks, so files with Windows line ends read the same.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const size_t begin = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > begin) {
            words.emplace_back(line.substr(begin, i - begin));
        }
    }
    return words;
}

bool ParseDouble(std::string_view text, double* out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    // The whole word must be consumed, so "1.5s" fails at the "s". from_chars also accepts "inf"
    // and "nan", which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(*out);
}

bool ParseInt(std::string_view text, int* out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

// Carries the source name and line number for messages of the form "name:12: what". It keeps a
// view of the name, so it must not outlive the caller's string.
class LineReader {
  public:
    LineReader(std::string_view source, int line) : source_(source), line_(line) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw ScriptError(std::string(source_) + ":" + std::to_string(line_) + ": " + what);
    }

    ScriptCoordinate Coordinate(const std::string& word) const {
        ScriptCoordinate c;
        std::string_view number = word;
        if (!number.empty() && number.back() == '%') {
            c.percent = true;
            number.remove_suffix(1);
        }
        if (!ParseDouble(number, &c.value)) {
            Fail("bad coordinate \"" + word + "\"");
        }
        return c;
    }

    int Pointer(const std::string& word) const {
        int id = 0;
        if (!ParseInt(word, &id) || id < 0 || id > 255) {
            Fail("bad pointer id \"" + word + "\" (0..255)");
        }
        return id;
    }

  private:
    std::string_view source_;
    int line_;
};

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    std::vector<ScriptEvent> events;
    double lastTime = 0;
    int lastFrame = 0;
    int lineNumber = 0;
    size_t pos = 0;
    // The "<=" allows a last pass at the end of the text, where substr yields an empty line. With
    // no final newline, pos ends at size + 1 and the loop stops.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) {
            eol = text.size();
        }
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        // The comment is cut before the line is split, so "#" ends the line even in the middle of
        // a word.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string> w = Words(line);
        if (w.empty()) {
            continue;
        }
        const LineReader r(sourceName, lineNumber);
        auto room = [&](size_t more) {
            if (events.size() + more > kMaxEvents) {
                r.Fail("the script makes more than " + std::to_string(kMaxEvents) +
                       " input events (a drag makes one for every frame it lasts)");
            }
        };
        // Two is the most that any action but drag adds (a tap's press and release); drag checks
        // again with its own count.
        room(2);
        ScriptEvent e;
        e.line = lineNumber;
        if (w[0].front() == '@') {
            if (!ParseInt(std::string_view(w[0]).substr(1), &e.frame) || e.frame < 0) {
                r.Fail("bad frame number \"" + w[0] + "\"");
            }
            // Frames are compared with earlier frames and seconds with earlier seconds. The two
            // kinds are not compared with each other, since their relation depends on the frame
            // rate.
            if (e.frame < lastFrame) {
                r.Fail("frame " + std::to_string(e.frame) + " comes before an earlier frame " +
                       std::to_string(lastFrame));
            }
            lastFrame = e.frame;
        } else {
            if (!ParseDouble(w[0], &e.time) || e.time < 0) {
                r.Fail("bad time \"" + w[0] + "\" (seconds, or @frame)");
            }
            if (e.time < lastTime) {
                r.Fail("time " + w[0] + " comes before an earlier time");
            }
            lastTime = e.time;
        }
        if (w.size() < 2) {
            r.Fail("missing action after the time");
        }
        const std::string& action = w[1];
        const size_t args = w.size() - 2;
        // Must run before an action reads its words, as it is what guarantees that w[2] and later
        // entries exist.
        auto expect = [&](size_t min, size_t max, const char* usage) {
            if (args < min || args > max) {
                r.Fail("\"" + action + "\" takes " + usage);
            }
        };
        if (action == "down" || action == "move" || action == "up" || action == "tap") {
            expect(2, 3, "X Y [ID]");
            e.x = r.Coordinate(w[2]);
            e.y = r.Coordinate(w[3]);
            e.pointer = args == 3 ? r.Pointer(w[4]) : kScriptMouse;
            e.kind = action == "move" ? ScriptEvent::Kind::Move
                     : action == "up" ? ScriptEvent::Kind::Up
                                      : ScriptEvent::Kind::Down;
            events.push_back(e);
            if (action == "tap") {
                e.kind = ScriptEvent::Kind::Up;
                // Without this both events would be due at once and arrive in the same frame.
                e.afterPreviousFrame = true;
                events.push_back(e);
            }
        } else if (action == "drag") {
            expect(5, 6, "X1 Y1 X2 Y2 SECONDS [ID]");
            const ScriptCoordinate x1 = r.Coordinate(w[2]);
            const ScriptCoordinate y1 = r.Coordinate(w[3]);
            const ScriptCoordinate x2 = r.Coordinate(w[4]);
            const ScriptCoordinate y2 = r.Coordinate(w[5]);
            // The path is interpolated on the bare numbers, so both ends of an axis need the same
            // unit. X and Y may still differ from each other.
            if (x1.percent != x2.percent || y1.percent != y2.percent) {
                r.Fail("drag ends must both be pixels or both percentages");
            }
            double seconds = 0;
            if (!ParseDouble(w[6], &seconds) || seconds < 0 || seconds > 60) {
                r.Fail("bad drag duration \"" + w[6] + "\" (0..60 seconds)");
            }
            e.pointer = args == 6 ? r.Pointer(w[7]) : kScriptMouse;
            e.kind = ScriptEvent::Kind::Down;
            e.x = x1;
            e.y = y1;
            // The 1e-6 keeps rounding error from adding a step: 0.1 s is 6 steps even if the
            // division comes out slightly above 6. A drag of 0 seconds still gets one move.
            const int steps = std::max(1, static_cast<int>(std::ceil(seconds / kDragStep - 1e-6)));
            // Counts the press and release too, and runs before they are stored: 60 seconds makes
            // 3600 moves and 3602 events.
            room(static_cast<size_t>(steps) + 2);
            events.push_back(e);
            for (int i = 1; i <= steps; ++i) {
                const double f = static_cast<double>(i) / steps;
                ScriptEvent m = e;
                m.kind = ScriptEvent::Kind::Move;
                m.afterPreviousFrame = true;
                m.x.value = x1.value + (x2.value - x1.value) * f;
                m.y.value = y1.value + (y2.value - y1.value) * f;
                if (m.frame >= 0) {
                    // Frame-timed drags count 60 frames to the second whatever the real rate.
                    // "@10" with 0.1 s puts its moves at frames 11 to 16.
                    m.frame = e.frame + static_cast<int>(std::lround(f * seconds * 60.0));
                } else {
                    m.time = e.time + f * seconds;
                }
                events.push_back(m);
            }
            // The release copies the last move, so it has the end point, the same due time and the
            // rule to wait for a later frame.
            ScriptEvent u = events.back();
            u.kind = ScriptEvent::Kind::Up;
            events.push_back(u);
            // Later lines are checked against the drag's end: after "@10 drag" over 0.1 s, a line
            // at "@12" is refused, as 16 is the earliest.
            if (u.frame >= 0) {
                lastFrame = u.frame;
            } else {
                lastTime = u.time;
            }
        } else if (action == "key") {
            expect(1, 1, "a key name (back, left, right)");
            if (w[2] != "back" && w[2] != "left" && w[2] != "right") {
                r.Fail("unknown key \"" + w[2] + "\" (known: back, left, right)");
            }
            e.kind = ScriptEvent::Kind::Key;
            e.key = w[2];
            events.push_back(e);
        } else if (action == "quit") {
            expect(0, 0, "no arguments");
            e.kind = ScriptEvent::Kind::Quit;
            events.push_back(e);
        } else {
            r.Fail("unknown action \"" + action + "\" (down, move, up, tap, drag, key, quit)");
        }
    }
    return InputScript(std::move(events));
}

InputScript InputScript::Load(const std::string& path) {
    std::error_code ec;
    // The error code form does not throw. A missing file passes the checks below and is reported
    // when opening it fails.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
        throw ScriptError("script file " + path + " is a folder");
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw ScriptError("script file " + path + " is not a regular file");
    }
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before reading, so an oversized file is not loaded into memory first.
    if (!ec && size > kMaxBytes) {
        throw ScriptError("script file " + path + " holds " + std::to_string(size) +
                          " bytes; a script may hold at most " + std::to_string(kMaxBytes));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ScriptError("cannot read script file " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

std::vector<ScriptEvent> InputScript::TakeDue(int frame, double time) {
    std::vector<ScriptEvent> due;
    while (next_ < events_.size()) {
        const ScriptEvent& e = events_[next_];
        // The small tolerance lets a clock summed from frame times reach 0.5 even if it stands a
        // rounding error short of it.
        const bool timeReached = e.frame >= 0 ? frame >= e.frame : time + 1e-9 >= e.time;
        if (!timeReached) {
            break;
        }
        // Holds the event until a later frame even when it is overdue, so a slow run spreads a
        // drag out instead of merging its moves. A 0.3 s drag has 18 moves and takes at least 20
        // frames with its press and release.
        if (e.afterPreviousFrame && next_ > 0 && lastDeliveredFrame_ >= frame) {
            break;
        }
        due.push_back(e);
        lastDeliveredFrame_ = frame;
        ++next_;
    }
    return due;
}

}  // namespace engine::sdl
