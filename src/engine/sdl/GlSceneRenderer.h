#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/sdl/GlRenderer.h"

namespace engine {
class Camera;
class Canvas;
class MeshRenderer;
class Texture;
struct UIDrawCommand;
}  // namespace engine

namespace engine::sdl {

class SdlFonts;

// Draws the engine's scene with GlRenderer: cameras by depth, each clearing
// its viewport and drawing the mesh renderers of its layers lit by the
// scene's ambient light and lights, with the camera-space and world-space
// canvases it shows depth-tested among them; overlay canvases go on top of
// everything.
class GlSceneRenderer : public IRenderer {
  public:
    using Reporter = std::function<void(bool error, const std::string& message)>;
    // The drawable size in pixels.
    using SizeSource = std::function<void(int* width, int* height)>;

    GlSceneRenderer(GlRenderer& gl, SdlFonts& fonts, SizeSource size, Reporter report = {});
    // Frees the textures it made; the GL context must still be current.
    ~GlSceneRenderer() override;
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    void Render(Engine& engine) override;
    void Prepare(const std::shared_ptr<Texture>& texture) override { TextureFor(texture); }

    // Keep a copy of each finished frame (for screenshots); off by default
    // because reading a frame back costs time.
    void SetCapture(bool capture) { capture_ = capture; }
    const Bitmap& lastFrame() const { return lastFrame_; }

    struct Stats {
        int cameras = 0;
        int meshes = 0;
        int culled = 0;  // meshes outside the view, not drawn
        int uiCommands = 0;
        int drawCalls = 0;
    };
    const Stats& stats() const { return stats_; }

  private:
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        uint32_t gl = 0;
    };
    struct AtlasEntry {
        std::vector<uint32_t> pages;  // GL textures, by page
        uint32_t generation = 0;
    };

    uint32_t TextureFor(const std::shared_ptr<Texture>& texture);
    uint32_t AtlasTexture(uint64_t atlas, int page);
    // The UI of these canvases into the scratch buffers, one layer each;
    // `view` (the camera's) measures their distances, null for overlays.
    void BuildUi(const std::vector<Canvas*>& canvases, const glm::mat4* view);
    void AppendUi(const std::vector<UIDrawCommand>& commands);
    void PurgeTextures();
    // The steps of Render.
    void SetRasterScale(const std::vector<Canvas*>& canvases);
    // Each camera's set-up and the meshes it draws (into cameraDraws_);
    // whether any camera draws a mesh.
    bool PrepareCameras(Engine& engine, const std::vector<Camera*>& cameras,
                        std::vector<CameraSetup>& setups);
    // The active mesh renderers some camera's mask takes, into sceneMeshes_.
    void CollectSceneMeshes(Engine& engine, const std::vector<Camera*>& cameras);
    // Those of sceneMeshes_ the camera shows.
    void CollectMeshes(const Camera& camera, const CameraSetup& setup,
                       std::vector<MeshDraw>& draws);
    void DrawCameras(const std::vector<Camera*>& cameras, const std::vector<CameraSetup>& setups,
                     const SceneLighting& lighting, const std::vector<Canvas*>& canvases);
    void DrawOverlay(const std::vector<Canvas*>& overlay, int width, int height);

    GlRenderer& gl_;
    SdlFonts& fonts_;
    SizeSource size_;
    Reporter report_;
    bool capture_ = false;
    Bitmap lastFrame_;
    Stats stats_;
    uint64_t nextHandle_ = 0;
    int frames_ = 0;
    std::map<uint64_t, TextureEntry> textures_;
    std::map<uint64_t, AtlasEntry> atlases_;
    // Scratch buffers kept between frames.
    struct SceneMesh {
        const MeshRenderer* mesh = nullptr;
        int layer = 0;
        glm::mat4 model{1};
    };
    std::vector<SceneMesh> sceneMeshes_;
    std::vector<std::vector<MeshDraw>> cameraDraws_;  // by camera, this frame
    std::vector<UiVertex> uiVertices_;
    std::vector<uint32_t> uiIndices_;
    std::vector<UiDrawCommand> uiCommands_;
    std::vector<UiLayer> uiLayers_;
};

}  // namespace engine::sdl
