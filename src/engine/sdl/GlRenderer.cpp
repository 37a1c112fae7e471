/*
 * Records a frame as a list of camera and UI steps and replays them through OpenGL when the frame
 * ends, so that a frame equal to the last can be shown by copying a kept picture. Initialise must
 * succeed first; then a frame runs BeginFrame, DrawScene and DrawUi in drawing order, EndFrame. In
 * edge filter mode, replayed cameras wait in pending_ until FinishScene draws them, or keeps what
 * the scene target already holds, and smooths the result into the output. Drawing a camera passes
 * through shared scratch arrays (distance_, meshOf_, order_, instances_), so one camera's draws
 * must be done before the next is prepared.
 */
#include "engine/sdl/GlRenderer.h"

#include "engine/sdl/GlApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/sdl/GlShaders.h"
#include "engine/sdl/PrimitiveMesh.h"

namespace engine::sdl {
namespace {

// Below this radius on screen, in pixels, round shapes use their coarse mesh
// (its outline then strays from a circle by under a pixel).
constexpr float kCoarseRadius = 48.0f;

// How far UI is pulled towards the camera in depth, in units of the depth
// buffer's resolution: enough to win over a coplanar surface at any slope.
constexpr float kUiDepthBiasUnits = 4.0f;

// The index is the slot in meshes_: the MeshShape values come first, then the coarse sphere at
// kMeshShapeCount and the coarse cylinder right after it. A value outside these gives an empty
// mesh.
MeshData MakeMesh(int index) {
    if (index == kMeshShapeCount) {
        return MakeSphereMesh(16, 10);
    }
    if (index == kMeshShapeCount + 1) {
        return MakeCylinderMesh(16);
    }
    switch (static_cast<MeshShape>(index)) {
        case MeshShape::Box:
            return MakeBoxMesh();
        case MeshShape::Cylinder:
            return MakeCylinderMesh();
        case MeshShape::Sphere:
            return MakeSphereMesh();
        case MeshShape::Plane:
            return MakePlaneMesh();
        case MeshShape::Quad:
            return MakeQuadMesh();
    }
    return {};
}

// With a buffer bound, GL reads the pointer argument of attribute and index calls as a byte offset
// into that buffer, but its type is still a pointer.
void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}

}  // namespace

// A renderer that was never initialised makes no GL call here, since it may not have a context.
// Otherwise the context must still be current.
GlRenderer::~GlRenderer() {
    if (!ready_) {
        return;
    }
    DestroyTargets();
    // Textures given up during a frame that was begun but not ended are still waiting here.
    for (uint32_t texture : doomedTextures_) {
        glDeleteTextures(1, &texture);
    }
    if (pictureFramebuffer_) {
        glDeleteFramebuffers(1, &pictureFramebuffer_);
        glDeleteTextures(1, &pictureColor_);
    }
    for (Mesh& mesh : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVertexBuffer_);
    glDeleteBuffers(1, &uiIndexBuffer_);
    glDeleteTextures(1, &whiteTexture_);
    // Variants are linked when first needed, so a slot may still be empty.
    for (const LitProgram& program : litPrograms_) {
        if (program.id) {
            glDeleteProgram(program.id);
        }
    }
    glDeleteProgram(uiProgram_);
    if (filterProgram_) {
        glDeleteProgram(filterProgram_);
    }
    glDeleteVertexArrays(1, &filterVao_);
}

// Builds what does not depend on the frame's size: programs, meshes, UI buffers and the choice of
// smoothing. The frame targets come later, in StartFrame, once a size is known. On false, `error`
// holds the reason if one was passed, and the renderer must not be used.
bool GlRenderer::Initialise(Antialiasing mode, int samples, std::string* error) {
#ifndef __EMSCRIPTEN__
    // The version comes as ten times the major number plus the minor, so 3.3 is 33, and 46 is
    // printed below as "4.6".
    if (epoxy_gl_version() < 33) {
        if (error) {
            *error = "OpenGL 3.3 is needed, the driver offers " +
                     std::to_string(epoxy_gl_version() / 10) + "." +
                     std::to_string(epoxy_gl_version() % 10);
        }
        return false;
    }
#endif
    // The unlit and the busiest variant now, so a shader fault shows at once.
    if (!Program(0, true, error) || !Program(kMaxLights, false, error)) {
        return false;
    }
    uiProgram_ = Link(kUiVertex, kUiFragment, error);
    if (!uiProgram_) {
        return false;
    }
    uUiTransform_ = glGetUniformLocation(uiProgram_, "uTransform");
    uUiTexture_ = glGetUniformLocation(uiProgram_, "uTexture");
    uUiCoverage_ = glGetUniformLocation(uiProgram_, "uCoverage");

    // One buffer holds the instances of every mesh. It has no storage yet; UploadInstances gives
    // it some for each camera.
    glGenBuffers(1, &instanceBuffer_);
    for (int i = 0; i < static_cast<int>(meshes_.size()); ++i) {
        const MeshData data = MakeMesh(i);
        Mesh& mesh = meshes_[i];
        glGenVertexArrays(1, &mesh.vao);
        glBindVertexArray(mesh.vao);
        glGenBuffers(1, &mesh.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, normal)));
        glGenBuffers(1, &mesh.indexBuffer);
        // The index buffer binding is part of the vertex array's state, so it has to be made while
        // this vertex array is bound. The draw call then finds it without another bind.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<int32_t>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Attributes 3 to 11 advance once per instance: 3 to 6 are the model matrix's columns, 7
        // to 9 the normal matrix's, 10 the colour and 11 the parameters. Their pointers are not
        // set here, because SetInstanceOffset moves them for each batch.
        for (GLuint a = 3; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    // Unbound so that the index buffer bound next for the UI does not replace the last mesh's.
    glBindVertexArray(0);

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVertexBuffer_);
    glGenBuffers(1, &uiIndexBuffer_);
    // The attribute pointers below remember this buffer by name. UploadUi replaces its contents
    // but keeps the name, so they need not be set again.
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          Offset(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    // A single white pixel for UI commands that have no texture of their own, so these run through
    // the same program and draw path as textured ones.
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = CreateTexture(1, 1, white, false);
    // A core context draws nothing without a bound vertex array, even when the draw reads no
    // attributes, as the edge filter's does not.
    glGenVertexArrays(1, &filterVao_);

    const GLubyte* rendererName = glGetString(GL_RENDERER);
    const std::string name = rendererName ? reinterpret_cast<const char*>(rendererName) : "";
    // These are names of renderers that run on the CPU, where shading several samples a pixel
    // costs far more than one filter pass.
    software_ = name.find("llvmpipe") != std::string::npos ||
                name.find("softpipe") != std::string::npos ||
                name.find("Software") != std::string::npos || name.find("SWR") != std::string::npos;
    // Auto is settled here, once. A sample count of 0 or 1 becomes 4, while a larger one, say 8,
    // is kept and limited by the driver's maximum below.
    if (mode == Antialiasing::Auto) {
        mode = software_ ? Antialiasing::EdgeFilter : Antialiasing::Multisample;
        if (samples <= 1) {
            samples = 4;
        }
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // One sample a pixel smooths nothing, so such a request turns smoothing off and saves the
    // extra target. With 8 asked and a maximum of 4 the mode stays and 4 are used.
    if (mode == Antialiasing::Multisample && std::min(samples, static_cast<int>(maxSamples)) <= 1) {
        mode = Antialiasing::Off;
    }
    // Linked just for this mode; in the others filterProgram_ stays 0, which the destructor
    // checks.
    if (mode == Antialiasing::EdgeFilter) {
        filterProgram_ = Link(kFilterVertex, kFilterFragment, error);
        if (!filterProgram_) {
            return false;
        }
        uFilterTexel_ = glGetUniformLocation(filterProgram_, "uTexel");
        uFilterScene_ = glGetUniformLocation(filterProgram_, "uScene");
        uFilterDepth_ = glGetUniformLocation(filterProgram_, "uDepth");
    }
    mode_ = mode;
    // Kept as asked, not as limited; MakeTargets applies the driver's maximum again when it
    // allocates.
    requestedSamples_ = samples;
    // What the frame targets will get; confirmed when they are made.
    samples_ =
        mode == Antialiasing::Multisample ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    // Set last, since the destructor takes it to mean that every object above exists.
    ready_ = true;
    return true;
}

// Describes the smoothing in use rather than the one asked for: MakeTargets updates both mode_ and
// samples_ when the driver gives something else. The context must be current, as the names are
// read from the driver on each call.
std::string GlRenderer::driverDescription() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    std::string smoothing = "no anti-aliasing";
    if (mode_ == Antialiasing::Multisample) {
        smoothing = std::to_string(samples_) + "x multisampling";
    } else if (mode_ == Antialiasing::EdgeFilter) {
        smoothing = "edge filter";
    }
    return text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION) + ", " + smoothing;
}

