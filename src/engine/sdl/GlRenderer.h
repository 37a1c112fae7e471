#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/math/ColourFilter.h"
#include "engine/sdl/GlColourFilter.h"
#include "engine/sdl/Screenshot.h"

namespace engine::sdl {

enum class MeshShape { Box, Cylinder, Sphere, Plane, Quad };
constexpr int kMeshShapeCount = 5;

struct LightInfo {
    enum class Type { Directional, Point, Spot };
    Type type = Type::Directional;
    glm::vec3 position{0};
    glm::vec3 direction{0, 0, 1};  // where the light shines
    glm::vec3 color{1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone angle in degrees
    bool operator==(const LightInfo&) const = default;
};

struct SceneLighting {
    glm::vec3 ambient{0.5f};
    std::vector<LightInfo> lights;  // the first kMaxLights are used
    bool operator==(const SceneLighting&) const = default;
};

// How edges are smoothed. Multisampling is the better look; the edge filter
// (a post-process on the 3D layer, before the UI is drawn, so text stays
// crisp) costs a software renderer far less. Auto takes multisampling on a
// GPU and the filter on a software renderer.
enum class Antialiasing { Auto, Multisample, EdgeFilter, Off };

struct MeshDraw {
    MeshShape shape = MeshShape::Box;
    glm::mat4 model{1};
    glm::vec4 color{1};
    float smoothness = 0.3f;
    bool unlit = false;
    bool operator==(const MeshDraw&) const = default;
};

struct CameraSetup {
    std::array<int, 4> viewport{0, 0, 0, 0};  // x, y from the lower left, width, height
    bool clearColor = true;
    bool clearDepth = true;
    glm::vec4 background{0, 0, 0, 1};
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::vec3 position{0};
    bool operator==(const CameraSetup&) const = default;
};

struct UiVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    bool operator==(const UiVertex&) const = default;
};

// A run of UI triangles sharing a texture and an optional clip rectangle
// (framebuffer pixels, lower-left origin).
struct UiDrawCommand {
    uint32_t texture = 0;  // 0 = plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    std::array<int, 4> clipRect{0, 0, 0, 0};
    // Adds to what is there (glows, particles) instead of covering it.
    bool additive = false;
    // The texture holds coverage alone (a glyph page).
    bool coverage = false;
    bool operator==(const UiDrawCommand&) const = default;
};

// One canvas drawn inside a camera's scene: its UI commands, placed among the
// transparent meshes by `distance` (along the camera's view, as the meshes'
// centres are measured).
struct UiLayer {
    float distance = 0;
    uint32_t firstCommand = 0;
    uint32_t commandCount = 0;
    bool operator==(const UiLayer&) const = default;
};

// The UI a camera shows: triangles of all its canvases and one layer per
// canvas. Clip rectangles of the commands are framebuffer pixels.
struct SceneUi {
    std::span<const UiVertex> vertices;
    std::span<const uint32_t> indices;
    std::span<const UiDrawCommand> commands;
    std::span<const UiLayer> layers;
};

// OpenGL 3.3 core drawing of lit primitive meshes and of UI triangles, into a
// multisampled target when the driver offers one. Needs a current context
// with loaded entry points for every call, including destruction.
//
// What a frame asks for is drawn when it ends. A frame asking for just what
// the one before asked for (no texture changed in between) shows the picture
// kept from that one again, copied to the window, instead of drawing it.
class GlRenderer {
  public:
    static constexpr int kMaxLights = 8;

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the programs and uploads the shared meshes. `samples` is the
    // multisampling wanted (clamped to what the driver offers).
    bool Initialise(Antialiasing mode, int samples, std::string* error);
    // The mode chosen (never Auto) and the samples of multisampling (0 without).
    Antialiasing antialiasing() const { return mode_; }
    int samples() const { return samples_; }
    // Whether the driver draws on the CPU (Mesa's llvmpipe and the like).
    bool softwareRenderer() const { return software_; }
    std::string driverDescription() const;

