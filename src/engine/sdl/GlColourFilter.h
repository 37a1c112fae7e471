#pragma once

#include <cstdint>
#include <string>

#include "engine/math/ColourFilter.h"

namespace engine::sdl {

// The colour-vision filter as the frame's last full-screen pass, through the
// model's matrix in linear light (engine/math/ColourFilter.h is the same
// model on the CPU): the frame is drawn into a texture of its own instead of
// the window, and filtered from there. Needs a current OpenGL 3.3 core
// context for every call, destruction included.
//
// With the edge filter, the smoothed 3D layer (colour and depth, as the
// window would hold them after the edge filter) is kept in a target of its
// own while the 3D layer stays the same, and each frame starts as a copy of
// it, so an unchanged scene is not smoothed again for the filter.
class GlColourFilter {
  public:
    GlColourFilter() = default;
    ~GlColourFilter();
    GlColourFilter(const GlColourFilter&) = delete;
    GlColourFilter& operator=(const GlColourFilter&) = delete;

    // The framebuffer to draw the frame into, of the given size (with depth
    // of its own); 0 when the pass cannot run (its program does not compile:
    // one error is logged).
    uint32_t Prepare(int width, int height);
    // Copies `source` (a framebuffer of the frame's size, multisampled or
    // not) into the frame's texture.
    void CopyFrom(uint32_t source);
    // Draws the frame's texture, filtered by `matrix`, into the window's
    // back buffer.
    void Draw(const ColourMatrix& matrix);

    // With the edge filter (after Prepare): where the smoothed 3D layer is
    // kept, colour and depth; 0 when it cannot be made.
    uint32_t PrepareSmoothed();
    // Starts the frame's texture as a copy of the kept smoothed 3D layer and
    // binds it for drawing, tested against the kept depth (what comes after
    // the edge filter writes no depth, except later cameras).
    void StartFromSmoothed();
    // The frame's texture with depth of its own instead, for a later camera
    // that clears all depth and draws its own.
    uint32_t FrameWithOwnDepth() const { return ownDepthFramebuffer_; }

  private:
    bool Initialise();

    bool failed_ = false;
    bool smoothFailed_ = false;
    uint32_t program_ = 0;
    int uMatrix_ = -1;
    uint32_t vao_ = 0;
    uint32_t framebuffer_ = 0;
    uint32_t texture_ = 0;
    uint32_t depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    // The kept smoothed 3D layer, and the frame's texture over its depth.
    uint32_t smoothFramebuffer_ = 0;
    uint32_t smoothTexture_ = 0;
    uint32_t smoothDepth_ = 0;
    uint32_t overSmoothFramebuffer_ = 0;
    uint32_t ownDepthFramebuffer_ = 0;
    int smoothWidth_ = 0;
    int smoothHeight_ = 0;
};

}  // namespace engine::sdl