void GlRenderer::DestroyTargets() {
    if (sceneFramebuffer_) {
        glDeleteFramebuffers(1, &sceneFramebuffer_);
        // The same two members hold textures for the edge filter and renderbuffers for
        // multisampling, which GL names separately. So mode_ must still be the mode the targets
        // were made with when this runs.
        if (mode_ == Antialiasing::EdgeFilter) {
            glDeleteTextures(1, &sceneColor_);
            glDeleteTextures(1, &sceneDepth_);
        } else {
            glDeleteRenderbuffers(1, &sceneColor_);
            glDeleteRenderbuffers(1, &sceneDepth_);
        }
        sceneFramebuffer_ = sceneColor_ = sceneDepth_ = 0;
    }
}

// Makes the target the 3D scene is drawn into, at the frame's size, replacing an earlier one. With
// smoothing off there is none, and sceneFramebuffer_ stays 0, which the rest of the code reads as
// drawing straight into the output.
void GlRenderer::MakeTargets(int width, int height) {
    DestroyTargets();
    // The new target holds no scene, so the key of the old one must not match; otherwise
    // DrawPendingScene would reuse an empty picture.
    lastSceneKey_.clear();
    if (mode_ == Antialiasing::Off) {
        return;
    }
    const bool multisample = mode_ == Antialiasing::Multisample;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int wanted = std::min(requestedSamples_, static_cast<int>(maxSamples));
    if (multisample) {
        glGenRenderbuffers(1, &sceneColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
#ifdef __EMSCRIPTEN__
        // WebGL blits a multisampled buffer only into one of its format, and
        // the page's canvas has no alpha.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGB8, width, height);
#else
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGBA8, width, height);
#endif
    } else {
        glGenTextures(1, &sceneColor_);
        glBindTexture(GL_TEXTURE_2D, sceneColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The default minifying filter reads mipmaps. This texture has one level, so without this
        // setting it would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (multisample) {
        glGenRenderbuffers(1, &sceneDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        // Colour and depth need the same number of samples, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH24_STENCIL8, width,
                                         height);
    } else {
        // A texture, so the edge filter can hand the depth on to the window.
        glGenTextures(1, &sceneDepth_);
        glBindTexture(GL_TEXTURE_2D, sceneDepth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glGenFramebuffers(1, &sceneFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
    if (multisample) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  sceneColor_);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    }
    if (multisample) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  sceneDepth_);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                               sceneDepth_, 0);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Draw straight into the window instead.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Before mode_ changes, because DestroyTargets reads it to tell textures from
        // renderbuffers.
        DestroyTargets();
        mode_ = Antialiasing::Off;
        samples_ = 0;
        return;
    }
    if (multisample) {
        GLint actual = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        // The driver may round the count up, for instance from 3 to 4, so the real number is read
        // back for driverDescription.
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &actual);
        samples_ = actual;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Ends the edge-filtered part of the frame: draws the waiting cameras, smooths them and leaves the
// output bound for what must stay sharp. Callers need not know whether it is due, since a second
// call in a frame, or a call in another mode, returns at once.
void GlRenderer::FinishScene() {
    if (sceneFinished_ || mode_ != Antialiasing::EdgeFilter || !sceneFramebuffer_) {
        return;
    }
    // DrawPendingScene raises this count just when it really draws, so an unchanged count
    // afterwards means the scene target was reused.
    const int drawn = scenesDrawn_;
    DrawPendingScene();
    sceneFinished_ = true;
    if (!cleared_) {
        // Nothing was drawn into the scene target: the output only needs clearing.
        clearColour_ = glm::vec4(0, 0, 0, 1);
        cleared_ = true;
    }
    // With the colour filter, a scene drawn this frame is smoothed straight
    // into the output; one kept from an earlier frame is smoothed once more
    // into the copy the colour filter keeps, and the frames after start from
    // that copy instead of smoothing the same pixels again.
    fromSmoothed_ = keepSmoothed_ && scenesDrawn_ == drawn;
    if (!fromSmoothed_) {
        Smooth(output_);
        return;
    }
    // The draw count stands for the target's content, and the other values for what else Smooth
    // reads. If scene 7 stays for ten frames, the first of them draws and smooths it into the
    // output, the second smooths it into the kept copy, and the other eight only copy.
    const SmoothedScene smoothed{scenesDrawn_, sceneBox_, clearColour_, width_, height_};
    if (!(smoothed == smoothed_)) {
        Smooth(colourPass_.PrepareSmoothed());
        smoothed_ = smoothed;
    }
    colourPass_.StartFromSmoothed();
    // The output is bound by now, but the viewport is not part of a framebuffer, so it is set for
    // the whole frame.
    glViewport(0, 0, width_, height_);
}

