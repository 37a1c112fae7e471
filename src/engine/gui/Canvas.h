#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/gui/Graphic.h"
#include "engine/math/Math.h"

namespace engine {

class Camera;
class RectTransform;

// One graphic ready to draw: vertices in world space (for an overlay canvas,
// world space is screen pixels), colours with tint and alpha groups applied.
struct UIDrawCommand {
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    std::vector<UIVertex> vertices;
    std::shared_ptr<Texture> texture;  // null = white (text: see fontTexture)
    uint64_t fontTexture = 0;          // text glyphs, from IFontBackend::FontTexture
    bool clipped = false;              // inside a RectMask2D
    Rect clipRect;                     // screen pixels, when clipped
};

// The root of a UI tree. Its object's RectTransform is driven: sized to the
// screen (divided by the scale factor) and placed over the screen
// (ScreenSpaceOverlay: in pixel space; ScreenSpaceCamera: facing the camera
// at planeDistance, scaled to fill its view). Without a camera a
// ScreenSpaceCamera canvas behaves as an overlay. A WorldSpace canvas keeps
// the placement it is given. Graphics draw in hierarchy order (later on top).
class Canvas : public Behaviour {
  public:
    Canvas() { AddKinds(ComponentKind::kCanvas); }
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Camera* worldCamera = nullptr;
    float planeDistance = 100;
    // Higher draws later and is hit first.
    int sortingOrder = 0;

    // Set by a CanvasScaler (1 otherwise).
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float s);
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera whose screen this canvas is on (null for an overlay).
    const Camera* eventCamera() const;

    // Places the root rectangle for the current screen.
    void UpdateLayout();
    // Does it for every canvas of the current engine.
    static void ForceUpdateCanvases();

    // Graphics of this canvas in drawing order (active and enabled ones).
    std::vector<Graphic*> GetGraphics() const;
    // Appends this canvas's draw commands (skipping a fully transparent alpha
    // group and graphics outside their masks).
    void CollectDrawCommands(std::vector<UIDrawCommand>& out) const;

    // Canvases of the current engine in drawing order: camera canvases by
    // camera depth then distance (far first), then overlays; each by
    // sortingOrder.
    static std::vector<Canvas*> SortedCanvases();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // The rectangle as it was before this canvas drove it as a root, given
    // back when the canvas becomes nested (a screen made at the top level and
    // then moved under another canvas lays out like any other element).
    struct OwnRect {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Vector3 localScale;
        Quaternion localRotation;
    };
    void ReleaseDrivenRect();

    float scaleFactor_ = 1;
    std::optional<OwnRect> ownRect_;

  private:
    void Listed(bool listed) override;
    bool needsRectTransform() const override { return true; }
};

}  // namespace engine
