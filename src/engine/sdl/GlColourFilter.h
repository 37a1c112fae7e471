#pragma once

#include <cstdint>
#include <string>

#include "engine/ColourFilter.h"

namespace engine::sdl {

// The colour-vision filter as a last full-screen pass: the finished frame is
// copied into a texture and drawn back into the window through the model's
// matrix in linear light (engine/ColourFilter.h is the same model on the
// CPU). Needs a current OpenGL 3.3 core context for every call, destruction
// included.
class GlColourFilter {
  public:
    GlColourFilter() = default;
    ~GlColourFilter();
    GlColourFilter(const GlColourFilter&) = delete;
    GlColourFilter& operator=(const GlColourFilter&) = delete;

    // Reads the frame from `source` (a framebuffer of the frame's size,
    // multisampled or not; 0 = the window's back buffer) and draws it,
    // filtered by `matrix`, into the window's back buffer. The first call
    // compiles the program; false (and one logged error) when it cannot.
    bool Apply(uint32_t source, int width, int height, const ColourMatrix& matrix);

  private:
    bool Initialise();
    void MakeTarget(int width, int height);

    bool failed_ = false;
    uint32_t program_ = 0;
    uint32_t vao_ = 0;
    uint32_t framebuffer_ = 0;
    uint32_t texture_ = 0;
    int width_ = 0;
    int height_ = 0;
    int uMatrix_ = -1;
    int uFrame_ = -1;
};

}  // namespace engine::sdl
