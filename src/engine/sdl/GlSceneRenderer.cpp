/*
 * Turns the engine's cameras, lights, meshes and canvases into draw calls on a GL renderer, one
 * frame per Render call. The frame's cameras, lighting and mesh lists are gathered first, because
 * BeginFrame must be told whether there is any mesh to draw. Then the cameras are drawn by rising
 * depth, and the overlay canvases last. Canvas geometry passes through one set of scratch buffers
 * that BuildUi refills, so what it built has to be drawn before the next BuildUi call. Images and
 * glyph pages become GL textures when first looked up and are kept in maps between frames.
 */
#include "engine/sdl/GlSceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/Text.h"
#include "engine/scene/Rendering.h"
#include "engine/sdl/FontAtlas.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/sdl/TexturePainter.h"
#include "engine/sdl/UiMaterial.h"

namespace engine::sdl {
namespace {

// A material slot left empty draws in the light grey of an unpainted object.
constexpr glm::vec4 kNoMaterial{0.8f, 0.8f, 0.8f, 1.0f};

// Values without a case of their own become a box. PrimitiveMesh::None does not get this far,
// since CollectSceneMeshes leaves it out.
MeshShape ShapeOf(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cylinder:
            return MeshShape::Cylinder;
        case PrimitiveMesh::Sphere:
            return MeshShape::Sphere;
        case PrimitiveMesh::Plane:
            return MeshShape::Plane;
        case PrimitiveMesh::Quad:
            return MeshShape::Quad;
        default:
            return MeshShape::Box;
    }
}

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Rounds the edges rather than the size, so viewports that share an edge meet without a gap or
// overlap. With x 100.4 and width 100.4 the right edge 200.8 rounds to 201, giving x 100 and width
// 101; a neighbour starting at 200.8 starts at 201 too.
std::array<int, 4> PixelViewport(const Camera& camera) {
    const Rect r = camera.pixelRect();
    const int x = static_cast<int>(std::lround(r.x));
    const int y = static_cast<int>(std::lround(r.y));
    return {x, y, static_cast<int>(std::lround(r.x + r.width)) - x,
            static_cast<int>(std::lround(r.y + r.height)) - y};
}

// View and projection of a camera looking along its object's +Z, into GL's
// clip space (which is left-handed too, so nothing flips).
// Whether a primitive (all of them fit the unit cube) lies wholly beyond one
// side of the view volume: the corners in clip space are tested against each
// plane, which never drops a mesh that shows.
bool OutsideView(const glm::mat4& clipFromModel) {
    // Counts, for each of the six planes, how many corners lie beyond it.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    // The three low bits of i pick the sign of x, y and z, so 0 to 7 visits the eight corners.
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c =
            clipFromModel *
            glm::vec4((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f);
        // Compared before the divide by w, so corners behind the camera, where w is negative, need
        // no special case.
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside) {
        // All eight corners must be beyond the same plane. Under an identity matrix shifted by 3
        // in x the corners span 2.5 to 3.5, all above w = 1, so the mesh is outside. Shifted by
        // 1.2 they span 0.7 to 1.7, only four are beyond, and it stays. A mesh past a corner of
        // the view may be kept although it does not show.
        if (n == 8) {
            return true;
        }
    }
    return false;
}

// Fills all three outputs, none of which may be null. The viewport must already be worked out, as
// the aspect ratio comes from its pixel size.
void CameraMatrices(const Camera& camera, const std::array<int, 4>& viewport, glm::mat4* view,
                    glm::mat4* projection, glm::vec3* position) {
    const Transform& t = camera.transform();
    *position = t.position();
    // The object's scale is left out, so a scaled camera object does not stretch the picture.
    const glm::mat4 world = glm::translate(glm::mat4(1), *position) * glm::mat4_cast(t.rotation());
    *view = glm::inverse(world);
    // An empty viewport height falls back to a square aspect instead of dividing by zero.
    const float aspect = viewport[3] > 0 ? static_cast<float>(viewport[2]) / viewport[3] : 1.0f;
    // Near is kept above zero and far beyond near, because the projections divide by the distance
    // between them and a perspective depth needs a positive near plane.
    const float nearPlane = std::max(camera.nearClipPlane, 1e-4f);
    const float farPlane = std::max(camera.farClipPlane, nearPlane + 1e-3f);
    if (camera.orthographic) {
        // The orthographic size is half the view's height: size 5 in a 1600 by 800 viewport shows
        // 10 units vertically and 20 horizontally.
        const float h = camera.orthographicSize;
        *projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    } else {
        // The perspective divides by the tangent of half this angle, which is zero at 0 degrees
        // and unbounded at 180, so both ends are kept out.
        const float fov = glm::radians(std::clamp(camera.fieldOfView, 0.01f, 179.0f));
        *projection = glm::perspectiveLH_NO(fov, aspect, nearPlane, farPlane);
    }
}

}  // namespace

