#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/resources/Resources.h"

// Rendering as data: what a backend draws. Nothing here touches a GPU.
namespace engine {

class Transform;

// An image. `file` is set for an image file; otherwise `description` holds
// what the backend should draw (e.g. {"shape": "circle"}).
class Texture : public Asset {
  public:
    // Images larger than this are refused before they are decoded: their
    // size comes from the file, and 16000 x 16000 pixels would take 1 GB.
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;
    // Why an image of w x h pixels cannot be a texture; empty when it can.
    static std::string SizeProblem(int64_t w, int64_t h);
    int width = 0;
    int height = 0;
    std::filesystem::path file;
    Kesto::Util::JsonNode description;
    // Free for the backend to cache its own handle.
    mutable uint64_t backendHandle = 0;
};

// A rectangle of a texture drawn as a UI image. `rect` is in texture pixels
// from the lower left; `border` (left, bottom, right, top) in pixels is kept
// unscaled by sliced images.
class Sprite : public Asset {
  public:
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector4 border{0, 0, 0, 0};
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    // Texture coordinates of `rect` (0..1); the whole texture when it has no size.
    Rect uvRect() const;
};

// Surface description: a shader name and named colour properties; `color`
// is the property "_Color".
class Material : public Asset {
  public:
    Material() = default;
    explicit Material(std::string name, Color color = {1, 1, 1, 1});
    // A private copy (same name, shader, colours and texture).
    std::shared_ptr<Material> Clone() const;

    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    // White for a property it does not have.
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& c);
    bool HasProperty(const std::string& property) const;
    const std::map<std::string, Color>& colors() const { return colors_; }

    std::string shader = "Standard";
    std::shared_ptr<Texture> mainTexture;

  private:
    std::map<std::string, Color> colors_{{"_Color", Color{1, 1, 1, 1}}};
};

// The built-in meshes, all centred on the object's origin:
//   Box       1 x 1 x 1
//   Cylinder  diameter 1, height 1, axis along Y
//   Sphere    diameter 1
//   Plane     1 x 1 in XZ, facing +Y
//   Quad      1 x 1 in XY, facing -Z (towards a camera that looks along +Z)
enum class PrimitiveMesh { None, Box, Cylinder, Sphere, Plane, Quad };

// Base of things that draw in 3D. Material slots are shared materials: to
// change one object only, Clone the material first.
class Renderer : public Behaviour {
  public:
    std::vector<std::shared_ptr<Material>> materials;
    // The first slot, or null.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
    // Itself when it draws a primitive mesh (cheaper than a cast each frame).
    virtual const class MeshRenderer* meshRenderer() const { return nullptr; }

  private:
    void Listed(bool listed) override;
};

class MeshRenderer : public Renderer {
  public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    const MeshRenderer* meshRenderer() const override { return this; }
};

class Light : public Behaviour {
  public:
    enum class Type { Directional, Point, Spot };
    Type type = Type::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone angle, degrees

  private:
    void Listed(bool listed) override;
};

// A perspective (or orthographic) camera looking along its object's +Z.
// Screen coordinates are pixels from the lower left of the screen.
class Camera : public Behaviour {
  public:
    enum class ClearFlags { SolidColor, Depth, Nothing };

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    // Normalised viewport (0..1 of the screen).
    Rect rect{0, 0, 1, 1};
    // Layers drawn (bit n = layer n).
    uint32_t cullingMask = 0xffffffffu;
    // Drawing order: lower depth first.
    float depth = 0;

    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();
    static std::vector<Camera*> allCameras();

    Rect pixelRect() const;
    float aspect() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;

    // x, y in pixels; z = distance in front of the camera along its forward
    // axis (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // x, y normalised to the viewport; z as WorldToScreenPoint.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // z = distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(const Vector2& screen) const;

  private:
    void Listed(bool listed) override;
};

}  // namespace engine
