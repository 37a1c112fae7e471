#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/platform/Backend.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Rendering.h"

// UI graphics: drawable elements of a canvas. Their fields are plain data
// that anyone may write; the drawn mesh is kept and rebuilt when a key made
// of everything it depends on (fields, rectangle, glyph atlas, mesh effects
// and their fields) differs from the last one, or when SetVerticesDirty was
// called since.
namespace engine {

class BaseMeshEffect;
class Camera;
class Canvas;
class RectTransform;

// One vertex of a UI mesh, in the graphic's local space.
struct UIVertex {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color;
    Vector2 uv0{0, 0};
    Vector2 uv1{0, 0};
};

// A drawable UI element with a colour. Its mesh is a stream of triangles
// (three vertices each; a quad is six: upper left, upper right, lower right,
// lower right, lower left, upper left). The stream made by OnPopulateMesh is
// handed to every active and enabled mesh effect on the same object, in
// component order, before it is drawn.
class Graphic : public Behaviour {
  public:
    Graphic() { AddKinds(ComponentKind::kGraphic); }
    Color color{1, 1, 1, 1};
    // Whether pointer hit tests see it.
    bool raycastTarget = true;
    // Optional; the UI default material when null.
    std::shared_ptr<Material> material;

    RectTransform* rectTransform() const;
    // The canvas it is drawn on (nearest above), or null.
    Canvas* canvas() const;
    // The texture the mesh samples (null = plain white).
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    // The backend texture of the glyphs it draws with (text); 0 for none.
    virtual uint64_t glyphTexture(IFontBackend& /*fonts*/) const { return 0; }

    // The final mesh: populated, then passed through the mesh effects.
    void BuildMesh(std::vector<UIVertex>& stream) const;
    // The same mesh, kept from the last call while nothing it depends on
    // changed.
    const std::vector<UIVertex>& Mesh() const;
    // Asks for a rebuild at the next use.
    void SetVerticesDirty() { ++dirtyCount_; }
    void SetAllDirty() { ++dirtyCount_; }
    int dirtyCount() const { return dirtyCount_; }
    // How often Mesh() built the mesh afresh.
    int meshBuilds() const { return meshBuilds_; }

    // Whether a screen point lies on the element (its rectangle, and inside
    // every RectMask2D above it).
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // Multiplies the drawn colour without changing `color` (buttons tint
    // their target graphic through it).
    Color tint{1, 1, 1, 1};

    // Adds a quad of the local rectangle r with texture rectangle uv.
    static void AddQuad(std::vector<UIVertex>& stream, const Rect& r, const Rect& uv, Color32 c);

    // Bytes that say what a mesh was built from.
    class MeshKey {
      public:
        template <class T>
        void Add(const T& value) {
            static_assert(std::is_trivially_copyable_v<T>);
            const auto* p = reinterpret_cast<const char*>(&value);
            bytes_.append(p, sizeof(T));
        }
        void Add(const std::string& text) {
            Add(text.size());
            bytes_.append(text);
        }
        void Clear() { bytes_.clear(); }
        bool operator==(const MeshKey& other) const = default;

      private:
        std::string bytes_;
    };

  protected:
    // Default: one quad over the rectangle, in `color`.
    virtual void OnPopulateMesh(std::vector<UIVertex>& stream) const;
    // Adds what OnPopulateMesh reads to the key; false when the mesh must be
    // built every time. Each class answers true only for itself, so a
    // subclass that populates its mesh from fields of its own is rebuilt every
    // time until it says what it reads.
    virtual bool AddMeshKey(MeshKey& key) const;
    // What every graphic's mesh reads: colour, rectangle, material.
    void AddGraphicKey(MeshKey& key) const;

  private:
    int dirtyCount_ = 0;
    mutable int meshBuilds_ = 0;
    mutable bool meshKept_ = false;
    mutable MeshKey meshKey_;
    mutable MeshKey nextKey_;
    mutable std::vector<UIVertex> mesh_;
    mutable std::vector<BaseMeshEffect*> effects_;
    mutable uint32_t effectsVersion_ = 0;
    mutable bool effectsKnown_ = false;
    const std::vector<BaseMeshEffect*>& Effects() const;

  protected:
    bool needsRectTransform() const override { return true; }
};

// A component that edits the mesh of the graphic on its object.
class BaseMeshEffect : public Behaviour {
  public:
    virtual void ModifyMesh(std::vector<UIVertex>& stream) = 0;
    Graphic* graphic() const;
    // Adds the fields ModifyMesh reads to the graphic's mesh key; false when
    // the mesh must be built every time while this effect is on.
    virtual bool AddMeshKey(Graphic::MeshKey& key) const {
        (void)key;
        return false;
    }
};

// Draws a shadow copy of the mesh under it.
class Shadow : public BaseMeshEffect {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;

    void ModifyMesh(std::vector<UIVertex>& stream) override;
    bool AddMeshKey(Graphic::MeshKey& key) const override;
    // For each vertex k in [start, end): appends a copy of it to the end of
    // the stream, then moves vertex k by (x, y) and gives it `color` (its
    // alpha multiplied by the vertex's alpha / 255 with useGraphicAlpha).
    void ApplyShadow(std::vector<UIVertex>& stream, Color32 color, size_t start, size_t end,
                     float x, float y) const;
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins: Horizontal Left = 0, Right = 1; Vertical Bottom = 0,
    // Top = 1; Radial90 BottomLeft = 0, TopLeft, TopRight, BottomRight;
    // Radial180 Bottom = 0, Left, Top, Right; Radial360 Bottom = 0, Right,
    // Top, Left.

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1
    bool fillClockwise = true;
    bool preserveAspect = false;

    std::shared_ptr<Texture> mainTexture() const override;
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

  protected:
    void OnPopulateMesh(std::vector<UIVertex>& stream) const override;
    bool AddMeshKey(MeshKey& key) const override;

  private:
    Rect AspectFitted(Rect r, Vector2 pivot) const;
    bool Bordered() const;
    void AddFilled(std::vector<UIVertex>& stream, const Rect& r, const Rect& uv, Color32 col) const;
    void AddLinearFill(std::vector<UIVertex>& stream, const Rect& r, const Rect& uv, Color32 col,
                       float fill) const;
    void AddRadialFill(std::vector<UIVertex>& stream, const Rect& r, const Rect& uv, Color32 col,
                       float fill) const;
};

class RawImage : public Graphic {
  public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    std::shared_ptr<Texture> mainTexture() const override { return texture; }

  protected:
    void OnPopulateMesh(std::vector<UIVertex>& stream) const override;
    bool AddMeshKey(MeshKey& key) const override;
};

}  // namespace engine
