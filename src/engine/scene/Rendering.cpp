/*
 * Checks texture sizes, maps sprites to UVs, stores material colours and converts points between
 * world, viewport and screen space. The camera conversions share one chain: pixelRect gives the
 * aspect, the aspect gives the half view size, and the viewport functions use that size to scale
 * camera-space coordinates. The screen functions only add the pixelRect mapping on top, so a
 * change to pixelRect affects projection and picking alike.
 */
#include "engine/scene/Rendering.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

// Returns a message to show, or an empty string when the size is acceptable.
std::string Texture::SizeProblem(int64_t w, int64_t h) {
    if (w <= 0 || h <= 0) {
        return "an image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is empty";
    }
    // The side checks come first, so w * h is only computed once both sides are within kMaxSide.
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) {
        return "an image of " + std::to_string(w) + "x" + std::to_string(h) +
               " pixels is larger than a texture may be (at most " + std::to_string(kMaxSide) +
               " pixels a side and " + std::to_string(kMaxPixels) + " pixels)";
    }
    return "";
}

// Falls back to the whole texture when either size is missing or empty, which also avoids dividing
// by zero. A 16x16 rect at (32, 0) in a 64x64 texture gives (0.5, 0, 0.25, 0.25).
Rect Sprite::uvRect() const {
    if (!texture || texture->width <= 0 || texture->height <= 0 || rect.width <= 0 ||
        rect.height <= 0) {
        return Rect{0, 0, 1, 1};
    }
    float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    return Rect{rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

Material::Material(std::string name, Color color) {
    SetName(std::move(name));
    colors_["_Color"] = color;
}

// The colour table is copied, so SetColor on the clone leaves this material unchanged.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>();
    m->SetName(name());
    m->shader = shader;
    m->mainTexture = mainTexture;
    m->colors_ = colors_;
    return m;
}

// An unset property reads as white and is not added, so HasProperty stays false for it.
Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{1, 1, 1, 1} : it->second;
}

void Material::SetColor(const std::string& property, const Color& c) {
    colors_[property] = c;
}

bool Material::HasProperty(const std::string& property) const {
    return colors_.count(property) > 0;
}

// ---- camera ----

Camera* Camera::main() {
    Engine* eng = Engine::currentOrNull();
    if (eng == nullptr) {
        return nullptr;
    }
    for (Camera* c : eng->cameras()) {
        if (c->gameObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    // Sorts a copy, leaving the engine's own order alone; cameras of equal depth keep that order.
    std::vector<Camera*> list = Engine::current().cameras();
    std::stable_sort(list.begin(), list.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return list;
}

Rect Camera::pixelRect() const {
    ScreenInfo s = gameObject().engine().backend().display->screen();
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // Clamps the edges, not the width, so a rect partly off screen is cut: x -0.25 with width 0.5
    // on an 800 pixel screen covers 0 to 200.
    float x0 = Math::Clamp01(rect.x), y0 = Math::Clamp01(rect.y);
    float x1 = Math::Clamp01(rect.x + rect.width), y1 = Math::Clamp01(rect.y + rect.height);
    return Rect{x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the view height: size 5 at aspect 2 shows 20 by 10 units.
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH(fieldOfView * Math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

// Built from position and rotation only, so the object's scale does not distort the view.
Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Matrix4x4 camToWorld =
        glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(camToWorld);
}

namespace {
// Half the view size at distance 1 (perspective) or in total (orthographic).
Vector2 HalfExtent(const Camera& c) {
    float a = c.aspect();
    if (c.orthographic) {
        return {c.orthographicSize * a, c.orthographicSize};
    }
    float t = std::tan(c.fieldOfView * Math::kDeg2Rad * 0.5f);
    return {t * a, t};
}
}  // namespace

// The returned z is the distance along the camera's forward axis, not a projected depth; it is
// negative behind the camera.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 v = Vector3(worldToCameraMatrix() * Vector4(world, 1));
    Vector2 h = HalfExtent(*this);
    float z = v.z;
    Vector2 ndc;
    if (orthographic) {
        ndc = {v.x / h.x, v.y / h.y};
    } else {
        // Keeps z away from zero before the division while preserving its sign.
        float zz = std::fabs(z) < 1e-7f ? (z < 0 ? -1e-7f : 1e-7f) : z;
        ndc = {v.x / (zz * h.x), v.y / (zz * h.y)};
    }
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 vp = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

// Undoes WorldToViewportPoint. In perspective the offset grows with z: with a 90 degree field of
// view and aspect 1, (1, 0.5, 10) becomes (10, 0, 10) in camera space, and z = 0 gives the camera
// position whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    Vector2 h = HalfExtent(*this);
    float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, z = viewport.z;
    Vector3 local =
        orthographic ? Vector3(nx * h.x, ny * h.y, z) : Vector3(nx * h.x * z, ny * h.y * z, z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0;
    float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

// The ray starts on the near plane, so hit distances are measured from there and not from the
// camera. Orthographic rays are all parallel to forward; perspective rays fan out from the camera
// position.
Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) {
        return Ray(nearPoint, transform().forward());
    }
    return Ray(nearPoint, nearPoint - transform().position());
}

void Renderer::Listed(bool listed) {
    Engine::List(engine().renderers_, this, listed);
}

void Light::Listed(bool listed) {
    Engine::List(engine().lights_, this, listed);
}

void Camera::Listed(bool listed) {
    Engine::List(engine().cameras_, this, listed);
}

}  // namespace engine
