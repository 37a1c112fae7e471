#include "engine/runtime/Headless.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/gui/Canvas.h"
#include "engine/scene/Audio.h"

namespace engine {

// Appends after whatever out already holds; clearing the queue means each event is delivered once.
void QueuedInput::Poll(std::vector<InputEvent>& out) {
    out.insert(out.end(), pending.begin(), pending.end());
    pending.clear();
}

void CountingRenderer::Render(Engine& engine) {
    ++frames;
    if (!collectUi) {
        return;
    }
    std::vector<UIDrawCommand> commands;
    for (Canvas* c : Canvas::SortedCanvases()) {
        c->CollectDrawCommands(commands);
    }
    // These sizes describe the latest collected frame, while frames keeps adding up.
    uiCommands = commands.size();
    uiVertices = 0;
    for (const auto& c : commands) {
        uiVertices += c.vertices.size();
    }
    (void)engine;
}

bool FixedMetricsFonts::IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

FontMetrics FixedMetricsFonts::Metrics(const Font*, int size) {
    float s = static_cast<float>(size);
    return FontMetrics{0.8f * s, 0.2f * s, s};
}

// The box runs from descent to ascent: at size 20 a narrow glyph advances 10 and spans y from -4
// to 16.
GlyphInfo FixedMetricsFonts::Glyph(const Font*, char32_t ch, int size, FontStyle) {
    float s = static_cast<float>(size);
    GlyphInfo g;
    g.advance = (IsWide(ch) ? 1.0f : 0.5f) * s;
    g.min = {0, -0.2f * s};
    g.max = {g.advance, 0.8f * s};
    g.uvMin = {0, 0};
    g.uvMax = {1, 1};
    return g;
}

// Ids start at 1, so 0 never names a voice. A one-shot is logged but not listed in playing, so
// IsPlaying is false for it at once.
VoiceId AudioRecorder::Play(const AudioClip& clip, float volume, bool loop) {
    VoiceId id = ++next_;
    played.push_back({clip.name(), volume, listenerVolume, loop, id});
    if (loop) {
        playing.push_back(id);
    }
    return id;
}

// An unknown or already stopped voice is ignored, and the played log is kept.
void AudioRecorder::Stop(VoiceId voice) {
    std::erase(playing, voice);
}

bool AudioRecorder::IsPlaying(VoiceId voice) {
    return std::find(playing.begin(), playing.end(), voice) != playing.end();
}

std::vector<std::string> AudioRecorder::names() const {
    std::vector<std::string> out;
    for (const auto& p : played) {
        out.push_back(p.clip);
    }
    return out;
}

}  // namespace engine
