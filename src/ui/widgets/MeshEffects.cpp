/*
 * Rewrites a graphic's vertex list in place to tint, remap, outline, move or recolour it. Each
 * ModifyMesh leaves the stream as it is while its component is inactive or disabled, and each
 * AddMeshKey feeds the settings that shape the result into a key. The gradient and texture effects
 * make two passes, one to find the bounds and one to place each vertex within them. The two text
 * effects instead count through the stream in groups of six vertices, so they rely on the
 * character quads being contiguous and starting at index 0.
 */
#include "ui/widgets/MeshEffects.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Kesto::UI {

using engine::Color;
using engine::UIVertex;
using engine::Vector2;
using engine::Vector3;
namespace Math = engine::Math;

namespace {

// Where v lies between lo and hi; 0 when they coincide.
float Fraction(float v, float lo, float hi) {
    // The test also keeps a flat range from dividing by zero: such vertices all get the lo end.
    return hi > lo ? (v - lo) / (hi - lo) : 0;
}

}  // namespace

void VerticesColor::ModifyMesh(std::vector<UIVertex>& stream) {
    if (!isActiveAndEnabled()) {
        return;
    }
    // The origin always lies inside the bounds.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Because the bounds start at 0, an element lying wholly to one side of its origin shows only
    // part of the gradient: with x from 10 to 30, the left edge gets fraction 10/30, not 0.
    for (const UIVertex& v : stream) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    for (UIVertex& v : stream) {
        const Color vertical =
            Math::Lerp(colorBottom, colorTop, Fraction(v.position.y, minY, maxY));
        const Color horizontal =
            Math::Lerp(colorLeft, colorRight, Fraction(v.position.x, minX, maxX));
        v.color = Math::ToColor32(
            Math::MulColor(Math::MulColor(Math::ToColor(v.color), vertical), horizontal));
    }
}

void VerticesColor::Refresh() {
    if (engine::Graphic* g = graphic()) {
        g->SetVerticesDirty();
    }
}

void TextureUvOverride::ModifyMesh(std::vector<UIVertex>& stream) {
    if (!isActiveAndEnabled()) {
        return;
    }
    // Starting inverted lets the first vertex with coordinates in 0..1 set both ends. With u from
    // 0.25 to 0.75, u0 = 0 and u1 = 0.5, a vertex at 0.5 has fraction 0.5 and ends at 0.25.
    float minU = 1, minV = 1, maxU = 0, maxV = 0;
    for (const UIVertex& v : stream) {
        minU = std::min(minU, v.uv0.x);
        maxU = std::max(maxU, v.uv0.x);
        minV = std::min(minV, v.uv0.y);
        maxV = std::max(maxV, v.uv0.y);
    }
    for (UIVertex& v : stream) {
        v.uv0 = {u0 + (u1 - u0) * Fraction(v.uv0.x, minU, maxU),
                 v0 + (v1 - v0) * Fraction(v.uv0.y, minV, maxV)};
    }
}

void OutlineX::ModifyMesh(std::vector<UIVertex>& stream) {
    if (!isActiveAndEnabled() || count <= 0) {
        return;
    }
    const engine::Color32 shadow = Math::ToColor32(effectColor);
    size_t start = 0;
    size_t end = stream.size();
    for (int i = 0; i < count; ++i) {
        // The division is in whole degrees, so 7 copies step 0, 51, 102 and so on. Angle 0 points
        // up and grows clockwise, since x takes the sine.
        const float angle =
            (firstDeg + static_cast<float>(360 * i / count)) * engine::Math::kDeg2Rad;
        const float dx = effectDistance.x + center.x + std::sin(angle) * offset;
        const float dy = effectDistance.y + center.y + std::cos(angle) * offset;
        // Each later pass works on just the vertices the previous call appended, so earlier copies
        // are not copied again.
        if (i > 0) {
            start = end;
            end = stream.size();
        }
        ApplyShadow(stream, shadow, start, end, dx, dy);
    }
}

void TextVertexDecoration::ModifyMesh(std::vector<UIVertex>& stream) {
    if (!isActiveAndEnabled()) {
        return;
    }
    auto pick = [](const std::vector<Vector3>& values, size_t c, Vector3 def) {
        return values.empty() ? def : values[c % values.size()];
    };
    // A trailing group of fewer than six vertices stays unchanged.
    for (size_t first = 0, c = 0; first + VERTLEN <= stream.size(); first += VERTLEN, ++c) {
        const Vector3 offset = pick(offsets, c, Vector3(0));
        const engine::Quaternion rotation =
            rotates.empty() ? Math::Identity() : Math::Euler(pick(rotates, c, Vector3(0)));
        const Vector3 scale = pick(scales, c, Vector3(1));
        // Applied right to left: scale, rotate, then move, so the offset is neither scaled nor
        // turned.
        const engine::Matrix4x4 m = glm::translate(engine::Matrix4x4(1), offset) *
                                    glm::mat4_cast(rotation) *
                                    glm::scale(engine::Matrix4x4(1), scale);
        Vector3 centre(0);
        for (int k = 0; k < VERTLEN; ++k) {
            centre += stream[first + k].position;
        }
        centre /= static_cast<float>(VERTLEN);
        for (int k = 0; k < VERTLEN; ++k) {
            Vector3& p = stream[first + k].position;
            p = centre + Vector3(m * engine::Vector4(p - centre, 1));
        }
    }
}

void TextVertexGradation::ModifyMesh(std::vector<UIVertex>& stream) {
    const int d = static_cast<int>(direction);
    // The range check guards the gradBit index against a direction outside the enumeration.
    if (!isActiveAndEnabled() || d < 0 || d >= static_cast<int>(gradBit.size())) {
        return;
    }
    const int bits = gradBit[static_cast<size_t>(d)];
    const engine::Color32 c = Math::ToColor32(color);
    for (size_t i = 0; i < stream.size(); ++i) {
        const int k = static_cast<int>(i % VERTLEN);
        // Corner 0 is the highest bit: 49 is 110001, which picks corners 0, 1 and 5, the upper
        // side. The colour is replaced, alpha included.
        if ((bits >> (5 - k)) & 1) {
            stream[i].color = c;
        }
    }
}

bool VerticesColor::AddMeshKey(engine::Graphic::MeshKey& key) const {
    key.Add(colorTop);
    key.Add(colorBottom);
    key.Add(colorLeft);
    key.Add(colorRight);
    return true;
}

bool TextureUvOverride::AddMeshKey(engine::Graphic::MeshKey& key) const {
    key.Add(u0);
    key.Add(v0);
    key.Add(u1);
    key.Add(v1);
    return true;
}

bool OutlineX::AddMeshKey(engine::Graphic::MeshKey& key) const {
    key.Add(effectColor);
    key.Add(effectDistance);
    key.Add(useGraphicAlpha);
    key.Add(count);
    key.Add(firstDeg);
    key.Add(offset);
    key.Add(center);
    return true;
}

bool TextVertexDecoration::AddMeshKey(engine::Graphic::MeshKey& key) const {
    for (const auto* list : {&offsets, &rotates, &scales}) {
        // The length goes in first, so the same vector in offsets or in rotates gives different
        // key input.
        key.Add(list->size());
        for (const engine::Vector3& v : *list) {
            key.Add(v);
        }
    }
    return true;
}

bool TextVertexGradation::AddMeshKey(engine::Graphic::MeshKey& key) const {
    key.Add(color);
    key.Add(direction);
    return true;
}

}  // namespace Kesto::UI
