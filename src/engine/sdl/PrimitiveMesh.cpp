#include "engine/sdl/PrimitiveMesh.h"

#include <cmath>
#include <numbers>

namespace engine::sdl {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Appends a quad whose corners a, b, c, d run clockwise seen from the front.
void AddQuad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({a, normal, {0, 0}});
    mesh.vertices.push_back({b, normal, {0, 1}});
    mesh.vertices.push_back({c, normal, {1, 1}});
    mesh.vertices.push_back({d, normal, {1, 0}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mesh.indices.push_back(base + i);
    }
}

}  // namespace

MeshData MakeBoxMesh() {
    MeshData mesh;
    const float h = 0.5f;
    // Each face: corners bottom-left, top-left, top-right, bottom-right as
    // seen from outside, which is clockwise from the front.
    AddQuad(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});  // front (-Z)
    AddQuad(mesh, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});       // back (+Z)
    AddQuad(mesh, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});  // left
    AddQuad(mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});       // right
    AddQuad(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
    AddQuad(mesh, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});  // bottom
    return mesh;
}

MeshData MakeCylinderMesh(int segments) {
    MeshData mesh;
    const float r = 0.5f;
    const float h = 0.5f;
    // Side: smooth normals; the seam vertex repeats so UVs wrap once.
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float a = t * 2.0f * kPi;
        const glm::vec3 n{std::cos(a), 0.0f, std::sin(a)};
        mesh.vertices.push_back({{n.x * r, -h, n.z * r}, n, {t, 0}});
        mesh.vertices.push_back({{n.x * r, h, n.z * r}, n, {t, 1}});
    }
    for (int i = 0; i < segments; ++i) {
        const auto b0 = static_cast<uint32_t>(2 * i);
        const auto t0 = b0 + 1;
        const auto b1 = b0 + 2;
        const auto t1 = b0 + 3;
        // Seen from outside, the angle grows to the right.
        for (uint32_t v : {b0, t0, t1, b0, t1, b1}) {
            mesh.indices.push_back(v);
        }
    }
    // Caps: a centre vertex and a ring each, flat normals.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const glm::vec3 n{0.0f, cap == 0 ? 1.0f : -1.0f, 0.0f};
        const auto centre = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int i = 0; i <= segments; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(segments) * 2.0f * kPi;
            const float c = std::cos(a);
            const float s = std::sin(a);
            mesh.vertices.push_back({{c * r, y, s * r}, n, {0.5f + c * 0.5f, 0.5f + s * 0.5f}});
        }
        for (int i = 0; i < segments; ++i) {
            const auto v0 = centre + 1 + static_cast<uint32_t>(i);
            if (cap == 0) {
                // Seen from above the ring runs anticlockwise, so reverse it.
                mesh.indices.insert(mesh.indices.end(), {centre, v0 + 1, v0});
            } else {
                mesh.indices.insert(mesh.indices.end(), {centre, v0, v0 + 1});
            }
        }
    }
    return mesh;
}

MeshData MakeSphereMesh(int segments, int rings) {
    MeshData mesh;
    const float r = 0.5f;
    for (int ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / static_cast<float>(rings);
        const float polar = v * kPi;  // 0 at the top (+Y)
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float a = u * 2.0f * kPi;
            const glm::vec3 n{std::sin(polar) * std::cos(a), std::cos(polar),
                              std::sin(polar) * std::sin(a)};
            mesh.vertices.push_back({n * r, n, {u, 1.0f - v}});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < segments; ++i) {
            const uint32_t top0 = static_cast<uint32_t>(ring) * stride + static_cast<uint32_t>(i);
            const uint32_t top1 = top0 + 1;
            const uint32_t bot0 = top0 + stride;
            const uint32_t bot1 = bot0 + 1;
            // As on the cylinder side; the pole rows have one triangle each.
            if (ring != 0) {
                mesh.indices.insert(mesh.indices.end(), {bot0, top0, top1});
            }
            if (ring != rings - 1) {
                mesh.indices.insert(mesh.indices.end(), {bot0, top1, bot1});
            }
        }
    }
    return mesh;
}

MeshData MakePlaneMesh(int cells) {
    MeshData mesh;
    const float half = 0.5f;
    const glm::vec3 n{0, 1, 0};
    const auto stride = static_cast<uint32_t>(cells + 1);
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cells);
            const float v = static_cast<float>(j) / static_cast<float>(cells);
            mesh.vertices.push_back({{-half + u * 2 * half, 0, -half + v * 2 * half}, n, {u, v}});
        }
    }
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const uint32_t a = static_cast<uint32_t>(j) * stride + static_cast<uint32_t>(i);
            const uint32_t b = a + stride;  // further along +Z
            // Seen from above with +Z up the screen: a (near-left), b
            // (far-left), b+1 (far-right) runs clockwise.
            mesh.indices.insert(mesh.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    return mesh;
}

MeshData MakeQuadMesh() {
    MeshData mesh;
    const float h = 0.5f;
    AddQuad(mesh, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
    return mesh;
}

}  // namespace engine::sdl
