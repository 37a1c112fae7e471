/*
 * Plays clips on SDL_mixer channels and tracks them by voice id. Play takes a new id, fetches the
 * clip's chunk from a cache that fills on demand, starts it on a free channel and records the id
 * in channels_, whose index is the mixer's channel number. Stop and IsPlaying search that table,
 * so an id whose channel has since gone to another sound finds nothing. While the device is closed
 * Play still returns ids, but nothing sounds.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Audio.h"
#include "engine/sdl/SoundSynth.h"

namespace engine::sdl {
namespace {

constexpr int kInitialChannels = 24;

// Clips from files are known by their file; described ones by their
// description node, which the cache holds so the address is not reused.
std::string KeyOf(const AudioClip& clip) {
    // The prefixes keep a file whose name is all digits from colliding with a node address.
    if (!clip.file.empty()) {
        return "file:" + clip.file.string();
    }
    return "desc:" + std::to_string(reinterpret_cast<uintptr_t>(clip.description.get()));
}

std::string NameOf(const AudioClip& clip) {
    if (!clip.path().empty()) {
        return clip.path();
    }
    if (!clip.file.empty()) {
        return clip.file.string();
    }
    return clip.name().empty() ? std::string("(unnamed clip)") : clip.name();
}

}  // namespace

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

SdlAudio::SdlAudio(Reporter report) : report_(std::move(report)) {}

SdlAudio::~SdlAudio() {
    Close();
}

bool SdlAudio::Open(std::string* error) {
    if (open_) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) {
            *error = std::string("no audio: ") + SDL_GetError();
        }
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) {
            *error = std::string("no audio device: ") + Mix_GetError();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The mixer returns how many channels it really allocated, and the table takes that size.
    channels_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), Channel{});
    open_ = true;
    return true;
}

void SdlAudio::Close() {
    if (!open_) {
        return;
    }
    // Order matters: channels read sample memory, so they halt before the chunks are freed, and
    // the chunks go while the mixer is still open. nextVoice_ is kept, so ids stay unique across a
    // reopening.
    Mix_HaltChannel(-1);
    chunks_.clear();
    channels_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

Mix_Chunk* SdlAudio::ChunkFor(const AudioClip& clip) {
    const std::string key = KeyOf(clip);
    if (auto it = chunks_.find(key); it != chunks_.end()) {
        return it->second.chunk.get();
    }
    // The entry exists before loading starts, so a clip that fails stays cached with a null chunk.
    // Later plays return that null at once, and the error is not reported again until Close
    // empties the cache.
    CachedClip& cached = chunks_[key];
    cached.description = clip.description;
    if (!clip.file.empty()) {
        cached.chunk.reset(Mix_LoadWAV(clip.file.string().c_str()));
        if (!cached.chunk && report_) {
            report_(true, "Cannot load sound " + NameOf(clip) + ": " + Mix_GetError());
        }
        return cached.chunk.get();
    }
    try {
        const SoundClipData data = RenderSound(clip.description, NameOf(clip));
        const std::vector<uint8_t> wav = EncodeWav(data);
        // SDL reads straight from wav, which must outlive the load. The 1 passed below has the
        // mixer close rw itself.
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        // Mix_LoadWAV_RW converts to the device format and copies the samples.
        cached.chunk.reset(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
        if (!cached.chunk && report_) {
            report_(true, "Cannot load sound " + NameOf(clip) + ": " + Mix_GetError());
        }
    } catch (const SoundDescriptionError& e) {
        if (report_) {
            report_(true, std::string("Bad sound description ") + e.what());
        }
    }
    return cached.chunk.get();
}

// The product is clamped before scaling to the mixer's 0 to 128: a voice at 0.5 under a listener
// volume of 0.5 gives 0.25, so 32.
void SdlAudio::ApplyVolume(int channel) {
    const float v = channels_[static_cast<size_t>(channel)].volume * listener_;
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

VoiceId SdlAudio::Play(const AudioClip& clip, float volume, bool loop) {
    // Counting starts at 1, which leaves 0 to mark a channel without a voice.
    const VoiceId voice = ++nextVoice_;
    if (!open_) {
        return voice;
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) {
        return voice;
    }
    // The last argument counts repeats: -1 loops forever, 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: add some rather than drop the newest sound.
        const int count = Mix_AllocateChannels(static_cast<int>(channels_.size()) + 8);
        channels_.resize(static_cast<size_t>(count));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
        return voice;
    }
    channels_[static_cast<size_t>(channel)] = Channel{voice, volume};
    ApplyVolume(channel);
    return voice;
}

void SdlAudio::Stop(VoiceId voice) {
    for (size_t ch = 0; ch < channels_.size(); ++ch) {
        if (channels_[ch].voice == voice) {
            Mix_HaltChannel(static_cast<int>(ch));
            channels_[ch].voice = 0;
        }
    }
}

bool SdlAudio::IsPlaying(VoiceId voice) {
    for (size_t ch = 0; ch < channels_.size(); ++ch) {
        if (channels_[ch].voice == voice) {
            // A voice keeps its slot after its sound ends, so the mixer has to say whether it is
            // still sounding.
            return Mix_Playing(static_cast<int>(ch)) != 0;
        }
    }
    return false;
}

void SdlAudio::SetListenerVolume(float volume) {
    listener_ = std::clamp(volume, 0.0f, 1.0f);
    // Volumes are set per channel, so sounds already playing need the new level pushed to them.
    for (size_t ch = 0; ch < channels_.size(); ++ch) {
        ApplyVolume(static_cast<int>(ch));
    }
}

}  // namespace engine::sdl
