#include "engine/sdl/GlColourFilter.h"

#include "engine/sdl/GlApi.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/sdl/GlShaders.h"

namespace engine::sdl {
namespace {

// The sRGB curves without pow: polynomials fitted to the curved parts
// (decoding on the frame's levels, encoding on the square root of the
// linear value, where the curve near black is gentle), within a fifth of a
// level of engine/math/ColourFilter.cpp's exact curves. On a software
// renderer six pow a pixel cost twice these, and so do look-up tables,
// which it reads texel by texel.
const char* kCurves = R"(
uniform mat3 uMatrix;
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
vec4 filtered(vec3 c) { return vec4(encode(uMatrix * decode(c)), 1.0); }
)";

const char* kFrame = R"(
uniform sampler2D uFrame;
void main() {
    fragColor = filtered(texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0).rgb);
}
)";

// The layer (premultiplied) over the smoothed scene, rounded to the levels
// the window would have held, so the frame matches the one drawn without the
// filter, filtered.
const char* kLayered = R"(
uniform sampler2D uScene;
uniform sampler2D uLayer;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 layer = texelFetch(uLayer, p, 0);
    vec3 c = layer.rgb + texelFetch(uScene, p, 0).rgb * (1.0 - layer.a);
    fragColor = filtered(floor(c * 255.0 + 0.5) * (1.0 / 255.0));
}
)";

constexpr const char* kVersion = "#version 330 core\n";

}  // namespace

GlColourFilter::~GlColourFilter() {
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
        glDeleteRenderbuffers(1, &depth_);
    }
    if (layerFramebuffer_) {
        glDeleteFramebuffers(1, &layerFramebuffer_);
        glDeleteFramebuffers(1, &ownDepthFramebuffer_);
        glDeleteFramebuffers(1, &smoothFramebuffer_);
        glDeleteTextures(1, &layerTexture_);
        glDeleteTextures(1, &smoothTexture_);
        glDeleteRenderbuffers(1, &ownDepth_);
    }
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
    }
    for (const Pass* pass : {&frame_, &layered_}) {
        if (pass->program) {
            glDeleteProgram(pass->program);
        }
    }
}

bool GlColourFilter::Initialise(Pass& pass, const std::string& fragment) {
    std::string error;
    pass.program = Link(kFilterVertex, kVersion + (kCurves + fragment), &error);
    if (!pass.program) {
        Log::Error("colour filter is off: " + error);
        return false;
    }
    pass.matrix = glGetUniformLocation(pass.program, "uMatrix");
    glUseProgram(pass.program);
    // Texture units: the frame or the smoothed scene on 0, the layer over it on 1.
    glUniform1i(glGetUniformLocation(pass.program, "uFrame"), 0);
    glUniform1i(glGetUniformLocation(pass.program, "uScene"), 0);
    glUniform1i(glGetUniformLocation(pass.program, "uLayer"), 1);
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
    }
    return true;
}

uint32_t GlColourFilter::Prepare(int width, int height) {
    if (failed_ || width <= 0 || height <= 0) {
        return 0;
    }
    if (!frame_.program && !Initialise(frame_, kFrame)) {
        failed_ = true;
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
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        failed_ = true;
        Log::Error("colour filter is off: its frame target is incomplete");
        return 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer_;
}

uint32_t GlColourFilter::PrepareLayer(int width, int height, uint32_t depth) {
    if (layerFailed_ || width <= 0 || height <= 0 || depth == 0) {
        return 0;
    }
    if (!layered_.program && !Initialise(layered_, kLayered)) {
        // The frame pass still works without it.
        layerFailed_ = true;
        return 0;
    }
    if (layerFramebuffer_ && width == layerWidth_ && height == layerHeight_ &&
        depth == layerDepth_) {
        return layerFramebuffer_;
    }
    if (!layerFramebuffer_) {
        glGenFramebuffers(1, &layerFramebuffer_);
        glGenFramebuffers(1, &ownDepthFramebuffer_);
        glGenFramebuffers(1, &smoothFramebuffer_);
        glGenTextures(1, &layerTexture_);
        glGenTextures(1, &smoothTexture_);
        glGenRenderbuffers(1, &ownDepth_);
    }
    if (width != layerWidth_ || height != layerHeight_) {
        layerWidth_ = width;
        layerHeight_ = height;
        for (const uint32_t texture : {layerTexture_, smoothTexture_}) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, ownDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    }
    layerDepth_ = depth;
    bool complete = true;
    for (const uint32_t framebuffer : {layerFramebuffer_, ownDepthFramebuffer_}) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layerTexture_,
                               0);
        if (framebuffer == layerFramebuffer_) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                   depth, 0);
        } else {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      ownDepth_);
        }
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, smoothFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothTexture_, 0);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        layerFailed_ = true;
        Log::Error("colour filter takes a pass of its own: its layer target is incomplete");
        return 0;
    }
    return layerFramebuffer_;
}

void GlColourFilter::ClearLayer() {
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlColourFilter::CopyFrom(uint32_t source) {
    // A multisampled source is resolved by the same copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

void GlColourFilter::Run(const Pass& pass, const ColourMatrix& matrix) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(pass.program);
    glUniformMatrix3fv(pass.matrix, 1, GL_TRUE, matrix.data());
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

void GlColourFilter::Draw(const ColourMatrix& matrix) {
    glViewport(0, 0, width_, height_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    Run(frame_, matrix);
}

void GlColourFilter::DrawLayered(const ColourMatrix& matrix) {
    glViewport(0, 0, layerWidth_, layerHeight_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, layerTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, smoothTexture_);
    Run(layered_, matrix);
}

}  // namespace engine::sdl