// The renderer and fonts are held by reference and must outlive this object. The size source must
// be callable, as Render calls it without a check; the reporter may be empty.
GlSceneRenderer::GlSceneRenderer(GlRenderer& gl, SdlFonts& fonts, SizeSource size, Reporter report)
    : gl_(gl), fonts_(fonts), size_(std::move(size)), report_(std::move(report)) {}

GlSceneRenderer::~GlSceneRenderer() {
    for (auto& [handle, entry] : textures_) {
        gl_.DeleteTexture(entry.gl);
    }
    for (auto& [id, entry] : atlases_) {
        for (uint32_t page : entry.pages) {
            gl_.DeleteTexture(page);
        }
    }
}

// Returns the GL texture of an image, loading it on first use. The result is 0 for a null texture
// and for one that failed to load.
uint32_t GlSceneRenderer::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) {
        return 0;
    }
    if (texture->backendHandle != 0) {
        auto it = textures_.find(texture->backendHandle);
        // The handle alone is not enough: the entry must also belong to this very object. A failed
        // load is found here as well and returns its stored 0, so it is not tried again each
        // frame.
        if (it != textures_.end() && it->second.owner.lock() == texture) {
            return it->second.gl;
        }
    }
    const std::string name = texture->path().empty() ? texture->file.string() : texture->path();
    Bitmap image;
    std::string error;
    bool ok = false;
    // A file wins over a description when a texture has both.
    if (!texture->file.empty()) {
        ok = ReadImage(texture->file.string(), &image, &error);
    } else if (texture->description) {
        // A bad description is caught here and ends up as a report, so it does not stop the frame.
        try {
            image = PaintTexture(texture->description, name);
            ok = true;
        } catch (const TextureDescriptionError& e) {
            error = std::string("Bad texture description ") + e.what();
        }
    } else {
        error = "Texture " + name + " has neither a file nor a description";
    }
    TextureEntry entry;
    entry.owner = texture;
    if (ok) {
        // Texture coordinates start at the image's lower left.
        FlipRows(image);
        entry.gl = gl_.CreateTexture(image.width, image.height, image.rgba.data(), true, true);
    } else if (report_) {
        // Drawn plain white from now on; said once.
        report_(true, error);
    }
    // Counting up before use keeps handles from being 0, which marks a texture that has not been
    // looked up yet. The entry is stored even when loading failed.
    texture->backendHandle = ++nextHandle_;
    textures_[texture->backendHandle] = entry;
    return entry.gl;
}

// Returns the GL texture of one glyph page, first bringing it up to date with the atlas. An
// unknown atlas or a page out of range gives 0.
uint32_t GlSceneRenderer::AtlasTexture(uint64_t atlasId, int page) {
    FontAtlas* atlas = fonts_.AtlasById(atlasId);
    if (!atlas || page < 0 || page >= atlas->pageCount()) {
        return 0;
    }
    AtlasEntry& entry = atlases_[atlasId];
    if (entry.generation != atlas->generation()) {
        // The atlas started afresh: its pages are new.
        for (uint32_t gl : entry.pages) {
            gl_.DeleteTexture(gl);
        }
        entry.pages.clear();
        entry.generation = atlas->generation();
    }
    constexpr int n = FontAtlas::kPageSize;
    const auto index = static_cast<size_t>(page);
    // Pages can be asked for in any order; the gaps are filled with 0, meaning not yet created.
    if (entry.pages.size() <= index) {
        entry.pages.resize(index + 1, 0);
    }
    // A reference, so the texture created below is stored in the entry itself.
    uint32_t& gl = entry.pages[index];
    if (gl == 0) {
        gl = gl_.CreateCoverageTexture(n, n, atlas->page(page).data());
        atlas->MarkUploaded(page);
    } else if (atlas->dirtyBottom(page) > atlas->dirtyTop(page)) {
        // Sends just the changed rows, at full page width. With dirty rows from 10 up to 30 it
        // uploads 20 rows, starting 10 * n texels into the page.
        const int top = atlas->dirtyTop(page);
        gl_.UpdateCoverageTexture(gl, 0, top, n, atlas->dirtyBottom(page) - top,
                                  atlas->page(page).data() + static_cast<size_t>(top) * n);
        atlas->MarkUploaded(page);
    }
    return gl;
}

