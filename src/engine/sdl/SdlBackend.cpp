/*
 * Starts SDL, the window, the renderer, the fonts and the audio in the order they depend on each
 * other, and takes them down again. When a step of Open fails, the parts already made stay until
 * the destructor clears them. The services are therefore complete only after Open has returned
 * true. backend() lends raw pointers to them, which last as long as this object.
 */
#include "engine/sdl/SdlBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/GlSceneRenderer.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/SdlPlatform.h"

namespace engine::sdl {

SdlBackend::SdlBackend(Reporter report) : report_(std::move(report)) {
    if (!report_) {
        report_ = [](bool error, const std::string& message) {
            if (error) {
                Log::Error(message);
            } else {
                Log::Warning(message);
            }
        };
    }
}

SdlBackend::~SdlBackend() {
    // GL objects go while the context lives; fonts before SDL_ttf stops.
    scene_.reset();
    gl_.reset();
    fonts_.reset();
    audio_.reset();
    input_.reset();
    display_.reset();
    // Closed by hand because member destructors run after this body, which would be after
    // SDL_Quit.
    window_.Close();
    if (sdlStarted_) {
        SDL_Quit();
    }
}

bool SdlBackend::Open(const SdlBackendOptions& options, std::string* error) {
    // A phone keeps its touches as touches; the desktop mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's back button then reaches the program as a key event instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Full-resolution drawables on high-density Windows displays too.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // No subsystem is named here; SdlAudio, for one, starts its own.
    if (SDL_Init(0) != 0) {
        if (error) {
            *error = std::string("cannot start SDL: ") + SDL_GetError();
        }
        return false;
    }
    // Set at once, so the destructor quits SDL even if a later step fails.
    sdlStarted_ = true;
    if (!window_.Open(options.window, error)) {
        return false;
    }
    gl_ = std::make_unique<GlRenderer>();
    if (!gl_->Initialise(options.antialiasing, options.samples, error)) {
        return false;
    }
    fonts_ = std::make_unique<SdlFonts>(options.assetsRoot, report_);
    if (!fonts_->Initialise(error)) {
        return false;
    }
    scene_ = std::make_unique<GlSceneRenderer>(
        *gl_, *fonts_, [this](int* w, int* h) { window_.DrawableSize(w, h); }, report_);
    // Made even when sound is off, so backend() still has an audio output, whose Play then does
    // nothing but hand out ids.
    audio_ = std::make_unique<SdlAudio>(report_);
    if (options.audio) {
        std::string audioError;
        audioOpen_ = audio_->Open(&audioError);
        if (!audioOpen_) {
            report_(false, "Sound is off: " + audioError);
        }
    }
    input_ = std::make_unique<SdlInput>(window_);
    display_ = std::make_unique<WindowDisplay>(window_);
    clock_ = std::make_unique<SteadyClock>();
    links_ = std::make_unique<SdlLinks>();
    return true;
}

engine::Backend SdlBackend::backend() {
    engine::Backend b;
    b.clock = clock_.get();
    b.display = display_.get();
    b.input = input_.get();
    b.renderer = scene_.get();
    b.fonts = fonts_.get();
    b.audio = audio_.get();
    b.links = links_.get();
    return b;
}

void SdlBackend::Present() {
    window_.Swap();
}

}  // namespace engine::sdl
