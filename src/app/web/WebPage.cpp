/*
 * Joins the C++ game to the browser page: small JavaScript functions do the DOM, file system and
 * event work, and the functions in namespace web wrap them in C++ types. Option lookups go through
 * QueryPairs, which fetches and decodes the query string afresh on each call, so nothing is
 * cached. Start-up passes through MountSaves, whose asynchronous read ends in WebStart. Injected
 * pointer events leave through RelayTouch, and progress and failures through Report, to optional
 * hooks on Module.
 */
#include "app/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <set>
#include <string_view>

#include "engine/core/Engine.h"

extern "C" void WebRuntimeHelpers();

namespace {

// clang-format off
EM_JS(char*, PageQuery, (), {
    var s = location.search || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// Only the first language in the browser's list counts, matched by prefix, so "ja-JP" gives 1 but
// a list of "en", "ja" gives 0.
EM_JS(int, PrefersJapanese, (), {
    var langs = navigator.languages && navigator.languages.length ? navigator.languages
                                                                  : [navigator.language || ""];
    return String(langs[0] || "").toLowerCase().indexOf("ja") == 0 ? 1 : 0;
});

// Asks a throwaway canvas, so the game's own canvas gets no context from this. Without WebGL 2 or
// the extension the name stays empty and the answer is 0.
EM_JS(int, DrawsInSoftware, (), {
    var gl = document.createElement("canvas").getContext("webgl2");
    var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    return /SwiftShader|llvmpipe|Software/i.test(name) ? 1 : 0;
});

// The pointers are byte addresses, so >> 2 turns them into HEAP32 indices. A canvas with no layout
// size still reports 1 by 1.
EM_JS(void, CssSize, (int* width, int* height), {
    var canvas = Module.canvas;
    var r = canvas.getBoundingClientRect();
    HEAP32[width >> 2] = Math.max(1, Math.round(r.width));
    HEAP32[height >> 2] = Math.max(1, Math.round(r.height));
});

EM_JS(void, Mount, (const char* folder), {
    var path = UTF8ToString(folder);
    try { FS.mkdir(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        // A failed read is only a warning: WebStart runs either way, so the game still starts.
        if (err) console.warn("saved state could not be read: " + err);
        Module._WebStart();
    });
});

// kind: 0 down, 1 move, 2 up. x, y: drawable pixels from the lower left.
EM_JS(void, RelayTouch, (int kind, int id, float x, float y), {
    var canvas = Module.canvas;
    var r = canvas.getBoundingClientRect();
    var cx = r.left + x * r.width / canvas.width;
    var cy = r.top + (canvas.height - y) * r.height / canvas.height;
    var touch = new window.Touch({identifier: id, target: canvas, clientX: cx, clientY: cy,
                           pageX: cx, pageY: cy, screenX: cx, screenY: cy});
    var active = Module.webTouches || (Module.webTouches = {});
    if (kind == 2) delete active[id]; else active[id] = touch;
    var list = Object.keys(active).map(function(k) { return active[k]; });
    var type = kind == 0 ? "touchstart" : kind == 1 ? "touchmove" : "touchend";
    canvas.dispatchEvent(new TouchEvent(type, {touches: list, targetTouches: list,
        changedTouches: [touch], bubbles: true, cancelable: true}));
});

// A page that has not set the hook is skipped silently, and null text reaches it as "".
EM_JS(void, Report, (const char* hook, int value, const char* text), {
    var f = Module[UTF8ToString(hook)];
    if (f) f(value, text ? UTF8ToString(text) : "");
});
// clang-format on

std::string Decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            // Each escape yields one byte, so UTF-8 sequences reassemble: "%C3%A9" becomes the two
            // bytes of one letter. An escape cut short at the end, such as "%4", is kept as it
            // stands.
            out += static_cast<char>(
                std::strtol(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

namespace web {

namespace {

// The query string's pairs, decoded, in order.
std::vector<std::pair<std::string, std::string>> QueryPairs() {
    char* raw = PageQuery();
    const std::string query = raw;
    // PageQuery allocates the text with _malloc, so it is freed here once copied.
    std::free(raw);
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string_view rest(query);
    if (!rest.empty() && rest.front() == '?') {
        rest.remove_prefix(1);
    }
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const size_t eq = pair.find('=');
        // Splitting comes before decoding, so an escaped & or = stays inside its value. A key
        // without = gets an empty value.
        pairs.emplace_back(Decode(pair.substr(0, eq)),
                           eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1)));
    }
    return pairs;
}

}  // namespace

// A bare key counts as set, and one non-zero occurrence is enough: "keep=0&keep=1" gives true.
bool QueryFlag(const std::string& key) {
    for (const auto& [k, v] : QueryPairs()) {
        if (k == key && v != "0") {
            return true;
        }
    }
    return false;
}

std::string QueryValue(const std::string& key) {
    std::string value;
    for (const auto& [k, v] : QueryPairs()) {
        if (k == key) {
            value = v;
        }
    }
    return value;
}

std::vector<std::string> QueryArguments() {
    static const std::set<std::string, std::less<>> valued = {"lang", "level", "seed", "ads",
                                                              "colour-filter"};
    static const std::set<std::string, std::less<>> flags = {"autoplay", "from-title", "mute"};
    std::vector<std::string> args;
    for (const auto& [key, value] : QueryPairs()) {
        // A valued key with nothing after it is dropped, so an option is never passed without its
        // value.
        if (valued.count(key) && !value.empty()) {
            args.push_back("--" + key);
            args.push_back(value);
        } else if (flags.count(key) && value != "0") {
            args.push_back("--" + key);
        }
    }
    return args;
}

std::string BrowserLanguage() {
    return PrefersJapanese() ? "ja" : "en";
}

bool SoftwareRenderer() {
    return DrawsInSoftware() != 0;
}

void CanvasCssSize(int* width, int* height) {
    CssSize(width, height);
}

// Returns before the saves are read, so code that needs them belongs in WebStart or later.
void MountSaves(const char* folder) {
    WebRuntimeHelpers();
    Mount(folder);
}

void RelayInjectedTouches(engine::Engine& engine) {
    engine.inputRelay = [](const engine::InputEvent& e) {
        using Type = engine::InputEvent::Type;
        const int kind = e.type == Type::PointerDown   ? 0
                         : e.type == Type::PointerMove ? 1
                         : e.type == Type::PointerUp   ? 2
                                                       : -1;
        if (kind < 0) {
            return false;  // keys and the rest have no touch form
        }
        // The id offset is the same for down, move and up, so the up removes the touch its down
        // added. RelayTouch flips and scales y: on a canvas 1600 pixels high shown at 800, y = 400
        // lands 600 below its top.
        RelayTouch(kind, e.pointerId + 2, e.position.x, e.position.y);
        return true;
    };
}

void ReportFirstFrame() {
    Report("onFirstFrame", 0, nullptr);
}

void ReportTitle() {
    Report("onTitle", 0, nullptr);
}

void ReportExit(int code) {
    Report("onExit", code, nullptr);
}

void ReportFailure(const std::string& message) {
    Report("onFailure", 1, message.c_str());
}

}  // namespace web
