#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

// What the game asks of the page around it (web/index.html keeps the other
// side: the Module hooks named here).
namespace web {

// The query string as command-line options: "?level=3&autoplay=1" gives
// "--level 3 --autoplay". Keys outside the page's few are ignored.
std::vector<std::string> QueryArguments();
// Whether the query string sets `key` to something other than 0.
bool QueryFlag(const std::string& key);
// The value the query string gives `key` last; empty without one.
std::string QueryValue(const std::string& key);
// "ja" when the browser prefers Japanese, otherwise "en".
std::string BrowserLanguage();
// Whether the browser draws WebGL in software (SwiftShader), where the
// edge filter costs less than multisampling.
bool SoftwareRenderer();
// The canvas's size in CSS pixels (the page's layout decides it).
void CanvasCssSize(int* width, int* height);

// Mounts the IndexedDB-backed folder, reads it back, then calls WebStart.
void MountSaves(const char* folder);

// Sends the engine's injected pointer events through the canvas as touch
// events, so they take the path a finger's do.
void RelayInjectedTouches(engine::Engine& engine);

void ReportFirstFrame();
void ReportTitle();
void ReportExit(int code);
void ReportFailure(const std::string& message);

}  // namespace web
