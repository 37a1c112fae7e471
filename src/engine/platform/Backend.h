#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

// What the engine needs from the machine it runs on. The core ships headless
// implementations of all of these (engine/runtime/Headless.h); the SDL backend
// implements them on a real window.
namespace engine {

class AudioClip;
class Engine;
class Font;
class Texture;

// Monotonic clock in seconds.
class IClock {
  public:
    virtual ~IClock() = default;
    virtual double Now() = 0;
};

struct ScreenInfo {
    int width = 1280;
    int height = 720;
    // Dots per inch; 0 when the display does not say.
    float dpi = 96;
    // Whether the machine has a touch screen.
    bool touch = false;
};

class IDisplay {
  public:
    virtual ~IDisplay() = default;
    virtual ScreenInfo screen() = 0;
};

// Keys the game and the tools use. Printable keys carry their lower-case
// ASCII code.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0',
    Alpha9 = '9',
    A = 'a',
    Z = 'z',
    Delete = 127,
    Up = 273,
    Down = 274,
    Right = 275,
    Left = 276,
    F1 = 282,
    F12 = 293,
};

// Pointer id of the left mouse button; touches use their finger ids (0, 1, ...).
constexpr int kMousePointerId = -1;

// One input happening. Positions are pixels from the lower left corner of
// the screen.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, Scroll, KeyDown, KeyUp, Quit };
    Type type = Type::PointerMove;
    int pointerId = kMousePointerId;
    Vector2 position{0, 0};
    Vector2 scrollDelta{0, 0};
    KeyCode key = KeyCode::None;
};

class IInputSource {
  public:
    virtual ~IInputSource() = default;
    // Appends the events that happened since the last call, in order.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
};

// Draws one frame of the engine's scene (cameras, mesh renderers, lights,
// render settings, canvases and their UI draw lists; see engine/scene/Rendering.h
// and engine/gui/Canvas.h).
class IRenderer {
  public:
    virtual ~IRenderer() = default;
    virtual void Render(Engine& engine) = 0;
    // Makes a texture ready to draw (painted, uploaded) ahead of its first
    // frame, for screens that have time to spare before what they show next.
    virtual void Prepare(const std::shared_ptr<Texture>& texture) { (void)texture; }
};

// Metrics of one glyph at one pixel size. Coordinates are relative to the
// pen position on the baseline, +Y up.
struct GlyphInfo {
    float advance = 0;
    Vector2 min{0, 0};  // lower left of the glyph's quad
    Vector2 max{0, 0};  // upper right
    Vector2 uvMin{0, 0};
    Vector2 uvMax{0, 0};
    int page = 0;  // which texture of the font (FontTexture's pages) holds it
};

struct FontMetrics {
    float ascent = 0;      // above the baseline, positive
    float descent = 0;     // below the baseline, positive
    float lineHeight = 0;  // baseline to baseline
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// Text measuring and glyph images. `font` may be null for the default font.
class IFontBackend {
  public:
    virtual ~IFontBackend() = default;
    virtual FontMetrics Metrics(const Font* font, int size) = 0;
    virtual GlyphInfo Glyph(const Font* font, char32_t ch, int size, FontStyle style) = 0;
    // Texture holding the glyphs of a font (opaque to the core; 0 = none),
    // and a counter that grows whenever that texture is rebuilt, so text
    // meshes know to refresh their coordinates.
    virtual uint64_t FontTexture(const Font* font) = 0;
    virtual uint32_t FontGeneration(const Font* font) = 0;
};

using VoiceId = uint64_t;

class IAudioOutput {
  public:
    virtual ~IAudioOutput() = default;
    // Starts a sound; overlapping playback of the same clip is allowed.
    // `volume` already includes the source's volume, not the listener's.
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) = 0;
    // Global listener volume, 0..1.
    virtual void SetListenerVolume(float volume) = 0;
};

// Opens a link with the desktop's opener; false when that failed.
class ILinkOpener {
  public:
    virtual ~ILinkOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

// The set of services an Engine runs on. Pointers are not owned; null ones
// are filled with the engine's own headless implementations.
struct Backend {
    IClock* clock = nullptr;
    IDisplay* display = nullptr;
    IInputSource* input = nullptr;
    IRenderer* renderer = nullptr;
    IFontBackend* fonts = nullptr;
    IAudioOutput* audio = nullptr;
    ILinkOpener* links = nullptr;
};

}  // namespace engine
