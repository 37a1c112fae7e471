#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SoundSynth.h"

struct Mix_Chunk;

namespace engine::sdl {

// SDL_mixer playback: clips play as one-shots on free channels, so sounds
// started close together overlap. Without an audio device (a build server,
// Xvfb) the device stays closed, every call is a no-op, and the game runs
// silently.
class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output; false with SDL's reason when there is none.
    bool Open(std::string* error);
    bool isOpen() const { return open_; }
    void Close();

    // A loaded clip; plays until the device closes even if the handle goes.
    class Clip;
    std::shared_ptr<Clip> Load(const SoundClipData& clip, std::string* error);
    void Play(const std::shared_ptr<Clip>& clip);
    // 0 silences everything, 1 is full volume; applies to sounds already playing.
    void SetVolume(float volume);
    float volume() const { return volume_; }

  private:
    bool open_ = false;
    float volume_ = 1;
    int channels_ = 0;
    std::vector<std::shared_ptr<Clip>> playing_;  // kept alive while a channel may use them
};

class AudioDevice::Clip {
  public:
    explicit Clip(Mix_Chunk* chunk) : chunk_(chunk) {}
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
    Mix_Chunk* chunk() const { return chunk_; }

  private:
    Mix_Chunk* chunk_;
};

}  // namespace engine::sdl