// Runs the edge filter from the scene target's colour and depth into `target`, covering all of it:
// the box around the cameras by the filter, the rest by a clear. Leaves `target` bound, with the
// depth and scissor tests off.
void GlRenderer::Smooth(uint32_t target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    // Only where cameras drew is there anything to smooth; elsewhere the
    // output gets the clear colour the scene target holds there. The filter
    // reads a pixel's neighbours, so the pixels along the outside of the box
    // are filtered too.
    const bool drawn = sceneBox_[2] > sceneBox_[0] && sceneBox_[3] > sceneBox_[1];
    // A box from 100 to 300 in a frame 800 wide becomes 98 to 302, and the limits below keep it
    // within the frame. An empty box gets no margin, so that it stays empty.
    const int margin = drawn ? 2 : 0;
    const int x0 = std::max(sceneBox_[0] - margin, 0);
    const int y0 = std::max(sceneBox_[1] - margin, 0);
    const int x1 = std::min(sceneBox_[2] + margin, width_);
    const int y1 = std::min(sceneBox_[3] + margin, height_);
    const bool whole = x0 <= 0 && y0 <= 0 && x1 >= width_ && y1 >= height_;
    if (!whole) {
        // The clear comes before the scissor is set, as it would be cut to the box otherwise, and
        // it needs the depth mask on to reach the depth.
        glDepthMask(GL_TRUE);
        glClearColor(clearColour_.r, clearColour_.g, clearColour_.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glEnable(GL_SCISSOR_TEST);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Depth is written as it is read (a test that always passes).
    glEnable(GL_DEPTH_TEST);
    // Turning the depth test off instead would also stop the depth writes, and later meshes and
    // world UI would have nothing to be tested against.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glUseProgram(filterProgram_);
    glUniform1i(uFilterScene_, 0);
    glUniform1i(uFilterDepth_, 1);
    glUniform2f(uFilterTexel_, 1.0f / static_cast<float>(width_),
                1.0f / static_cast<float>(height_));
    // Unit 1 is bound first so that unit 0 is left active, which is where textures bound later are
    // expected.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sceneDepth_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glBindVertexArray(filterVao_);
    // One triangle without vertex data; its corners come from the vertex shader.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // The depth function outlives this pass, so the usual one is put back before anything else is
    // tested.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    ++drawCalls_;
}

// Starts recording; no GL call is made before EndFrame. A size of 0, as a minimised window gives,
// becomes 1, because targets and the texel size need at least one pixel. The colour filter is
// copied now, so changing it later in the frame affects the next one.
void GlRenderer::BeginFrame(int width, int height, bool meshes) {
    frame_.width = std::max(width, 1);
    frame_.height = std::max(height, 1);
    frame_.meshes = meshes;
    frame_.filter = colourFilter_;
    // The steps are not freed, just counted from 0 again, so their vectors keep their memory from
    // frame to frame.
    frame_.count = 0;
    inFrame_ = true;
}

// Gives the next recording slot, growing the list when all are used. A reused slot holds its old
// contents until the caller assigns new ones. Finish with the reference before asking for another,
// as growing may move the steps.
GlRenderer::Step& GlRenderer::NextStep() {
    if (frame_.count == frame_.steps.size()) {
        frame_.steps.emplace_back();
    }
    return frame_.steps[frame_.count++];
}

// Compares the steps in use and ignores leftovers beyond `count`. The counts are compared first,
// which makes it certain that the other frame has enough steps for std::equal to read.
bool GlRenderer::Frame::SameAs(const Frame& other) const {
    return width == other.width && height == other.height && meshes == other.meshes &&
           filter == other.filter && count == other.count &&
           std::equal(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(count),
                      other.steps.begin());
}

// A step without meshes and without UI indices can do no more than clear.
bool GlRenderer::Frame::OnlyClears() const {
    return std::all_of(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(count),
                       [](const Step& s) { return s.draws.empty() && s.indices.empty(); });
}

// Copies everything it is given, so the caller may change or free its arrays as soon as this
// returns. The copies are also what the next frame is compared with.
void GlRenderer::DrawScene(const CameraSetup& camera, const SceneLighting& lighting,
                           std::span<const MeshDraw> draws, const SceneUi& ui) {
    Step& step = NextStep();
    step.overlay = false;
    step.camera = camera;
    step.lighting = lighting;
    step.draws.assign(draws.begin(), draws.end());
    step.vertices.assign(ui.vertices.begin(), ui.vertices.end());
    step.indices.assign(ui.indices.begin(), ui.indices.end());
    step.commands.assign(ui.commands.begin(), ui.commands.end());
    step.layers.assign(ui.layers.begin(), ui.layers.end());
}

// Records UI that lies over the picture and is placed by `transform` alone, without a depth test.
// A viewport without width or height means the whole frame.
void GlRenderer::DrawUi(const glm::mat4& transform, std::span<const UiVertex> vertices,
                        std::span<const uint32_t> indices, std::span<const UiDrawCommand> commands,
                        std::array<int, 4> viewport) {
    Step& step = NextStep();
    step.overlay = true;
    step.transform = transform;
    step.viewport = viewport;
    step.vertices.assign(vertices.begin(), vertices.end());
    step.indices.assign(indices.begin(), indices.end());
    step.commands.assign(commands.begin(), commands.end());
}

// Compares the recorded frame with the last and either shows the kept picture or replays the
// steps. For three equal frames in a row, the first is drawn, the second is drawn and kept, and
// the third is copied. A frame that differs drops the kept picture, since `same` is then false.
void GlRenderer::EndFrame() {
    inFrame_ = false;
    const bool same = lastFrameValid_ && frame_.SameAs(lastFrame_);
    // Two equal frames are not enough: the picture must have been kept too, which does not happen
    // before the first repeat.
    if (same && pictureKept_) {
        ShowPicture();
        ++framesCopied_;
    } else {
        StartFrame();
        for (size_t i = 0; i < frame_.count; ++i) {
            const Step& s = frame_.steps[i];
            if (s.overlay) {
                DrawUiStep(s.transform, s.vertices, s.indices, s.commands, s.viewport);
            } else {
                DrawSceneStep(s.camera, s.lighting, s.draws,
                              SceneUi{s.vertices, s.indices, s.commands, s.layers});
            }
        }
        FinishFrame();
        // Kept once a frame repeats the one before: a picture that changes
        // every frame is not copied for nothing. One that only clears is
        // drawn faster than copied.
        pictureKept_ = same && !frame_.OnlyClears() && KeepPicture();
    }
    // The frame just shown becomes the one to compare with, and its predecessor's memory is reused
    // for the next recording.
    std::swap(frame_, lastFrame_);
    lastFrameValid_ = true;
    // The replay is over, so no recorded command needs these textures any more.
    for (uint32_t texture : doomedTextures_) {
        glDeleteTextures(1, &texture);
    }
    doomedTextures_.clear();
}

// Copies the finished back buffer into a texture of the frame's size. It must run after
// FinishFrame and before the window is swapped, because the back buffer's contents are undefined
// after a swap. Returns false when the texture cannot be drawn into.
bool GlRenderer::KeepPicture() {
    if (pictureFailed_) {
        return false;
    }
    // A new size replaces the texture's storage; the framebuffer and texture names are made once
    // and stay.
    if (!pictureFramebuffer_ || pictureWidth_ != width_ || pictureHeight_ != height_) {
        if (!pictureFramebuffer_) {
            glGenFramebuffers(1, &pictureFramebuffer_);
            glGenTextures(1, &pictureColor_);
        }
        pictureWidth_ = width_;
        pictureHeight_ = height_;
        glBindTexture(GL_TEXTURE_2D, pictureColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureColor_,
                               0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // Every frame is drawn then.
            pictureFailed_ = true;
            return false;
        }
    }
    // The read buffer is a setting of the framebuffer bound for reading, so the window has to be
    // bound before GL_BACK is chosen.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    CopyColour(0, pictureFramebuffer_);
    return true;
}

// StartFrame does not run for a copied frame. The sizes still fit, as this frame equals the last
// one drawn. The copy counts as the one draw call.
void GlRenderer::ShowPicture() {
    CopyColour(pictureFramebuffer_, 0);
    drawCalls_ = 1;
}

void GlRenderer::CopyColour(uint32_t from, uint32_t to) {
    // A scissor left on would cut the copy to its box.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Both rectangles are the same size, which GL requires when the source is multisampled; the
    // copy then also merges the samples of each pixel.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Recorded commands name textures by number, so a frame compares equal even when a texture's
// pixels have changed. Whatever changes a texture calls this, and the next frame is drawn in full.
void GlRenderer::ForgetPicture() {
    lastFrameValid_ = false;
    pictureKept_ = false;
}

// Resets the state of the replay, adapts the targets to a new size and binds where drawing starts:
// the scene target if one is used, otherwise the output.
void GlRenderer::StartFrame() {
    const int width = frame_.width;
    const int height = frame_.height;
    const bool meshes = frame_.meshes;
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        MakeTargets(width, height);
    }
    drawCalls_ = 0;
    cleared_ = false;
    sceneBox_ = {0, 0, 0, 0};
    pending_.clear();
    sceneKey_.clear();
    // Multisampling still smooths UI edges, so only the edge filter is left out.
    const bool direct = !meshes && mode_ == Antialiasing::EdgeFilter;
    // 0 is the window. If the colour filter is off or cannot run, the frame goes there directly.
    output_ = frame_.filter.active() ? colourPass_.Prepare(width_, height_) : 0;
    // PrepareSmoothed comes last, as it needs Prepare to have run and should not make a target for
    // a frame that has no use for it.
    keepSmoothed_ = output_ && mode_ == Antialiasing::EdgeFilter && sceneFramebuffer_ && !direct &&
                    colourPass_.PrepareSmoothed();
    fromSmoothed_ = false;
    ownDepth_ = false;
    // A direct frame counts as finished from the start, so FinishScene does nothing and cameras
    // are drawn at once.
    sceneFinished_ = direct;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_ && !direct ? sceneFramebuffer_ : output_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    // Clears obey both masks, so a mask left off would keep old pixels or depth.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Clears whichever target is bound, colour and depth together. The colour is remembered because
// Smooth fills the output with it outside the cameras' box.
void GlRenderer::ClearFrame(const glm::vec4& color) {
    // Clearing is a large share of a software renderer's frame, so the frame
    // is cleared once, by the first full-screen camera when there is one.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clearColour_ = color;
    cleared_ = true;
}

// Returns the lit program for a light count, or the unlit one, linking it on first use. The last
// slot is the unlit variant and the others are indexed by light count, so `lights` must lie
// between 0 and kMaxLights. After a failure the slot stays empty and the next call tries again.
const GlRenderer::LitProgram* GlRenderer::Program(int lights, bool unlit, std::string* error) {
    const size_t slot = unlit ? litPrograms_.size() - 1 : static_cast<size_t>(lights);
    LitProgram& p = litPrograms_[slot];
    if (p.id) {
        return &p;
    }
    // GLSL wants the version line first, so the defines go between it and the shader's body. Two
    // lights give "#define LIGHTS 2", which lets each variant be compiled for its own count.
    const std::string source = std::string("#version 330 core\n#define LIGHTS ") +
                               std::to_string(lights) + "\n" + (unlit ? "#define UNLIT\n" : "") +
                               kLitFragment;
    p.id = Link(kLitVertex, source, error);
    if (!p.id) {
        return nullptr;
    }
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
    p.ambient = glGetUniformLocation(p.id, "uAmbient");
    p.lightPosition = glGetUniformLocation(p.id, "uLightPosition");
    p.lightDirection = glGetUniformLocation(p.id, "uLightDirection");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.lightParams = glGetUniformLocation(p.id, "uLightParams");
    return &p;
}

// Packs the lights into arrays of four floats each and uploads them. `program` must already be in
// use, since glUniform calls act on the current program.
void GlRenderer::UploadLighting(const LitProgram& program, const CameraSetup& camera,
                                const SceneLighting& lighting) {
    float position[kMaxLights * 4] = {};
    float direction[kMaxLights * 4] = {};
    float color[kMaxLights * 4] = {};
    float params[kMaxLights * 4] = {};
    // Lights beyond kMaxLights are dropped in list order. Unused entries stay zero and are
    // uploaded as well; GL ignores those past the end of a shorter array in the shader.
    const int count = std::min(static_cast<int>(lighting.lights.size()), kMaxLights);
    for (int i = 0; i < count; ++i) {
        const LightInfo& light = lighting.lights[i];
        // Normalising a direction of length zero would divide by zero and send NaN to the shader,
        // so it becomes +Z.
        const glm::vec3 dir =
            glm::length(light.direction) > 0 ? glm::normalize(light.direction) : glm::vec3(0, 0, 1);
        // The angle is that of the whole cone, so 60 degrees gives a half angle of 30 and a cosine
        // of 0.866. The limits keep the half angle under 90 degrees and the cosine above zero.
        const float half = glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f);
        position[i * 4 + 0] = light.position.x;
        position[i * 4 + 1] = light.position.y;
        position[i * 4 + 2] = light.position.z;
        position[i * 4 + 3] = static_cast<float>(static_cast<int>(light.type));
        direction[i * 4 + 0] = dir.x;
        direction[i * 4 + 1] = dir.y;
        direction[i * 4 + 2] = dir.z;
        direction[i * 4 + 3] = std::cos(half);
        color[i * 4 + 0] = light.color.r * light.intensity;
        color[i * 4 + 1] = light.color.g * light.intensity;
        color[i * 4 + 2] = light.color.b * light.intensity;
        color[i * 4 + 3] = light.range;
        // The soft edge covers the outer fifth of the cone.
        params[i * 4 + 0] = std::cos(half * 0.8f);
    }
    glUniform3fv(program.cameraPosition, 1, glm::value_ptr(camera.position));
    glUniform3fv(program.ambient, 1, glm::value_ptr(lighting.ambient));
    glUniform4fv(program.lightPosition, kMaxLights, position);
    glUniform4fv(program.lightDirection, kMaxLights, direction);
    glUniform4fv(program.lightColor, kMaxLights, color);
    glUniform4fv(program.lightParams, kMaxLights, params);
}

// Points attributes 3 to 11 at one instance, so that a draw call starts from it; OpenGL 3.3 has no
// draw call that takes a first instance. The mesh's vertex array and instanceBuffer_ must both be
// bound, because each pointer call stores the buffer bound at that moment.
void GlRenderer::SetInstanceOffset(size_t instanceIndex) {
    const size_t base = instanceIndex * sizeof(Instance);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (GLuint c = 0; c < 4; ++c) {
        // Columns of the 4x4 matrix are 16 bytes apart, so column 2 of instance 5 starts 32 bytes
        // into that instance's model. The 3x3 matrix below has 12 bytes a column.
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(Instance, model) + c * 16));
    }
    for (GLuint c = 0; c < 3; ++c) {
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(Instance, normal) + c * 12));
    }
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(Instance, color)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(Instance, params)));
}

