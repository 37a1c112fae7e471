#pragma once

#include <string>
#include <vector>

#include "engine/platform/Backend.h"

// Headless implementations of the backend services: what tests, tools and a
// windowless run of the game use. Each keeps a record tests can assert on.
namespace engine {

// A clock that only moves when told to.
class ManualClock : public IClock {
  public:
    double Now() override { return now; }
    void Advance(double seconds) { now += seconds; }
    double now = 0;
};

class HeadlessDisplay : public IDisplay {
  public:
    ScreenInfo screen() override { return info; }
    ScreenInfo info;
};

// Events queued by tests (or a script) and handed out at the next Poll.
class QueuedInput : public IInputSource {
  public:
    void Poll(std::vector<InputEvent>& out) override;
    void Push(const InputEvent& e) { pending.push_back(e); }
    std::vector<InputEvent> pending;
};

// Counts frames; with `collectUi` it also builds the UI draw list each frame
// (as a real renderer would) and keeps its size.
class CountingRenderer : public IRenderer {
  public:
    void Render(Engine& engine) override;
    bool collectUi = false;
    int frames = 0;
    size_t uiCommands = 0;
    size_t uiVertices = 0;
};

// Fixed metrics so text layout is exact arithmetic in tests: a narrow
// character advances 0.5 x size, a wide one (CJK, full-width forms, emoji)
// 1 x size; a line is 1 x size high (ascent 0.8, descent 0.2).
class FixedMetricsFonts : public IFontBackend {
  public:
    FontMetrics Metrics(const Font* font, int size) override;
    GlyphInfo Glyph(const Font* font, char32_t ch, int size, FontStyle style) override;
    uint64_t FontTexture(const Font*) override { return 0; }
    uint32_t FontGeneration(const Font*) override { return 0; }
    static bool IsWide(char32_t ch);
};

// Records every sound started, with the listener volume at that moment.
class AudioRecorder : public IAudioOutput {
  public:
    struct Played {
        std::string clip;
        float volume = 1;          // as requested by the source
        float listenerVolume = 1;  // the global volume at the time
        bool loop = false;
        VoiceId voice = 0;
    };

    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) override;
    void SetListenerVolume(float volume) override { listenerVolume = volume; }

    // Names of the clips played, in order.
    std::vector<std::string> names() const;
    void Clear() { played.clear(); }

    std::vector<Played> played;
    std::vector<VoiceId> playing;  // looping voices not yet stopped
    float listenerVolume = 1;

  private:
    VoiceId next_ = 0;
};

class LinkRecorder : public ILinkOpener {
  public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return succeed;
    }
    std::vector<std::string> opened;
    bool succeed = true;
};

// All headless services in one place.
struct HeadlessBackend {
    ManualClock clock;
    HeadlessDisplay display;
    QueuedInput input;
    CountingRenderer renderer;
    FixedMetricsFonts fonts;
    AudioRecorder audio;
    LinkRecorder links;

    Backend backend() {
        return Backend{&clock, &display, &input, &renderer, &fonts, &audio, &links};
    }
};

}  // namespace engine
