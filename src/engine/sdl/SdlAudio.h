#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Backend.h"
#include "json/JsonValue.h"

struct Mix_Chunk;

namespace engine::sdl {

// Audio output through SDL_mixer. Clips described in JSON are synthesised
// (engine/sdl/SoundSynth.h) the first time they play; sound files are loaded
// as they are. Every play takes a free channel, so one-shots overlap. Without
// an audio device (a build server, Xvfb) Open fails, the output stays silent
// and the game goes on.
class SdlAudio : public IAudioOutput {
  public:
    // Receives a warning or error line (the engine log, in the game).
    using Reporter = std::function<void(bool error, const std::string& message)>;

    explicit SdlAudio(Reporter report = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Open(std::string* error);
    bool isOpen() const { return open_; }
    void Close();

    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) override;
    void SetListenerVolume(float volume) override;
    float listenerVolume() const { return listener_; }

    // Clips made so far (synthesised or loaded), for diagnostics.
    size_t cachedClips() const { return chunks_.size(); }

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    struct CachedClip {
        Kesto::Util::JsonNode description;  // held so its address stays unique
        ChunkPtr chunk;                     // null when the clip could not be made
    };
    struct Channel {
        VoiceId voice = 0;
        float volume = 1;
    };

    Mix_Chunk* ChunkFor(const AudioClip& clip);
    void ApplyVolume(int channel);

    Reporter report_;
    bool open_ = false;
    float listener_ = 1;
    VoiceId nextVoice_ = 0;
    std::map<std::string, CachedClip> chunks_;
    std::vector<Channel> channels_;
};

}  // namespace engine::sdl