// Does a camera's clearing and, for the first camera, the frame's. Returns false for an empty
// viewport, and then nothing has been cleared. The scissor may be left on, so callers set it or
// turn it off.
bool GlRenderer::ClearViewport(const CameraSetup& camera, bool fullFrame) {
    const auto& vp = camera.viewport;
    if (vp[2] <= 0 || vp[3] <= 0) {
        return false;
    }
    bool cameraClears = camera.clearColor || camera.clearDepth;
    if (!cleared_) {
        // A full-screen camera that clears both colour and depth does the frame's clear itself and
        // needs no second one. A small corner camera coming first gets a black frame, and then its
        // own colour inside its viewport.
        if (fullFrame && camera.clearColor && camera.clearDepth) {
            ClearFrame(camera.background);
            cameraClears = false;
        } else {
            ClearFrame(glm::vec4(0, 0, 0, 1));
        }
    }
    if (cameraClears) {
        GLbitfield clear = 0;
        if (camera.clearColor) {
            glClearColor(camera.background.r, camera.background.g, camera.background.b, 1.0f);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (camera.clearDepth) {
            // The depth clear does nothing while the mask is off.
            glDepthMask(GL_TRUE);
            clear |= GL_DEPTH_BUFFER_BIT;
        }
        if (fullFrame) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            glScissor(vp[0], vp[1], vp[2], vp[3]);
            glEnable(GL_SCISSOR_TEST);
        }
        glClear(clear);
    }
    return true;
}