    // Starts a frame of the given framebuffer size (the drawable pixels).
    // Without `meshes` (nothing 3D is drawn this frame) the edge filter has
    // nothing to smooth, and the frame is drawn straight to its output.
    void BeginFrame(int width, int height, bool meshes = true);
    // Clears the camera's viewport as it asks and draws the meshes: opaque
    // ones grouped by shape; then transparent meshes and the UI layers
    // together, back to front, depth-tested against the opaque meshes and
    // writing no depth (a nearer mesh hides UI, UI covers meshes behind it).
    void DrawScene(const CameraSetup& camera, const SceneLighting& lighting,
                   std::span<const MeshDraw> draws, const SceneUi& ui = {});
    // Draws UI triangles over whatever is there (overlay canvases), transformed
    // by `transform` (a pixel orthographic matrix).
    // `viewport` (x, y, width, height; all zero = the whole frame) is where
    // the transform's clip space lands.
    void DrawUi(const glm::mat4& transform, std::span<const UiVertex> vertices,
                std::span<const uint32_t> indices, std::span<const UiDrawCommand> commands,
                std::array<int, 4> viewport = {0, 0, 0, 0});
    // Applies to the frames begun after it, to everything drawn in them.
    void SetColourFilter(const ColourFilter& filter) { colourFilter_ = filter; }
    // Draws the frame, or copies the kept picture, into the window's back
    // buffer.
    void EndFrame();
    // The next frame is drawn even when it could be copied (a screenshot
    // wants the frame as drawn).
    void DrawAfresh() { pictureKept_ = false; }
    // The finished frame (after EndFrame, before the buffer swap), top row first.
    Bitmap ReadFrame() const;

    // `mipmaps` for images drawn smaller than they are (sprites, icons).
    uint32_t CreateTexture(int width, int height, const uint8_t* rgba, bool smooth = true,
                           bool mipmaps = false);
    void UpdateTexture(uint32_t texture, int x, int y, int width, int height, const uint8_t* rgba);
    // A texture of one byte a pixel (glyph coverage), smoothly filtered.
    uint32_t CreateCoverageTexture(int width, int height, const uint8_t* coverage);
    void UpdateCoverageTexture(uint32_t texture, int x, int y, int width, int height,
                               const uint8_t* coverage);
    void DeleteTexture(uint32_t texture);

    int width() const { return width_; }
    int height() const { return height_; }
    // Instanced draw calls of the last frame, for diagnostics.
    int drawCalls() const { return drawCalls_; }
    // Frames whose 3D layer was drawn, and those that found it already drawn
    // in the edge filter's scene target (nothing in view had changed).
    int scenesDrawn() const { return scenesDrawn_; }
    int scenesReused() const { return scenesReused_; }
    // Frames shown as a copy of the kept picture of the frame before.
    int framesCopied() const { return framesCopied_; }

  private:
    struct Mesh {
        uint32_t vao = 0;
        uint32_t vertexBuffer = 0;
        uint32_t indexBuffer = 0;
        int32_t indexCount = 0;
    };
    // A variant of the lit program: one per number of lights (a fixed loop
    // runs much faster in a software renderer), and one unlit.
    struct LitProgram {
        uint32_t id = 0;
        int viewProjection = -1;
        int cameraPosition = -1;
        int ambient = -1;
        int lightPosition = -1;
        int lightDirection = -1;
        int lightColor = -1;
        int lightParams = -1;
    };
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float params[4];
    };

    // One DrawScene or DrawUi (an overlay) call of a frame, as asked.
    struct Step {
        bool overlay = false;
        CameraSetup camera;
        SceneLighting lighting;
        std::vector<MeshDraw> draws;
        glm::mat4 transform{1};
        std::array<int, 4> viewport{0, 0, 0, 0};
        std::vector<UiVertex> vertices;
        std::vector<uint32_t> indices;
        std::vector<UiDrawCommand> commands;
        std::vector<UiLayer> layers;
        bool operator==(const Step&) const = default;
    };
    struct Frame {
        int width = 0;
        int height = 0;
        bool meshes = true;
        ColourFilter filter;
        std::vector<Step> steps;  // the first `count` are this frame's, the rest spare
        size_t count = 0;
        bool SameAs(const Frame& other) const;
        bool OnlyClears() const;
    };
    Step& NextStep();
    // The drawing of a frame's calls, by EndFrame when it does not copy.
    void StartFrame();
    void DrawSceneStep(const CameraSetup& camera, const SceneLighting& lighting,
                       std::span<const MeshDraw> draws, const SceneUi& ui);
    void DrawUiStep(const glm::mat4& transform, std::span<const UiVertex> vertices,
                    std::span<const uint32_t> indices, std::span<const UiDrawCommand> commands,
                    std::array<int, 4> viewport);
    void FinishFrame();
    // Copies the window's picture into the kept one; false when there is
    // nowhere to keep it.
    bool KeepPicture();
    void ShowPicture();
    // The whole frame's colour from one framebuffer to another (a
    // multisampled source is resolved).
    void CopyColour(uint32_t from, uint32_t to);
    // A texture changed: a picture drawn with it before is out of date.
    void ForgetPicture();

