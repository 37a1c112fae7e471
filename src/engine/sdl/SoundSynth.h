#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "json/JsonValue.h"

namespace engine::sdl {

// Sound clips are described, not recorded: a clip is a JSON object whose
// voices are mixed into one mono track.
//
//   {
//     "kind": "audio",           optional
//     "sampleRate": 44100,       optional, 8000..96000
//     "gain": 0.8,               optional, master gain (1)
//     "length": 0.5,             optional seconds; default: until the last
//                                voice ends
//     "voices": [ voice, ... ]   at least one
//   }
//
// A clip of one voice may be written as that voice alone, e.g.
// {"wave": "sine", "frequency": 880, "length": 0.1}.
//
// A voice:
//
//   "wave":        "sine" | "triangle" | "square" | "saw" | "noise" (required)
//   "start":       seconds from the start of the clip (0)
//   "length":      seconds the voice holds before its release (required)
//   "frequency":   Hz at the start (440; unused by noise)
//   "frequencyEnd": Hz reached at the end of "length" (no sweep when absent)
//   "sweep":       "exponential" (default) or "linear"
//   "gain":        level of the voice (1)
//   "duty":        pulse width of "square", 0.05..0.95 (0.5)
//   "harmonics":   amplitudes of partials 1, 2, 3 ... added to a sine ([1])
//   "fm":          {"ratio": r, "index": i}: sine modulator at r x frequency
//   "vibrato":     {"rate": Hz, "depth": relative frequency swing}
//   "attack", "decay", "sustain", "release": envelope (0.002, 0, 1, 0.02);
//                  seconds, except "sustain", a level in 0..1
//   "lowpass", "lowpassEnd": cut-off in Hz of a low-pass filter, optionally
//                  swept over the voice
//   "highpass":    cut-off in Hz of a high-pass filter
//   "repeat":      {"count": n, "interval": seconds}: the voice n times
//   "seed":        noise seed, so a clip always renders the same
//
// Unknown members are faults, so a misspelt name does not pass silently.
struct SoundClipData {
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // mono
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

// A description that cannot be rendered; what() names the source and the
// offending member.
class SoundDescriptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

SoundClipData RenderSound(const Kesto::Util::JsonNode& description, std::string_view sourceName);

// A 16-bit mono RIFF/WAVE file image of the clip, for loaders that take files.
std::vector<uint8_t> EncodeWav(const SoundClipData& clip);

}  // namespace engine::sdl
