/*
 * Forwards sound requests to the output backend: an AudioSource plays through the engine's
 * AudioSystem, which passes the call to IAudioOutput. The source keeps just the voice of its
 * latest Play, with 0 meaning none. Stop clears it, and disabling the component calls Stop.
 */
#include "engine/scene/Audio.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

AudioSystem::AudioSystem(IAudioOutput& output) : output_(output) {}

VoiceId AudioSystem::Play(const AudioClip& clip, float volume, bool loop) {
    // Negative volumes become 0, but there is no upper limit here: 1.5 passes through.
    return output_.Play(clip, std::max(0.0f, volume), loop);
}
void AudioSystem::Stop(VoiceId voice) {
    output_.Stop(voice);
}
bool AudioSystem::IsPlaying(VoiceId voice) {
    return voice != 0 && output_.IsPlaying(voice);
}
void AudioSystem::SetListenerVolume(float v) {
    listenerVolume_ = Math::Clamp01(v);
    output_.SetListenerVolume(listenerVolume_);
}

void AudioSource::Play() {
    // Comes before the clip and mute test, so Play on a muted source still ends its old voice.
    Stop();
    if (clip && !mute) {
        voice_ = engine().audio().Play(*clip, volume, loop);
    }
}

void AudioSource::Stop() {
    if (voice_ != 0) {
        engine().audio().Stop(voice_);
        voice_ = 0;
    }
}

bool AudioSource::isPlaying() const {
    return voice_ != 0 && engine().audio().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (c && !mute) {
        // The returned voice is dropped, so Stop and OnDisable can't end a one-shot.
        engine().audio().Play(*c, volume * volumeScale, false);
    }
}

void AudioSource::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

float AudioListener::volume() {
    return Engine::current().audio().listenerVolume();
}
void AudioListener::SetVolume(float v) {
    Engine::current().audio().SetListenerVolume(v);
}

}  // namespace engine
