#include "engine/sdl/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>

namespace engine::sdl {
namespace {

struct ShapeCase {
    std::string name;
    std::function<MeshData()> make;
    glm::vec3 min;
    glm::vec3 max;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class PrimitiveMeshTest : public testing::TestWithParam<ShapeCase> {};

// Bounds are the sizes scene authors rely on; the winding check catches faces
// that would be culled away (clockwise from the front in a left-handed world
// means cross(b - a, c - a) points along the outward normal).
TEST_P(PrimitiveMeshTest, HasDocumentedSizeUnitNormalsAndOutwardClockwiseFaces) {
    const ShapeCase& shape = GetParam();
    const MeshData mesh = shape.make();
    ASSERT_FALSE(mesh.vertices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], shape.min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], shape.max[axis], 1e-4f) << "axis " << axis;
    }

    size_t faces = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        ASSERT_LT(mesh.indices[i], mesh.vertices.size());
        ASSERT_LT(mesh.indices[i + 1], mesh.vertices.size());
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(cross), 1e-7f) << "degenerate triangle " << i / 3;
        const glm::vec3 averageNormal = a.normal + b.normal + c.normal;
        EXPECT_GT(glm::dot(cross, averageNormal), 0.0f) << "triangle " << i / 3 << " faces inward";
        ++faces;
    }
    EXPECT_GT(faces, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMeshTest,
    testing::Values(
        ShapeCase{"Box", [] { return MakeBoxMesh(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        ShapeCase{"Cylinder",
                  [] { return MakeCylinderMesh(); },
                  {-0.5f, -0.5f, -0.5f},
                  {0.5f, 0.5f, 0.5f}},
        ShapeCase{"CoarseCylinder",
                  [] { return MakeCylinderMesh(6); },
                  {-0.5f, -0.5f, -0.4330127f},
                  {0.5f, 0.5f, 0.4330127f}},
        ShapeCase{
            "Sphere", [] { return MakeSphereMesh(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        ShapeCase{"Plane", [] { return MakePlaneMesh(); }, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        ShapeCase{"Quad", [] { return MakeQuadMesh(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(PrimitiveMeshFacing, QuadAndPlaneFaceTheirViewers) {
    // A quad is seen by a camera looking along +Z, a plane from above.
    EXPECT_EQ(MakeQuadMesh().vertices[0].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(MakePlaneMesh().vertices[0].normal, glm::vec3(0, 1, 0));
}

}  // namespace
}  // namespace engine::sdl
