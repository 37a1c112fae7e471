#include "engine/sdl/GlColourFilter.h"

#include "engine/sdl/GlApi.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/sdl/GlShaders.h"

namespace engine::sdl {
namespace {

// A full-screen triangle. The matrix reaches the pixels as flat varyings:
// a software renderer reads those at a fraction of the cost of uniforms (on
// llvmpipe the same filter with its matrix read as a uniform costs about 2 ms
// more a 720 x 1280 frame, and reading the frame by texelFetch 1 ms more).
const char* kVertex = R"(#version 330 core
uniform mat3 uMatrix;
out vec2 vUv;
flat out mat3 vMatrix;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    vMatrix = uMatrix;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sRGB curves without pow: polynomials fitted to the curved parts
// (decoding on the frame's levels, encoding on the square root of the
// linear value, where the curve near black is gentle), within a fifth of a
// level of engine/math/ColourFilter.cpp's exact curves. On a software
// renderer six pow a pixel cost twice these, and so do look-up tables,
// which it reads texel by texel.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
flat in mat3 vMatrix;
uniform sampler2D uFrame;
out vec4 fragColor;
vec3 decode(vec3 c) {
    vec3 curve = (((((0.0590671132 * c - 0.239217321) * c + 0.609428247) * c + 0.539731567) *
                   c + 0.0299900117) * c + 0.00102020041);
    return mix(c * (1.0 / 12.92), curve, greaterThanEqual(c, vec3(0.04045)));
}
vec3 encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 u = sqrt(c);
    vec3 curve = ((((((-0.944105747 * u + 3.4070334) * u - 4.98866546) * u + 3.88988115) * u -
                    1.89704916) * u + 1.57497548) * u - 0.0422207461);
    return mix(c * 12.92, curve, greaterThanEqual(c, vec3(0.0031308)));
}
void main() {
    // The frame's texture reads nearest, and vUv falls on texel centres.
    fragColor = vec4(encode(vMatrix * decode(texture(uFrame, vUv).rgb)), 1.0);
}
)";

// Storage for a frame-sized colour texture, read back pixel for pixel, and
// its depth. No stencil: nothing draws with one, and on a software renderer
// depth packed with stencil made each filtered 720 x 1280 frame about 4 ms
// dearer (llvmpipe).
void Allocate(uint32_t texture, uint32_t depth, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Edge clamping is the cheaper address for a software renderer to work out.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
}

}  // namespace

GlColourFilter::~GlColourFilter() {
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
        glDeleteRenderbuffers(1, &depth_);
    }
    if (smoothFramebuffer_) {
        const uint32_t framebuffers[] = {smoothFramebuffer_, overSmoothFramebuffer_,
                                         ownDepthFramebuffer_};
        glDeleteFramebuffers(3, framebuffers);
        glDeleteTextures(1, &smoothTexture_);
        glDeleteRenderbuffers(1, &smoothDepth_);
    }
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
    }
    if (program_) {
        glDeleteProgram(program_);
    }
}

bool GlColourFilter::Initialise() {
    std::string error;
    program_ = Link(kVertex, kFragment, &error);
    if (!program_) {
        failed_ = true;
        Log::Error("colour filter is off: " + error);
        return false;
    }
    uMatrix_ = glGetUniformLocation(program_, "uMatrix");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uFrame"), 0);
    glGenVertexArrays(1, &vao_);
    return true;
}

uint32_t GlColourFilter::Prepare(int width, int height) {
    if (failed_ || width <= 0 || height <= 0 || (!program_ && !Initialise())) {
        return 0;
    }
    if (framebuffer_ && width == width_ && height == height_) {
        return framebuffer_;
    }
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &texture_);
        glGenRenderbuffers(1, &depth_);
    }
    width_ = width;
    height_ = height;
    Allocate(texture_, depth_, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        failed_ = true;
        Log::Error("colour filter is off: its frame target is incomplete");
        return 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer_;
}

uint32_t GlColourFilter::PrepareSmoothed() {
    if (smoothFailed_ || !framebuffer_) {
        return 0;
    }
    if (smoothFramebuffer_ && width_ == smoothWidth_ && height_ == smoothHeight_) {
        return smoothFramebuffer_;
    }
    if (!smoothFramebuffer_) {
        glGenFramebuffers(1, &smoothFramebuffer_);
        glGenFramebuffers(1, &overSmoothFramebuffer_);
        glGenFramebuffers(1, &ownDepthFramebuffer_);
        glGenTextures(1, &smoothTexture_);
        glGenRenderbuffers(1, &smoothDepth_);
    }
    smoothWidth_ = width_;
    smoothHeight_ = height_;
    Allocate(smoothTexture_, smoothDepth_, width_, height_);
    const std::array<std::array<uint32_t, 3>, 3> targets{{
        {smoothFramebuffer_, smoothTexture_, smoothDepth_},
        {overSmoothFramebuffer_, texture_, smoothDepth_},
        {ownDepthFramebuffer_, texture_, depth_},
    }};
    bool complete = true;
    for (const auto& [framebuffer, colour, depth] : targets) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // The frame is then smoothed into the frame's texture each time.
        smoothFailed_ = true;
        Log::Error("colour filter keeps no smoothed scene: its target is incomplete");
        return 0;
    }
    return smoothFramebuffer_;
}

void GlColourFilter::StartFromSmoothed() {
    // Same size and format: a plain copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, smoothFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, overSmoothFramebuffer_);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, overSmoothFramebuffer_);
}

void GlColourFilter::CopyFrom(uint32_t source) {
    // A multisampled source is resolved by the same copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // The scissor test also cuts blits, so a leftover rectangle would copy only part of the frame.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

void GlColourFilter::Draw(const ColourMatrix& matrix) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glUniformMatrix3fv(uMatrix_, 1, GL_TRUE, matrix.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace engine::sdl