    void ClearFrame(const glm::vec4& color);
    // The steps of DrawScene. Clears what the camera asks; false when its
    // viewport is empty.
    bool ClearViewport(const CameraSetup& camera, bool fullFrame);
    // Picks each draw's mesh (coarse ones for round shapes that cover few
    // pixels) and its distance from the camera.
    void ChooseMeshes(const CameraSetup& camera, std::span<const MeshDraw> draws);
    // order_: opaque draws by program and shape, near to far; then the
    // transparent ones far to near. Returns where the transparent ones start.
    size_t SortDraws(std::span<const MeshDraw> draws);
    void UploadInstances(std::span<const MeshDraw> draws);
    // Draws order_[begin, end), one instanced call per run of one mesh and
    // program (transparent draws one by one, blended, without depth writes).
    void DrawBatches(std::span<const MeshDraw> draws, size_t begin, size_t end,
                     const LitProgram& lit, const LitProgram& unlit);
    void SetMeshState();
    // One layer's UI commands with the camera's transform, depth-tested.
    void DrawUiLayer(const SceneUi& ui, const UiLayer& layer, const std::array<int, 4>& viewport);
    void UploadUi(std::span<const UiVertex> vertices, std::span<const uint32_t> indices);
    void DrawUiCommands(std::span<const UiDrawCommand> commands, size_t indexCount,
                        const std::array<int, 4>* within);
    // Edge filter: runs the filter from the scene target into the output
    // (with the colour filter and a scene kept from an earlier frame, into
    // the smoothed scene it keeps when that is out of date, which the output
    // then starts from); everything drawn later goes to the output directly.
    void FinishScene();
    // The edge filter from the scene target into `target`.
    void Smooth(uint32_t target);
    // One camera as DrawScene was asked to draw it; only its opaque meshes
    // when it has UI (the rest comes after the edge filter).
    void DrawCamera(const CameraSetup& camera, const SceneLighting& lighting,
                    std::span<const MeshDraw> draws, const SceneUi& ui, bool opaqueOnly);
    bool PrepareCamera(const CameraSetup& camera, const SceneLighting& lighting,
                       std::span<const MeshDraw> draws, const LitProgram** lit,
                       const LitProgram** unlit, size_t* firstTransparent);
    void DrawTransparentAndUi(const CameraSetup& camera, std::span<const MeshDraw> draws,
                              const SceneUi& ui, size_t firstTransparent, const LitProgram& lit,
                              const LitProgram& unlit);
    void ResetSceneState();
    void AddSceneKey(const CameraSetup& camera, const SceneLighting& lighting,
                     std::span<const MeshDraw> draws, bool opaqueOnly);
    // Before a later camera draws over the kept smoothed scene: moves the
    // frame to depth of its own when the camera clears all depth anyway.
    void LateCameraDepth(const CameraSetup& camera);
    // Draws the cameras waiting for the edge filter into the scene target,
    // unless it holds just that from an earlier frame.
    void DrawPendingScene();
    void DestroyTargets();
    void MakeTargets(int width, int height);
    void SetInstanceOffset(size_t instanceIndex);
    void UploadLighting(const LitProgram& program, const CameraSetup& camera,
                        const SceneLighting& lighting);
    // Compiles the variant on first use; null when it does not compile.
    const LitProgram* Program(int lights, bool unlit, std::string* error = nullptr);

