#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/Backend.h"
#include "engine/resources/Resources.h"

// Sound: clips by resource path, played by audio sources, heard at a global
// listener volume.
namespace engine {

// A sound. `file` is set for a sound file; otherwise `description` holds
// what the backend synthesises (e.g. {"wave": "sine", "frequency": 880,
// "length": 0.1}).
class AudioClip : public Asset {
  public:
    float length = 0;  // seconds
    std::filesystem::path file;
    Kesto::Util::JsonNode description;
};

// The engine's link to the audio output.
class AudioSystem {
  public:
    explicit AudioSystem(IAudioOutput& output);
    VoiceId Play(const AudioClip& clip, float volume, bool loop);
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice);
    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float v);

  private:
    IAudioOutput& output_;
    float listenerVolume_ = 1;
};

// Plays clips; one-shots overlap freely.
class AudioSource : public Behaviour {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays `c` once at volume x volumeScale without touching `clip`.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    VoiceId voice_ = 0;
};

// The global listener volume (0..1) of the current engine.
class AudioListener {
  public:
    static float volume();
    static void SetVolume(float v);
};

}  // namespace engine
