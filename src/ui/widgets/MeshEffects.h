#pragma once

#include <array>
#include <vector>

#include "engine/All.h"

// Mesh effects: each edits the triangle stream of the graphic on its object
// before it is drawn.
namespace Kesto::UI {

// A four-sided colour gradient over the whole element, multiplied into the
// vertex colours.
class VerticesColor : public engine::BaseMeshEffect {
  public:
    engine::Color colorTop{1, 1, 1, 1};
    engine::Color colorBottom{1, 1, 1, 1};
    engine::Color colorLeft{1, 1, 1, 1};
    engine::Color colorRight{1, 1, 1, 1};

    void ModifyMesh(std::vector<engine::UIVertex>& stream) override;
    bool AddMeshKey(engine::Graphic::MeshKey& key) const override;
    // Asks the graphic to rebuild, so changed colours show.
    void Refresh();
};

// Maps the element's texture coordinates into the rectangle (u0, v0) to
// (u1, v1) of the texture.
class TextureUvOverride : public engine::BaseMeshEffect {
  public:
    float u0 = 0;
    float v0 = 0;
    float u1 = 0;
    float v1 = 0;

    void ModifyMesh(std::vector<engine::UIVertex>& stream) override;
    bool AddMeshKey(engine::Graphic::MeshKey& key) const override;
};

// `count` shadow copies placed on a circle of radius `offset` around
// `center`, first at `firstDeg`: an outline. The copies lie under the
// unmoved mesh.
class OutlineX : public engine::Shadow {
  public:
    int count = 0;
    float firstDeg = 0;
    float offset = 0;
    engine::Vector2 center{0, 0};

    void ModifyMesh(std::vector<engine::UIVertex>& stream) override;
    bool AddMeshKey(engine::Graphic::MeshKey& key) const override;
};

// Offset, rotation and scale per character (six vertices each); the arrays
// repeat over the characters.
class TextVertexDecoration : public engine::BaseMeshEffect {
  public:
    static constexpr int VERTLEN = 6;

    std::vector<engine::Vector3> offsets;
    std::vector<engine::Vector3> rotates;  // Euler degrees
    std::vector<engine::Vector3> scales;

    void ModifyMesh(std::vector<engine::UIVertex>& stream) override;
    bool AddMeshKey(engine::Graphic::MeshKey& key) const override;
};

// Colours one side of every character, so each fades from `color` there to
// its own colour on the other side.
class TextVertexGradation : public engine::BaseMeshEffect {
  public:
    enum class Direction { UpToBottom = 0, BottomToUp = 1, LeftToRight = 2, RightToLeft = 3 };
    static constexpr int VERTLEN = 6;
    // Six-bit masks over the corners of a character quad (upper left, upper
    // right, lower right, lower right, lower left, upper left), first corner
    // in the highest bit.
    static constexpr std::array<int, 4> gradBit = {49, 14, 35, 28};

    engine::Color color{1, 1, 1, 1};
    Direction direction = Direction::UpToBottom;

    void ModifyMesh(std::vector<engine::UIVertex>& stream) override;
    bool AddMeshKey(engine::Graphic::MeshKey& key) const override;
};

}  // namespace Kesto::UI