// Fills distance_ and meshOf_, one entry per draw, which SortDraws and DrawBatches then read by
// the same index. Round shapes that are small on screen get the coarse mesh.
void GlRenderer::ChooseMeshes(const CameraSetup& camera, std::span<const MeshDraw> draws) {
    distance_.resize(draws.size());
    meshOf_.resize(draws.size());
    // Pixels covered by one unit at distance 1. A 90 degree vertical field of view has 1 in this
    // matrix entry, so a viewport 1080 high gives 540.
    const float pixelsPerUnit =
        camera.projection[1][1] * static_cast<float>(camera.viewport[3]) * 0.5f;
    // A perspective matrix has 0 in this corner and an orthographic one has 1. Without
    // perspective, size on screen does not depend on distance.
    const bool perspective = camera.projection[3][3] == 0.0f;
    for (size_t i = 0; i < draws.size(); ++i) {
        const MeshDraw& d = draws[i];
        const glm::vec4 centre = camera.view * d.model[3];
        // In view space the camera looks along +Z or -Z depending on the
        // matrix; far means a larger distance either way.
        distance_[i] = std::abs(centre.z);
        int mesh = static_cast<int>(d.shape);
        if (d.shape == MeshShape::Sphere || d.shape == MeshShape::Cylinder) {
            // Half the longest scaled axis, so a stretched shape is judged by its largest extent.
            const float radius = 0.5f * std::max({glm::length(glm::vec3(d.model[0])),
                                                  glm::length(glm::vec3(d.model[1])),
                                                  glm::length(glm::vec3(d.model[2]))});
            const float distance = perspective ? distance_[i] : 1.0f;
            // With 540 pixels per unit, a sphere of radius 0.5 covers 27 pixels at distance 10 and
            // is coarse; at distance 5 it covers 54 and keeps the full mesh. A centre almost at
            // the camera's plane also keeps it, which avoids dividing by nearly zero.
            if (distance > 1e-4f && radius / distance * pixelsPerUnit < kCoarseRadius) {
                mesh = d.shape == MeshShape::Sphere ? kCoarseSphere : kCoarseCylinder;
            }
        }
        meshOf_[i] = mesh;
    }
}

namespace {
// The limit allows for rounding in a colour meant to be opaque. In 8-bit steps, 255 is opaque and
// 254 (0.996) is transparent.
bool IsTransparent(const MeshDraw& d) {
    return d.color.a < 0.999f;
}
}  // namespace

// Fills order_ with indices into `draws`, opaque ones first, and returns the position of the first
// transparent one. Needs ChooseMeshes to have run on the same draws. Opaque draws at distances 5
// and 2 with transparent ones at 3 and 9 come out as 2, 5, 9, 3, and the result is 2.
size_t GlRenderer::SortDraws(std::span<const MeshDraw> draws) {
    order_.resize(draws.size());
    for (uint32_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        const bool ta = IsTransparent(draws[a]);
        const bool tb = IsTransparent(draws[b]);
        if (ta != tb) {
            return !ta;
        }
        if (!ta) {
            // Lit before unlit, then by mesh, so that draws which can share a program and an
            // instanced call end up side by side.
            if (draws[a].unlit != draws[b].unlit) {
                return !draws[a].unlit;
            }
            // Near to far within a shape, so hidden pixels fail the depth
            // test before they are shaded.
            if (meshOf_[a] != meshOf_[b]) {
                return meshOf_[a] < meshOf_[b];
            }
            return distance_[a] < distance_[b];
        }
        // Blending mixes a surface with what is already drawn, so whatever lies behind has to come
        // first.
        return distance_[a] > distance_[b];
    });
    size_t firstTransparent = 0;
    while (firstTransparent < order_.size() && !IsTransparent(draws[order_[firstTransparent]])) {
        ++firstTransparent;
    }
    return firstTransparent;
}

// Writes the instances in the order of order_, not of `draws`. A run of neighbours in the sorted
// order is thus also a run in the buffer, which DrawBatches relies on when it passes a position in
// order_ as the first instance.
void GlRenderer::UploadInstances(std::span<const MeshDraw> draws) {
    instances_.resize(draws.size());
    for (size_t k = 0; k < order_.size(); ++k) {
        const MeshDraw& d = draws[order_[k]];
        Instance& inst = instances_[k];
        std::memcpy(inst.model, glm::value_ptr(d.model), sizeof inst.model);
        const glm::mat3 linear(d.model);
        glm::mat3 normal = linear;
        // The inverse transpose keeps normals at right angles to a surface that is scaled
        // unevenly: scaling x by 2 scales the normal's x by 0.5. A shape flattened to zero along
        // an axis has no inverse, so its plain matrix is used.
        if (std::abs(glm::determinant(linear)) > 1e-12f) {
            normal = glm::inverseTranspose(linear);
        }
        std::memcpy(inst.normal, glm::value_ptr(normal), sizeof inst.normal);
        std::memcpy(inst.color, glm::value_ptr(d.color), sizeof inst.color);
        inst.params[0] = d.smoothness;
        inst.params[1] = d.unlit ? 1.0f : 0.0f;
        inst.params[2] = 0;
        inst.params[3] = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = instances_.size() * sizeof(Instance);
    // Growth at least doubles, so a slowly rising number of draws does not change the size every
    // frame: from 1000 bytes, a need of 1200 gives 2000.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    }
    // New storage each time (orphaning), so the driver need not wait for the
    // last frame's draws to finish reading the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
    // WebGL reads a size of 0 as "all the rest of the source", the whole heap.
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    }
}

void GlRenderer::SetMeshState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The meshes' front faces are wound clockwise, while GL's default is the reverse; without
    // this, culling would remove the visible sides.
    glFrontFace(GL_CW);
}

// Draws positions `begin` to `end` of order_, joining neighbours with the same mesh, program and
// transparency into one instanced call. UploadInstances must have run for the same draws. It
// leaves blending and the depth mask as the last batch had them, which ResetSceneState undoes.
void GlRenderer::DrawBatches(std::span<const MeshDraw> draws, size_t begin, size_t end,
                             const LitProgram& lit, const LitProgram& unlit) {
    SetMeshState();
    size_t k = begin;
    // The start value matches neither program, so the first batch is sure to select one.
    int program = -1;  // 0 lit, 1 unlit
    while (k < end) {
        const MeshDraw& d = draws[order_[k]];
        const bool transparent = IsTransparent(d);
        if (program != (d.unlit ? 1 : 0)) {
            program = d.unlit ? 1 : 0;
            glUseProgram(d.unlit ? unlit.id : lit.id);
        }
        size_t runEnd = k + 1;
        if (transparent) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // Transparent surfaces are tested against depth but do not write it, so they cannot
            // hide one another or a UI layer drawn later.
            glDepthMask(GL_FALSE);
            // Neighbours far to near of one shape draw as one instanced call,
            // whose instances are drawn in order.
            while (runEnd < end && IsTransparent(draws[order_[runEnd]]) &&
                   meshOf_[order_[runEnd]] == meshOf_[order_[k]] &&
                   draws[order_[runEnd]].unlit == d.unlit) {
                ++runEnd;
            }
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            while (runEnd < end && !IsTransparent(draws[order_[runEnd]]) &&
                   meshOf_[order_[runEnd]] == meshOf_[order_[k]] &&
                   draws[order_[runEnd]].unlit == d.unlit) {
                ++runEnd;
            }
        }
        const Mesh& mesh = meshes_[static_cast<size_t>(meshOf_[order_[k]])];
        glBindVertexArray(mesh.vao);
        // The pointer calls in SetInstanceOffset store this binding in the vertex array.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        SetInstanceOffset(k);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(runEnd - k));
        ++drawCalls_;
        k = runEnd;
    }
    glBindVertexArray(0);
}

