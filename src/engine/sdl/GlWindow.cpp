/*
 * Opens an SDL window with a GL context and releases both again. Open works in stages (video
 * subsystem, attributes, window, context, swap interval), and the members record how far it got,
 * so Close can undo a partial start as well as a full one. The size and density queries ask SDL
 * anew at each call, so they follow resizing and moves between displays.
 */
#include "engine/sdl/GlWindow.h"

#include <SDL.h>

namespace engine::sdl {

GlWindow::~GlWindow() {
    Close();
}

bool GlWindow::Open(const WindowOptions& options, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) {
            *error = std::string("cannot start SDL video: ") + SDL_GetError();
        }
        return false;
    }
    // Set as soon as SDL has started, so that Close balances the start even if a later stage
    // fails.
    videoStarted_ = true;
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Multisampling happens in an offscreen target, which works on drivers
    // that have no multisampled window visuals (Xvfb among them).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.resizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        if (error) {
            *error = std::string("cannot open a window: ") + SDL_GetError();
        }
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        if (error) {
            *error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        }
        // The message is built first, because the SDL calls in Close could replace the error text.
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Interval -1 asks for adaptive sync, which some drivers refuse; plain vsync is the fallback.
    // The setting applies to the current context, hence after SDL_GL_MakeCurrent.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    } else if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    return true;
}

// Releases in reverse order of creation. Each member is reset, so a second call, such as the
// destructor's, does nothing.
void GlWindow::Close() {
    if (context_) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
    }
}

void GlWindow::DrawableSize(int* width, int* height) const {
    SDL_GL_GetDrawableSize(window_, width, height);
}

void GlWindow::WindowSize(int* width, int* height) const {
    SDL_GetWindowSize(window_, width, height);
}

float GlWindow::PixelScale() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    WindowSize(&w, &h);
    DrawableSize(&dw, &dh);
    // A window 720 wide with a drawable 1440 wide gives 2. Zero width gives 1 rather than a
    // division by zero.
    return w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
}

float GlWindow::Dpi() const {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    // Without a window, or if SDL cannot tell its display, display 0 is asked.
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, &hdpi, &vdpi) != 0) {
        return 0;
    }
    return ddpi > 0 ? ddpi : 0;
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine::sdl
