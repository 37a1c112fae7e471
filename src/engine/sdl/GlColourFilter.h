#pragma once

#include <cstdint>
#include <string>

#include "engine/math/ColourFilter.h"

namespace engine::sdl {

// The colour-vision filter as a last full-screen pass: while it is on, the
// frame is drawn into a texture of its own (with depth) instead of the
// window, and then drawn into the window through the model's matrix in
// linear light (engine/ColourFilter.h is the same model on the CPU). Needs a
// current OpenGL 3.3 core context for every call, destruction included.
class GlColourFilter {
  public:
    GlColourFilter() = default;
    ~GlColourFilter();
    GlColourFilter(const GlColourFilter&) = delete;
    GlColourFilter& operator=(const GlColourFilter&) = delete;

    // The framebuffer to draw the frame into, of the given size; 0 when the
    // pass cannot run (its program does not compile: one error is logged).
    uint32_t Prepare(int width, int height);
    // Copies `source` (a framebuffer of the frame's size, multisampled or
    // not) into the frame's texture.
    void CopyFrom(uint32_t source);
    // Draws the frame's texture, filtered by `matrix`, into the window's
    // back buffer.
    void Draw(const ColourMatrix& matrix);

  private:
    bool Initialise();

    bool failed_ = false;
    uint32_t program_ = 0;
    uint32_t vao_ = 0;
    uint32_t framebuffer_ = 0;
    uint32_t texture_ = 0;
    uint32_t depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    int uMatrix_ = -1;
    int uFrame_ = -1;
};

}  // namespace engine::sdl