// Drops the GL textures whose Texture object no longer exists. The map holds weak pointers, so
// being cached does not keep a Texture alive.
void GlSceneRenderer::PurgeTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            gl_.DeleteTexture(it->second.gl);
            // erase returns the next entry, so the iterator advances just in the other branch.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Replaces the contents of the shared scratch buffers. Layers follow the order of the canvases,
// and a canvas that draws nothing still gets a layer, with no commands.
void GlSceneRenderer::BuildUi(const std::vector<Canvas*>& canvases, const glm::mat4* view) {
    uiVertices_.clear();
    uiIndices_.clear();
    uiCommands_.clear();
    uiLayers_.clear();
    std::vector<UIDrawCommand> commands;
    for (const Canvas* canvas : canvases) {
        commands.clear();
        canvas->CollectDrawCommands(commands);
        stats_.uiCommands += static_cast<int>(commands.size());
        UiLayer layer;
        layer.firstCommand = static_cast<uint32_t>(uiCommands_.size());
        if (view != nullptr) {
            // Depth along the camera's view axis, not straight-line distance: a canvas at
            // view-space (3, 0, 10) has distance 10. The absolute value makes it positive behind
            // the camera too.
            layer.distance = std::abs((*view * glm::vec4(canvas->transform().position(), 1)).z);
        }
        AppendUi(commands);
        layer.commandCount = static_cast<uint32_t>(uiCommands_.size()) - layer.firstCommand;
        uiLayers_.push_back(layer);
    }
}