namespace {

// Bytes standing for what a camera drew into the edge filter's scene target.
template <class T>
void AddKey(std::string& key, const T& value) {
    // The bytes of a type that owns memory would be pointers rather than its value. Callers add
    // structs field by field, so padding bytes with no fixed value stay out of the key.
    static_assert(std::is_trivially_copyable_v<T>);
    key.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

}  // namespace

// Appends everything that decides what this camera puts into the scene target. The frame's cameras
// add to one key in order, so a change in their number or order changes it as well.
void GlRenderer::AddSceneKey(const CameraSetup& camera, const SceneLighting& lighting,
                             std::span<const MeshDraw> draws, bool opaqueOnly) {
    AddKey(sceneKey_, camera.viewport);
    AddKey(sceneKey_, camera.clearColor);
    AddKey(sceneKey_, camera.clearDepth);
    AddKey(sceneKey_, camera.background);
    AddKey(sceneKey_, camera.view);
    AddKey(sceneKey_, camera.projection);
    AddKey(sceneKey_, camera.position);
    AddKey(sceneKey_, lighting.ambient);
    // The counts go in ahead of the lists, so bytes of one list cannot be taken for part of the
    // next.
    AddKey(sceneKey_, lighting.lights.size());
    for (const LightInfo& l : lighting.lights) {
        AddKey(sceneKey_, l.type);
        AddKey(sceneKey_, l.position);
        AddKey(sceneKey_, l.direction);
        AddKey(sceneKey_, l.color);
        AddKey(sceneKey_, l.intensity);
        AddKey(sceneKey_, l.range);
        AddKey(sceneKey_, l.spotAngle);
    }
    // A camera with UI leaves its transparent meshes out of the scene target
    // (they are drawn after the edge filter), so they cannot make it stale.
    auto keyed = [opaqueOnly](const MeshDraw& d) { return !opaqueOnly || !IsTransparent(d); };
    AddKey(sceneKey_, std::count_if(draws.begin(), draws.end(), keyed));
    for (const MeshDraw& d : draws) {
        if (!keyed(d)) {
            continue;
        }
        AddKey(sceneKey_, d.shape);
        AddKey(sceneKey_, d.model);
        AddKey(sceneKey_, d.color);
        AddKey(sceneKey_, d.smoothness);
        AddKey(sceneKey_, d.unlit);
    }
    AddKey(sceneKey_, opaqueOnly);
}

// Replays one camera. In edge filter mode a camera is queued and takes part in the scene target;
// one with UI then ends that phase and draws its transparent meshes and UI over the smoothed
// picture. In other modes, or once the phase has ended, the camera is drawn at once.
void GlRenderer::DrawSceneStep(const CameraSetup& camera, const SceneLighting& lighting,
                               std::span<const MeshDraw> draws, const SceneUi& ui) {
    const auto& vp = camera.viewport;
    if (vp[2] <= 0 || vp[3] <= 0) {
        return;
    }
    const bool hasUi = !ui.layers.empty() && !ui.indices.empty();
    if (mode_ != Antialiasing::EdgeFilter || !sceneFramebuffer_ || sceneFinished_) {
        // The depth now bound belongs to the kept smoothed scene, so it has to be dealt with
        // before this camera clears or writes depth.
        if (fromSmoothed_) {
            LateCameraDepth(camera);
        }
        DrawCamera(camera, lighting, draws, ui, false);
        return;
    }
    // What goes into the scene target waits for the edge filter: when it is
    // what the target already holds from an earlier frame (nothing in view
    // moved), it is not drawn again.
    const bool fullFrame =
        vp[0] <= 0 && vp[1] <= 0 && vp[0] + vp[2] >= width_ && vp[1] + vp[3] >= height_;
    if (!cleared_) {
        // ClearViewport's choice, made when the waiting work is done.
        clearColour_ = fullFrame && camera.clearColor && camera.clearDepth ? camera.background
                                                                           : glm::vec4(0, 0, 0, 1);
        // Set before anything is cleared, so that later cameras do not change the colour.
        // DrawPendingScene sets it back when the scene really has to be drawn.
        cleared_ = true;
    }
    // An empty box is replaced, not widened, as its zeros would stretch the result to the frame's
    // corner. A box from (100,100) to (300,300) joined with a 100x100 viewport at (400,50) becomes
    // (100,50) to (500,300).
    if (sceneBox_[2] <= sceneBox_[0] || sceneBox_[3] <= sceneBox_[1]) {
        sceneBox_ = {vp[0], vp[1], vp[0] + vp[2], vp[1] + vp[3]};
    } else {
        sceneBox_ = {std::min(sceneBox_[0], vp[0]), std::min(sceneBox_[1], vp[1]),
                     std::max(sceneBox_[2], vp[0] + vp[2]), std::max(sceneBox_[3], vp[1] + vp[3])};
    }
    AddSceneKey(camera, lighting, draws, hasUi);
    // Keeps a pointer to the lighting and a view of the draws, not copies. Both belong to the
    // recorded steps, which stay in place until the replay is over.
    pending_.push_back(PendingCamera{camera, &lighting, draws, hasUi});
    if (!hasUi) {
        return;
    }
    // UI is not edge-filtered (text stays crisp): the filter runs now, and
    // the rest of this camera draws into the window. Only the transparent
    // meshes are left to draw, in the order the stable sort gives them among
    // all (a subset keeps its order), so the opaque ones are not sorted and
    // uploaded again on every frame that keeps the scene.
    FinishScene();
    transparent_.clear();
    std::copy_if(draws.begin(), draws.end(), std::back_inserter(transparent_), IsTransparent);
    const LitProgram* lit = nullptr;
    const LitProgram* unlit = nullptr;
    size_t firstTransparent = 0;
    // This sorts and uploads the transparent subset alone, so order_ now indexes transparent_ and
    // the first transparent position is 0. The same list has to go on to the drawing call.
    if (PrepareCamera(camera, lighting, transparent_, &lit, &unlit, &firstTransparent)) {
        UploadUi(ui.vertices, ui.indices);
        DrawTransparentAndUi(camera, transparent_, ui, firstTransparent, *lit, *unlit);
    }
    ResetSceneState();
}

// Decides which depth a camera uses when it comes after the kept smoothed scene was copied in.
// Once the frame has switched to depth of its own, later cameras share that and nothing more is
// needed.
void GlRenderer::LateCameraDepth(const CameraSetup& camera) {
    if (ownDepth_) {
        return;
    }
    const auto& vp = camera.viewport;
    if (camera.clearDepth && vp[0] <= 0 && vp[1] <= 0 && vp[0] + vp[2] >= width_ &&
        vp[1] + vp[3] >= height_) {
        // Depth of its own from here on, as the window's would be, so the
        // smoothed scene keeps its depth.
        glBindFramebuffer(GL_FRAMEBUFFER, colourPass_.FrameWithOwnDepth());
        ownDepth_ = true;
    } else {
        // Its depth goes into the smoothed scene's, which then no longer
        // belongs to that scene.
        smoothed_ = SmoothedScene{};
    }
}

// Draws the queued cameras into the scene target, which StartFrame bound, unless their key equals
// that of the scene already in it. Either way the queue and the key are emptied.
void GlRenderer::DrawPendingScene() {
    if (pending_.empty()) {
        return;
    }
    const bool reuse = !lastSceneKey_.empty() && sceneKey_ == lastSceneKey_;
    if (!reuse) {
        // The queue marked the frame as cleared without touching the target, so the first camera
        // drawn here must clear it.
        cleared_ = false;
        for (const PendingCamera& p : pending_) {
            // The UI is left out: a camera that has some draws it after the edge filter, and
            // `opaqueOnly` keeps its transparent meshes out too.
            DrawCamera(p.camera, *p.lighting, p.draws, {}, p.opaqueOnly);
        }
        // The new key now describes the target. The old string is reused for its memory and
        // emptied below.
        std::swap(lastSceneKey_, sceneKey_);
    }
    ++(reuse ? scenesReused_ : scenesDrawn_);
    pending_.clear();
    sceneKey_.clear();
}

// Does the work before a camera's first draw: picks programs, then meshes, then the order, then
// uploads. Each step reads what the one before left, so their order is fixed. Returns false, with
// nothing uploaded, if a program cannot be linked.
bool GlRenderer::PrepareCamera(const CameraSetup& camera, const SceneLighting& lighting,
                               std::span<const MeshDraw> draws, const LitProgram** lit,
                               const LitProgram** unlit, size_t* firstTransparent) {
    const int lights = std::min(static_cast<int>(lighting.lights.size()), kMaxLights);
    *lit = Program(lights, false);
    *unlit = Program(0, true);
    if (!*lit || !*unlit) {
        return false;
    }
    ChooseMeshes(camera, draws);
    *firstTransparent = SortDraws(draws);
    UploadInstances(draws);
    // Kept in a member because DrawUiLayer places world UI with the same transform.
    sceneTransform_ = camera.projection * camera.view;
    glUseProgram((*unlit)->id);
    glUniformMatrix4fv((*unlit)->viewProjection, 1, GL_FALSE, glm::value_ptr(sceneTransform_));
    // The lit program comes second so that it is the current one when UploadLighting sets its
    // uniforms.
    glUseProgram((*lit)->id);
    glUniformMatrix4fv((*lit)->viewProjection, 1, GL_FALSE, glm::value_ptr(sceneTransform_));
    UploadLighting(**lit, camera, lighting);
    return true;
}

// Draws a whole camera into the bound target: clears, then opaque meshes, then transparent meshes
// and UI mixed by distance. With `opaqueOnly` it stops after the opaque meshes.
void GlRenderer::DrawCamera(const CameraSetup& camera, const SceneLighting& lighting,
                            std::span<const MeshDraw> draws, const SceneUi& ui, bool opaqueOnly) {
    const auto& vp = camera.viewport;
    const bool fullFrame =
        vp[0] <= 0 && vp[1] <= 0 && vp[0] + vp[2] >= width_ && vp[1] + vp[3] >= height_;
    if (!ClearViewport(camera, fullFrame)) {
        return;
    }
    const bool hasUi = !ui.layers.empty() && !ui.indices.empty();
    // A camera with nothing to show still had to clear, but needs no sorting or uploads. The
    // scissor that clearing may have left on is turned off.
    if (draws.empty() && !hasUi) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const LitProgram* lit = nullptr;
    const LitProgram* unlit = nullptr;
    size_t firstTransparent = 0;
    if (!PrepareCamera(camera, lighting, draws, &lit, &unlit, &firstTransparent)) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    glEnable(GL_SCISSOR_TEST);
    DrawBatches(draws, 0, firstTransparent, *lit, *unlit);
    if (!opaqueOnly) {
        if (hasUi) {
            FinishScene();
            UploadUi(ui.vertices, ui.indices);
        }
        DrawTransparentAndUi(camera, draws, ui, firstTransparent, *lit, *unlit);
    }
    ResetSceneState();
}

// Draws the transparent meshes from `firstTransparent` on and the UI layers as one sequence from
// far to near. order_, distance_ and the instance buffer must still be those of `draws`. Meshes at
// 9 and 4 with a layer at 6 are drawn as mesh, layer, mesh.
void GlRenderer::DrawTransparentAndUi(const CameraSetup& camera, std::span<const MeshDraw> draws,
                                      const SceneUi& ui, size_t firstTransparent,
                                      const LitProgram& lit, const LitProgram& unlit) {
    const auto& vp = camera.viewport;
    const bool hasUi = !ui.layers.empty() && !ui.indices.empty();
    // Transparent meshes (already far to near) and UI layers, merged far to
    // near; the stable sort keeps canvases of one distance in drawing order.
    std::vector<const UiLayer*> layers;
    for (const UiLayer& l : ui.layers) {
        layers.push_back(&l);
    }
    std::stable_sort(layers.begin(), layers.end(),
                     [](const UiLayer* a, const UiLayer* b) { return a->distance > b->distance; });
    size_t mesh = firstTransparent;
    size_t layer = 0;
    while (mesh < order_.size() || (hasUi && layer < layers.size())) {
        // At equal distance the mesh goes first, so the UI lies on top of it.
        const bool meshNext =
            mesh < order_.size() && (!hasUi || layer >= layers.size() ||
                                     distance_[order_[mesh]] >= layers[layer]->distance);
        glViewport(vp[0], vp[1], vp[2], vp[3]);
        if (meshNext) {
            // Every mesh before the next UI layer; DrawBatches keeps their order.
            size_t stop = mesh + 1;
            while (stop < order_.size() && (!hasUi || layer >= layers.size() ||
                                            distance_[order_[stop]] >= layers[layer]->distance)) {
                ++stop;
            }
            // Set for every group of meshes, because drawing a UI layer turns the scissor off.
            glScissor(vp[0], vp[1], vp[2], vp[3]);
            glEnable(GL_SCISSOR_TEST);
            DrawBatches(draws, mesh, stop, lit, unlit);
            mesh = stop;
        } else {
            DrawUiLayer(ui, *layers[layer], vp);
            ++layer;
        }
    }
}

// Puts back what a camera's drawing changed, so the next step starts from a known state. The depth
// mask matters most, since a later depth clear would have no effect without it.
void GlRenderer::ResetSceneState() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
}