    bool ready_ = false;
    bool software_ = false;
    Antialiasing mode_ = Antialiasing::Off;
    bool sceneFinished_ = false;
    int requestedSamples_ = 0;
    int samples_ = 0;
    int width_ = 0;
    int height_ = 0;
    int drawCalls_ = 0;
    bool cleared_ = false;
    glm::vec4 clearColour_{0, 0, 0, 1};
    // Where cameras drew into the edge filter's scene target (x0, y0, x1,
    // y1); the rest of it holds only the frame's clear colour.
    std::array<int, 4> sceneBox_{0, 0, 0, 0};
    // Points into the frame's steps, which outlive it.
    struct PendingCamera {
        CameraSetup camera;
        const SceneLighting* lighting = nullptr;
        std::span<const MeshDraw> draws;
        bool opaqueOnly = false;
    };
    std::vector<PendingCamera> pending_;
    // What the waiting cameras draw, and what the scene target holds.
    std::string sceneKey_;
    std::string lastSceneKey_;
    int scenesReused_ = 0;
    int scenesDrawn_ = 0;
    std::array<LitProgram, kMaxLights + 2> litPrograms_{};  // last: unlit
    uint32_t uiProgram_ = 0;
    // The shapes in MeshShape order, then coarse spheres and cylinders for
    // objects that cover few pixels.
    static constexpr int kCoarseSphere = kMeshShapeCount;
    static constexpr int kCoarseCylinder = kMeshShapeCount + 1;
    std::array<Mesh, kMeshShapeCount + 2> meshes_{};
    std::vector<int> meshOf_;
    std::vector<float> distance_;
    // The transparent draws of a camera with UI, kept to spare an allocation a frame.
    std::vector<MeshDraw> transparent_;
    std::vector<uint32_t> order_;
    glm::mat4 sceneTransform_{1};
    uint32_t instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    uint32_t uiVao_ = 0;
    uint32_t uiVertexBuffer_ = 0;
    uint32_t uiIndexBuffer_ = 0;
    uint32_t whiteTexture_ = 0;
    // The scene target: multisampled renderbuffers, or a texture the edge
    // filter reads; 0 when drawing straight into the window.
    uint32_t sceneFramebuffer_ = 0;
    uint32_t sceneColor_ = 0;  // renderbuffer (multisample) or texture (filter)
    uint32_t sceneDepth_ = 0;
    uint32_t filterProgram_ = 0;
    uint32_t filterVao_ = 0;
    int uFilterTexel_ = -1;
    int uFilterScene_ = -1;
    int uFilterDepth_ = -1;
    std::vector<Instance> instances_;
    int uUiTransform_ = -1;
    int uUiTexture_ = -1;
    int uUiCoverage_ = -1;
    ColourFilter colourFilter_;
    GlColourFilter colourPass_;
    uint32_t output_ = 0;  // where the frame ends up: the window (0) or the filter's target
    // With the edge filter and the colour filter: the smoothed scene is kept
    // by the colour filter, and this frame starts from it.
    bool keepSmoothed_ = false;
    bool fromSmoothed_ = false;
    bool ownDepth_ = false;  // a later camera has moved the frame to depth of its own
    // What the colour filter's smoothed copy of the scene target was made from.
    struct SmoothedScene {
        int scenesDrawn = -1;
        std::array<int, 4> box{0, 0, 0, 0};
        glm::vec4 clear{0};
        int width = 0;
        int height = 0;
        bool operator==(const SmoothedScene&) const = default;
    };
    SmoothedScene smoothed_;
    // This frame's calls and the last frame's; whether the last frame's
    // picture is kept, where, and textures deleted during the frame (its
    // steps may still draw them).
    Frame frame_;
    Frame lastFrame_;
    bool lastFrameValid_ = false;
    bool inFrame_ = false;
    bool pictureKept_ = false;
    bool pictureFailed_ = false;
    int framesCopied_ = 0;
    uint32_t pictureFramebuffer_ = 0;
    uint32_t pictureColor_ = 0;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    std::vector<uint32_t> doomedTextures_;
};

}  // namespace engine::sdl