// Adds one canvas's commands to the scratch buffers. Indices count from the start of the whole
// vertex buffer, so all canvases in it can be drawn from one upload.
void GlSceneRenderer::AppendUi(const std::vector<UIDrawCommand>& commands) {
    // Glyph atlases fill while commands are collected; textures are looked
    // up after, so this frame's new glyphs are uploaded before drawing.
    const size_t firstCommand = uiCommands_.size();
    for (const UIDrawCommand& c : commands) {
        if (c.vertices.empty()) {
            continue;
        }
        const UiMaterialLook look = c.graphic ? LookOf(*c.graphic) : UiMaterialLook{};
        uint32_t texture = 0;
        // The command's own texture comes first, then the font atlas, then the texture of the
        // graphic's material. With none of them the handle stays 0.
        const bool glyphs = !c.texture && c.fontTexture != 0;
        if (c.texture) {
            texture = TextureFor(c.texture);
        } else if (!glyphs && look.texture) {
            texture = TextureFor(look.texture);
        }
        const glm::vec4 tint(look.tint.r, look.tint.g, look.tint.b, look.tint.a);
        std::array<int, 4> clip{0, 0, 0, 0};
        if (c.clipped) {
            // Rounds outwards so that partly covered pixels stay visible: 10.3 to 20.2 becomes x
            // 10 and width 11. An inverted rectangle ends up with size 0, not a negative one.
            const int x0 = static_cast<int>(std::floor(c.clipRect.x));
            const int y0 = static_cast<int>(std::floor(c.clipRect.y));
            const int x1 = static_cast<int>(std::ceil(c.clipRect.xMax()));
            const int y1 = static_cast<int>(std::ceil(c.clipRect.yMax()));
            clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        // Whole triangles only: a stray vertex or two at the end is dropped.
        const size_t count = c.vertices.size() / 3 * 3;
        for (size_t begin = 0; begin < count;) {
            // Glyphs of one atlas page draw together; the page is carried in
            // the second texture coordinate.
            size_t end = count;
            if (glyphs) {
                const float page = c.vertices[begin].uv1.x;
                end = begin + 3;
                // Looks at the first vertex of each triangle, so a triangle is not split. Nine
                // vertices with pages 0, 0, 0, 0, 0, 0, 1, 1, 1 give a run of six and a run of
                // three.
                while (end < count && c.vertices[end].uv1.x == page) {
                    end += 3;
                }
                texture = AtlasTexture(c.fontTexture, static_cast<int>(page));
            }
            const auto first = static_cast<uint32_t>(uiIndices_.size());
            for (size_t i = begin; i < end; ++i) {
                const UIVertex& v = c.vertices[i];
                // Vertices are not shared between triangles, so each one gets its own index.
                uiIndices_.push_back(static_cast<uint32_t>(uiVertices_.size()));
                uiVertices_.push_back(
                    UiVertex{v.position, v.uv0,
                             glm::vec4(v.color.r, v.color.g, v.color.b, v.color.a) *
                                 (1.0f / 255.0f) * tint});
            }
            const auto n = static_cast<uint32_t>(end - begin);
            // Runs of one texture and clip merge into one draw, within a canvas.
            UiDrawCommand* last = uiCommands_.size() > firstCommand ? &uiCommands_.back() : nullptr;
            // Just the last command is considered, which keeps the painting order. Its indices end
            // where the new ones begin, so raising the count is enough to cover both. Clip
            // rectangles matter only when clipping is on.
            if (last && last->texture == texture && last->clip == c.clipped &&
                (!c.clipped || last->clipRect == clip) && last->additive == look.additive &&
                last->coverage == glyphs) {
                last->indexCount += n;
            } else {
                uiCommands_.push_back(
                    UiDrawCommand{texture, first, n, c.clipped, clip, look.additive, glyphs});
            }
            begin = end;
        }
    }
}

namespace {

// Lower depths come first, so higher ones draw over them. The sort is stable: cameras of equal
// depth keep the engine's order.
std::vector<Camera*> ActiveCameras(Engine& engine) {
    std::vector<Camera*> cameras;
    for (Camera* c : engine.cameras()) {
        if (c->isActiveAndEnabled()) {
            cameras.push_back(c);
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

SceneLighting LightingOf(Engine& engine) {
    SceneLighting lighting;
    const Color ambient = engine.renderSettings.ambientLight;
    const float ambientIntensity = engine.renderSettings.ambientIntensity;
    // Ambient intensity is multiplied in here, whereas a light's colour and intensity are passed
    // on separately.
    lighting.ambient = glm::vec3(ambient.r, ambient.g, ambient.b) * ambientIntensity;
    for (const Light* light : engine.lights()) {
        if (!light->isActiveAndEnabled()) {
            continue;
        }
        LightInfo info;
        // Whatever is neither directional nor point is treated as a spot light.
        info.type = light->type == Light::Type::Directional ? LightInfo::Type::Directional
                    : light->type == Light::Type::Point     ? LightInfo::Type::Point
                                                            : LightInfo::Type::Spot;
        info.position = light->transform().position();
        info.direction = light->transform().forward();
        info.color = glm::vec3(light->color.r, light->color.g, light->color.b);
        info.intensity = light->intensity;
        info.range = light->range;
        info.spotAngle = light->spotAngle;
        lighting.lights.push_back(info);
    }
    return lighting;
}

CameraSetup SetupOf(const Camera& camera) {
    CameraSetup setup;
    setup.viewport = PixelViewport(camera);
    // Colour is cleared for SolidColor alone, but depth for all flags except Nothing. Other modes
    // thus keep the picture of earlier cameras while their meshes are not hidden by its depth.
    setup.clearColor = camera.clearFlags == Camera::ClearFlags::SolidColor;
    setup.clearDepth = camera.clearFlags != Camera::ClearFlags::Nothing;
    setup.background = ToVec(camera.backgroundColor);
    // Comes after the viewport is set, because the projection takes its aspect from it.
    CameraMatrices(camera, setup.viewport, &setup.view, &setup.projection, &setup.position);
    return setup;
}

bool InMask(const Camera& camera, int layer) {
    // The range is tested before the shift, since shifting a 32-bit value by 32 or more, or by a
    // negative count, is undefined. Layer 5 tests bit value 32.
    return layer >= 0 && layer <= 31 && (camera.cullingMask & (1u << layer));
}

// Root canvases no active camera shows: drawn over everything.
std::vector<Canvas*> OverlayCanvases(const std::vector<Canvas*>& canvases) {
    std::vector<Canvas*> overlay;
    for (Canvas* canvas : canvases) {
        if (!canvas->isRootCanvas()) {
            continue;
        }
        // A camera-space canvas whose camera is unset or inactive falls back to the overlay. A
        // world-space canvas does not: without a camera that takes its layer it is simply not
        // drawn.
        const bool onCamera = canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay &&
                              canvas->worldCamera && canvas->worldCamera->isActiveAndEnabled();
        if (!onCamera && canvas->renderMode != Canvas::RenderMode::WorldSpace) {
            overlay.push_back(canvas);
        }
    }
    return overlay;
}

// Root canvases drawn among the camera's meshes.
std::vector<Canvas*> CanvasesOf(const Camera& camera, const std::vector<Canvas*>& canvases) {
    std::vector<Canvas*> shown;
    for (Canvas* canvas : canvases) {
        if (!canvas->isRootCanvas()) {
            continue;
        }
        // A camera-space canvas belongs to its one camera, while a world-space canvas shows in
        // every camera whose mask takes its layer.
        if ((canvas->renderMode == Canvas::RenderMode::ScreenSpaceCamera &&
             canvas->worldCamera == &camera) ||
            (canvas->renderMode == Canvas::RenderMode::WorldSpace &&
             InMask(camera, canvas->gameObject().layer()))) {
            shown.push_back(canvas);
        }
    }
    return shown;
}

}  // namespace

void GlSceneRenderer::SetRasterScale(const std::vector<Canvas*>& canvases) {
    // Text is rasterised for the largest canvas scale of the frame.
    float rasterScale = 0;
    for (const Canvas* canvas : canvases) {
        if (canvas->isRootCanvas()) {
            rasterScale = std::max(rasterScale, canvas->scaleFactor());
        }
    }
    // With no root canvas, or none with a positive scale, text is rasterised at scale 1.
    fonts_.SetRasterScale(rasterScale > 0 ? rasterScale : 1.0f);
}

// The list holds bare pointers to the renderers and is rebuilt for each frame, so it must not be
// read after the scene has changed.
void GlSceneRenderer::CollectSceneMeshes(Engine& engine, const std::vector<Camera*>& cameras) {
    // Walked and placed once for all cameras.
    uint32_t masks = 0;
    for (const Camera* camera : cameras) {
        // The union of the masks leaves out meshes no camera wants; CollectMeshes then tests each
        // camera's own mask.
        masks |= camera->cullingMask;
    }
    sceneMeshes_.clear();
    for (const Renderer* r : engine.renderers()) {
        const MeshRenderer* mesh = r->meshRenderer();
        if (!mesh || mesh->mesh == PrimitiveMesh::None || !mesh->isActiveAndEnabled()) {
            continue;
        }
        const int layer = mesh->gameObject().layer();
        if (layer >= 0 && layer <= 31 && (masks & (1u << layer))) {
            sceneMeshes_.push_back({mesh, layer, mesh->transform().localToWorldMatrix()});
        }
    }
}

void GlSceneRenderer::CollectMeshes(const Camera& camera, const CameraSetup& setup,
                                    std::vector<MeshDraw>& draws) {
    draws.clear();
    // Combined once per camera; multiplied by a model matrix it takes mesh corners straight to
    // clip space for the culling test.
    const glm::mat4 clipFromWorld = setup.projection * setup.view;
    for (const SceneMesh& m : sceneMeshes_) {
        if (!InMask(camera, m.layer)) {
            continue;
        }
        if (OutsideView(clipFromWorld * m.model)) {
            // Counted per camera, as the mesh total below is, so a mesh out of view of two cameras
            // adds two.
            ++stats_.culled;
            continue;
        }
        MeshDraw d;
        d.shape = ShapeOf(m.mesh->mesh);
        d.model = m.model;
        const Material* material = m.mesh->material();
        d.color = material ? ToVec(material->color()) : kNoMaterial;
        if (material) {
            // Decided by the start of the shader's name, case included: "Unlit/Color" skips
            // lighting, "unlit" does not.
            d.unlit = material->shader.starts_with("Unlit");
        }
        draws.push_back(d);
    }
    stats_.meshes += static_cast<int>(draws.size());
}

// setups[i] and cameraDraws_[i] both belong to cameras[i], and DrawCameras relies on that match.
bool GlSceneRenderer::PrepareCameras(Engine& engine, const std::vector<Camera*>& cameras,
                                     std::vector<CameraSetup>& setups) {
    // The meshes of every camera first: a frame without any needs no scene pass.
    if (cameraDraws_.size() < cameras.size()) {
        // Grows but does not shrink, so the inner lists keep their memory. Entries beyond the
        // current camera count may hold old draws, so loops must stop at the number of cameras.
        cameraDraws_.resize(cameras.size());
    }
    CollectSceneMeshes(engine, cameras);
    setups.clear();
    bool anyMesh = false;
    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        setups.push_back(SetupOf(*cameras[ci]));
        CollectMeshes(*cameras[ci], setups.back(), cameraDraws_[ci]);
        anyMesh = anyMesh || !cameraDraws_[ci].empty();
    }
    return anyMesh;
}

// Needs PrepareCameras to have run this frame with the same camera list.
void GlSceneRenderer::DrawCameras(const std::vector<Camera*>& cameras,
                                  const std::vector<CameraSetup>& setups,
                                  const SceneLighting& lighting,
                                  const std::vector<Canvas*>& canvases) {
    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        ++stats_.cameras;
        // Built and drawn camera by camera, as the next BuildUi overwrites the buffers and the
        // layer distances depend on this camera's view.
        BuildUi(CanvasesOf(*cameras[ci], canvases), &setups[ci].view);
        gl_.DrawScene(setups[ci], lighting, cameraDraws_[ci],
                      SceneUi{uiVertices_, uiIndices_, uiCommands_, uiLayers_});
    }
}

void GlSceneRenderer::DrawOverlay(const std::vector<Canvas*>& overlay, int width, int height) {
    // One unit is one pixel, with the origin at the lower left. The wide depth range keeps canvas
    // elements moved along z from being cut off.
    const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(width), 0.0f,
                                        static_cast<float>(height), -100000.0f, 100000.0f);
    BuildUi(overlay, nullptr);
    gl_.DrawUi(pixels, uiVertices_, uiIndices_, uiCommands_, {0, 0, width, height});
}

void GlSceneRenderer::Render(Engine& engine) {
    int width = 0;
    int height = 0;
    size_(&width, &height);
    stats_ = Stats{};
    // Every 120th frame clears out textures no longer owned, so the map is not walked each time.
    if (++frames_ % 120 == 0) {
        PurgeTextures();
    }
    const std::vector<Camera*> cameras = ActiveCameras(engine);
    const std::vector<Canvas*> canvases = Canvas::SortedCanvases();
    // Set before any canvas is collected, so that this frame's glyphs are made at the right size.
    SetRasterScale(canvases);
    const SceneLighting lighting = LightingOf(engine);
    std::vector<CameraSetup> setups;
    const bool anyMesh = PrepareCameras(engine, cameras, setups);

    gl_.SetColourFilter(engine.renderSettings.colourFilter);
    gl_.BeginFrame(width, height, anyMesh);
    DrawCameras(cameras, setups, lighting, canvases);
    if (cameras.empty()) {
        // Nothing clears the frame but the UI pass; give it a dark background.
        CameraSetup blank;
        blank.viewport = {0, 0, width, height};
        blank.background = {0.05f, 0.05f, 0.06f, 1};
        gl_.DrawScene(blank, lighting, {});
    }
    // Runs even without cameras, so overlay canvases still show then.
    DrawOverlay(OverlayCanvases(canvases), width, height);
    // A captured frame is read back after EndFrame, and lastFrame_ keeps its earlier picture while
    // capture is off.
    if (capture_) {
        gl_.DrawAfresh();
    }
    gl_.EndFrame();
    stats_.drawCalls = gl_.drawCalls();
    if (capture_) {
        lastFrame_ = gl_.ReadFrame();
    }
}

}  // namespace engine::sdl
