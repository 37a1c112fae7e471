#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/math/ColourFilter.h"

namespace engine::sdl {

// The colour-vision filter as the frame's last full-screen pass, through the
// model's matrix in linear light (engine/math/ColourFilter.h is the same
// model on the CPU). Needs a current OpenGL 3.3 core context for every call,
// destruction included.
//
// Either the frame is drawn whole into a texture of its own (with depth)
// instead of the window, and filtered from there (Prepare, Draw); or, with
// the edge filter, the smoothed 3D layer goes into a texture of its own
// (SmoothedTarget, kept while the 3D layer stays the same), what comes after
// it into a layer of its own (PrepareLayer), and one pass lays the layer over
// the smoothed 3D layer and filters (DrawLayered).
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

    // The framebuffer of the layer drawn over the 3D layer, with `depth`
    // (the 3D layer's depth texture) as its depth; 0 when it cannot be made.
    // Drawn into as the window would be, from transparent black: blending
    // "over" with alpha accumulating (GL_ONE, GL_ONE_MINUS_SRC_ALPHA for
    // alpha) leaves colours premultiplied, and over is associative, so the
    // layer laid over the 3D layer at the end is what drawing the same
    // things over it would have made.
    uint32_t PrepareLayer(int width, int height, uint32_t depth);
    // The same layer with a depth buffer of its own instead (after
    // PrepareLayer), for what clears all depth and draws with its own.
    uint32_t LayerWithOwnDepth() const { return ownDepthFramebuffer_; }
    // Clears the bound layer to transparent black.
    static void ClearLayer();
    // Where the smoothed 3D layer goes (after PrepareLayer).
    uint32_t SmoothedTarget() const { return smoothFramebuffer_; }
    // Into the window's back buffer: the layer over the smoothed 3D layer,
    // filtered by `matrix`.
    void DrawLayered(const ColourMatrix& matrix);

  private:
    struct Pass {
        uint32_t program = 0;
        int matrix = -1;
    };
    // Links the pass's program; false (logged) when it fails.
    bool Initialise(Pass& pass, const std::string& fragment);
    void Run(const Pass& pass, const ColourMatrix& matrix);

    bool failed_ = false;
    bool layerFailed_ = false;
    Pass frame_;
    Pass layered_;
    uint32_t vao_ = 0;
    uint32_t framebuffer_ = 0;
    uint32_t texture_ = 0;
    uint32_t depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    uint32_t layerFramebuffer_ = 0;
    uint32_t layerTexture_ = 0;
    uint32_t layerDepth_ = 0;
    uint32_t ownDepthFramebuffer_ = 0;
    uint32_t ownDepth_ = 0;
    uint32_t smoothFramebuffer_ = 0;
    uint32_t smoothTexture_ = 0;
    int layerWidth_ = 0;
    int layerHeight_ = 0;
};

}  // namespace engine::sdl
