#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::sdl {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Triangles wind clockwise seen from the front, the usual convention of a
// left-handed world (+X right, +Y up, +Z forward).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// The built-in shapes, all centred on the origin and one unit across: a cube;
// a cylinder of diameter 1 and height 1 along Y; a sphere of diameter 1; a
// plane on XZ facing +Y; a quad on XY facing -Z (towards a camera that looks
// along +Z). Light is worked out for each pixel, so the plane needs no cells
// of its own; more of them only add triangles for a software renderer.
MeshData MakeBoxMesh();
MeshData MakeCylinderMesh(int segments = 32);
MeshData MakeSphereMesh(int segments = 32, int rings = 20);
MeshData MakePlaneMesh(int cells = 1);
MeshData MakeQuadMesh();

}  // namespace engine::sdl