// Replaces the whole contents of the UI buffers, so the data of one step or camera must be drawn
// before the next upload. The vertex array is bound first because it records the index buffer.
void GlRenderer::UploadUi(std::span<const UiVertex> vertices, std::span<const uint32_t> indices) {
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

// Draws commands from the buffers UploadUi filled. The caller has already set the transform,
// viewport and depth state. `within` is a box that drawing must not leave, or null for none.
// Blending and the scissor are off afterwards.
void GlRenderer::DrawUiCommands(std::span<const UiDrawCommand> commands, size_t indexCount,
                                const std::array<int, 4>* within) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glUseProgram(uiProgram_);
    glUniform1i(uUiTexture_, 0);
    // Mirrors the shader's value, so the uniform is set again only when a command differs from the
    // one before.
    bool coverage = false;
    glUniform1f(uUiCoverage_, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    for (const UiDrawCommand& c : commands) {
        // A range that runs past the uploaded indices is skipped: with 100 indices, a command for
        // 12 from index 90 draws nothing.
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > indexCount) {
            continue;
        }
        if (c.coverage != coverage) {
            coverage = c.coverage;
            glUniform1f(uUiCoverage_, coverage ? 1.0f : 0.0f);
        }
        std::array<int, 4> box{0, 0, 0, 0};
        bool scissor = false;
        if (c.clip) {
            box = c.clipRect;
            scissor = true;
        } else if (within != nullptr) {
            box = *within;
            scissor = true;
        }
        if (c.clip && within != nullptr) {
            // Inside both the mask and the camera's viewport.
            const auto& w = *within;
            // Boxes are stored as corner and size, so they are turned into edges to intersect. A
            // mask of 100x100 at (0,0) and a viewport of 200x200 at (50,50) leave 50x50 at
            // (50,50).
            const int x0 = std::max(box[0], w[0]);
            const int y0 = std::max(box[1], w[1]);
            const int x1 = std::min(box[0] + box[2], w[0] + w[2]);
            const int y1 = std::min(box[1] + box[3], w[1] + w[3]);
            box = {x0, y0, x1 - x0, y1 - y0};
        }
        if (scissor) {
            // Boxes that do not meet give a size of zero or less. There is nothing to draw then,
            // and GL rejects a negative scissor size.
            if (box[2] <= 0 || box[3] <= 0) {
                continue;
            }
            glEnable(GL_SCISSOR_TEST);
            glScissor(box[0], box[1], box[2], box[3]);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (c.additive) {
            // Adds the colour to what is there and keeps the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        }
        glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture : whiteTexture_);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       Offset(c.firstIndex * sizeof(uint32_t)));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// Draws one canvas of a camera's UI in the 3D scene, using sceneTransform_ from PrepareCamera and
// the buffers from UploadUi.
void GlRenderer::DrawUiLayer(const SceneUi& ui, const UiLayer& layer,
                             const std::array<int, 4>& viewport) {
    // Taking a subspan beyond the end of the commands is undefined behaviour, so a layer that
    // reaches past it is left out.
    if (layer.firstCommand + layer.commandCount > ui.commands.size()) {
        return;
    }
    glUseProgram(uiProgram_);
    glUniformMatrix4fv(uUiTransform_, 1, GL_FALSE, glm::value_ptr(sceneTransform_));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes in front hide the UI, but the UI writes no depth, so overlapping elements of one
    // canvas follow their drawing order.
    glDepthMask(GL_FALSE);
    // Pulled a little towards the camera, so a label printed on a surface
    // wins over that surface instead of flickering with it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values move towards the camera. The first part grows with the surface's slope, the
    // second is a fixed number of depth steps.
    glPolygonOffset(-1.0f, -kUiDepthBiasUnits);
    DrawUiCommands(ui.commands.subspan(layer.firstCommand, layer.commandCount), ui.indices.size(),
                   &viewport);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawUiStep(const glm::mat4& transform, std::span<const UiVertex> vertices,
                            std::span<const uint32_t> indices,
                            std::span<const UiDrawCommand> commands, std::array<int, 4> viewport) {
    // Before the return below, so that a frame with nothing but empty UI is cleared too.
    if (!cleared_) {
        ClearFrame(glm::vec4(0, 0, 0, 1));
    }
    if (vertices.empty() || indices.empty() || commands.empty()) {
        return;
    }
    // The 3D layer must be finished and smoothed first: UI drawn earlier would be filtered with it
    // or covered by it.
    FinishScene();
    if (viewport[2] > 0 && viewport[3] > 0) {
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    } else {
        glViewport(0, 0, width_, height_);
    }
    glDisable(GL_DEPTH_TEST);
    UploadUi(vertices, indices);
    glUseProgram(uiProgram_);
    glUniformMatrix4fv(uUiTransform_, 1, GL_FALSE, glm::value_ptr(transform));
    // Without an outer box, a command is cut by its own mask or not at all.
    DrawUiCommands(commands, indices.size(), nullptr);
    glViewport(0, 0, width_, height_);
}

// Completes the picture in the window's back buffer: ends the 3D layer if no UI has done so,
// merges the samples and applies the colour filter.
void GlRenderer::FinishFrame() {
    if (!cleared_) {
        ClearFrame(glm::vec4(0, 0, 0, 1));
    }
    FinishScene();
    const bool resolve = mode_ == Antialiasing::Multisample && sceneFramebuffer_;
    if (output_) {
        if (resolve) {
            // With multisampling everything was drawn into the scene target, even with the colour
            // filter on, so its picture has to reach the filter's texture before the filter draws.
            colourPass_.CopyFrom(sceneFramebuffer_);
        }
        colourPass_.Draw(ColourFilterMatrix(frame_.filter));
        ++drawCalls_;
    } else if (resolve) {
        CopyColour(sceneFramebuffer_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the window's back buffer, so it belongs after EndFrame and before the window is swapped.
// The result has four bytes a pixel, opaque, with rows from top to bottom.
Bitmap GlRenderer::ReadFrame() const {
    Bitmap image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Blending leaves varying alpha in the buffer, and the window shows none of it, so it is set
    // to opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    // GL returns the bottom row first.
    FlipRows(image);
    return image;
}

namespace {

// Makes a texture and leaves it bound. With null `pixels` the storage is allocated but its
// contents are undefined.
uint32_t NewTexture(int width, int height, GLint internalFormat, GLenum format,
                    const uint8_t* pixels, bool smooth, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL expects rows to start at multiples of 4 bytes by default. A one-channel image 5 pixels
    // wide would then be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    // Enlarging has no mipmap modes, so this takes the plain filter in both cases.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The rectangle must lie inside the texture, otherwise GL reports an error and changes nothing.
// `pixels` holds just the rectangle, with its rows packed tightly.
void SubImage(uint32_t texture, int x, int y, int width, int height, GLenum format,
              const uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

// The caller owns the texture and gives it back through DeleteTexture; the renderer keeps no list
// of those it has made.
uint32_t GlRenderer::CreateTexture(int width, int height, const uint8_t* rgba, bool smooth,
                                   bool mipmaps) {
    return NewTexture(width, height, GL_RGBA8, GL_RGBA, rgba, smooth, mipmaps);
}

// Steps are replayed at EndFrame, so an update made while recording also shows in UI recorded
// earlier in the same frame.
void GlRenderer::UpdateTexture(uint32_t texture, int x, int y, int width, int height,
                               const uint8_t* rgba) {
    ForgetPicture();
    SubImage(texture, x, y, width, height, GL_RGBA, rgba);
}

// Stores one byte a pixel in the red channel, a quarter of the memory of a full-colour texture.
uint32_t GlRenderer::CreateCoverageTexture(int width, int height, const uint8_t* coverage) {
    return NewTexture(width, height, GL_R8, GL_RED, coverage, true, false);
}

void GlRenderer::UpdateCoverageTexture(uint32_t texture, int x, int y, int width, int height,
                                       const uint8_t* coverage) {
    ForgetPicture();
    SubImage(texture, x, y, width, height, GL_RED, coverage);
}

// 0 and the shared white texture are ignored. Outside a frame the texture goes at once; inside one
// it waits until EndFrame, because steps already recorded may still draw with it.
void GlRenderer::DeleteTexture(uint32_t texture) {
    if (!texture || texture == whiteTexture_) {
        return;
    }
    // GL may give the number to a new texture, and commands using it would then look unchanged
    // while meaning another image.
    ForgetPicture();
    if (inFrame_) {
        doomedTextures_.push_back(texture);
    } else {
        glDeleteTextures(1, &texture);
    }
}

}  // namespace engine::sdl
