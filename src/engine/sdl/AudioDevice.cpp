/*
 * Plays synthesised clips through SDL_mixer, one channel per sound. Open has to succeed before
 * Load or Play does anything; Load turns clip data into a mixer chunk, and Play starts it and
 * records it in the list of playing clips. That list shares ownership of the chunks, and each Play
 * first clears out those no channel is using.
 */
#include "engine/sdl/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

constexpr int kChannels = 24;

}  // namespace

AudioDevice::Clip::~Clip() {
    if (chunk_) {
        Mix_FreeChunk(chunk_);
    }
}

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(std::string* error) {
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
        // Balances the SDL_InitSubSystem above, so a failed Open leaves no audio subsystem
        // reference behind and can be tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    channels_ = Mix_AllocateChannels(kChannels);
    open_ = true;
    // Comes after open_ is set, since SetVolume only stores the value while the device is closed.
    // This applies a volume chosen before opening.
    SetVolume(volume_);
    return true;
}

void AudioDevice::Close() {
    if (!open_) {
        return;
    }
    // Channels stop first, then the held clips are released while the mixer is still open, and
    // only then does the device close.
    Mix_HaltChannel(-1);
    playing_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

std::shared_ptr<AudioDevice::Clip> AudioDevice::Load(const SoundClipData& clip,
                                                     std::string* error) {
    if (!open_) {
        return nullptr;
    }
    const std::vector<uint8_t> wav = EncodeWav(clip);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // The 1 makes the mixer free rw, even on failure. The chunk has its own sample data, so the
    // local wav buffer may go when this returns.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        if (error) {
            *error = std::string("cannot load sound: ") + Mix_GetError();
        }
        return nullptr;
    }
    return std::make_shared<Clip>(chunk);
}

void AudioDevice::Play(const std::shared_ptr<Clip>& clip) {
    if (!open_ || !clip || !clip->chunk()) {
        return;
    }
    // Freeing a chunk halts its channels, so a clip its owner dropped stays
    // here until no channel plays it.
    std::erase_if(playing_, [this](const std::shared_ptr<Clip>& c) {
        for (int ch = 0; ch < channels_; ++ch) {
            // Both tests are needed: an idle channel still reports the last chunk it was given.
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == c->chunk()) {
                return false;
            }
        }
        return true;
    });
    int channel = Mix_PlayChannel(-1, clip->chunk(), 0);
    if (channel < 0) {
        // Every channel busy: make room rather than drop the newest sound.
        channels_ = Mix_AllocateChannels(channels_ + 8);
        // The added channels start at full volume, so the current one is set again on all of them.
        // The first growth goes from 24 to 32 if all 24 were granted.
        Mix_Volume(-1, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
        channel = Mix_PlayChannel(-1, clip->chunk(), 0);
    }
    // One entry is enough for a clip playing on several channels, because the sweep above keeps it
    // while any of them uses the chunk.
    if (channel >= 0 && std::find(playing_.begin(), playing_.end(), clip) == playing_.end()) {
        playing_.push_back(clip);
    }
}

void AudioDevice::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) {
        // Channel -1 means every channel. The mixer counts 0 to 128, so a volume of 0.5 becomes
        // 64.
        Mix_Volume(-1, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    }
}

}  // namespace engine::sdl
