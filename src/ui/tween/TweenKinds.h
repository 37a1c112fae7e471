#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectTransform.h"
#include "engine/math/Math.h"
#include "engine/scene/Rendering.h"
#include "ui/tween/Tween.h"

// The tween kinds. Plain kinds hold both ends and mix them without clamping
// (back easings overshoot); rotations and colour lerps of the platform clamp.
// To-kinds hold only the end: they read their start from the object when
// captured and again whenever a run starts (par exactly 0), so a run always
// begins where the object is.
namespace Kesto::UI {

#define KESTO_TWEEN_KIND(Name)                           \
  public:                                                \
    static constexpr std::string_view kTypeName = #Name; \
    std::string_view typeName() const override {         \
        return kTypeName;                                \
    }

// Alpha of the object's alpha group, or else of its graphic.
struct TweenAlphaTarget {
    engine::Ref<engine::Graphic> graphic;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void Find(const engine::GameObject& go);
    // 1 when there is neither.
    float Current() const;
    void Set(float a) const;
};

class TweenAlpha : public Tween {
    KESTO_TWEEN_KIND(TweenAlpha)
  public:
    float from = 1.0f;
    float to = 1.0f;

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    TweenAlphaTarget target_;
};

class TweenAlphaTo : public Tween {
    KESTO_TWEEN_KIND(TweenAlphaTo)
  public:
    float to = 1.0f;

    float startAlpha() const { return from; }

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    float from = 1.0f;
    TweenAlphaTarget target_;
};

// Hands the eased progress to a callback; `from` and `to` are not read.
class TweenCallBack : public Tween {
    KESTO_TWEEN_KIND(TweenCallBack)
  public:
    using _tweenCallback = std::function<void(float)>;

    float from = 0.0f;
    float to = 1.0f;
    _tweenCallback callback;

  protected:
    void OnSetValue(float par) override;
};

// A graphic with the colour it had when listed.
struct TweenGraphicColor {
    engine::Ref<engine::Graphic> graphic;
    engine::Color color;
};

class TweenColor : public Tween {
    KESTO_TWEEN_KIND(TweenColor)
  public:
    engine::Color from;
    engine::Color to;
    // Set the mixed colour as is, instead of tinting each listed colour.
    bool isOverride = false;
    // List the graphics of the whole active subtree, not only the object's.
    bool isRecusive = true;

    const std::vector<TweenGraphicColor>& listedGraphics() const { return childGraps; }

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;
    void ListGraphics();

    std::vector<TweenGraphicColor> childGraps;
};

class TweenColorTo : public Tween {
    KESTO_TWEEN_KIND(TweenColorTo)
  public:
    engine::Color to;
    bool isRecusive = true;

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    std::vector<TweenGraphicColor> childGraps;
};

// A timer: its use is onFinished.
class TweenEvent : public Tween {
    KESTO_TWEEN_KIND(TweenEvent)

  protected:
    void OnSetValue(float) override {}
};

// Moves between the placements of two objects (world position and
// rotation, local scale).
class TweenGameObject : public Tween {
    KESTO_TWEEN_KIND(TweenGameObject)
  public:
    engine::Ref<engine::GameObject> from;
    engine::Ref<engine::GameObject> to;

  protected:
    void OnSetValue(float par) override;
};

class TweenGameObjectEx : public Tween {
    KESTO_TWEEN_KIND(TweenGameObjectEx)
  public:
    struct Param {
        engine::Ref<engine::GameObject> gameObject;
        // Name or path of the object, looked up when captured.
        std::string pathName;
        // Relative to gameObject when set.
        engine::Vector3 position{0.0f};
        engine::Vector3 rotation{0.0f};  // Euler degrees
        engine::Vector3 scale{1.0f};     // kept for authored data; not animated
    };
    Param from;
    Param to;

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;
};

// Shows frame int(n * par) of its frames on the object's image.
class TweenImage : public Tween {
    KESTO_TWEEN_KIND(TweenImage)
  public:
    std::vector<std::shared_ptr<engine::Sprite>> frames;

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    engine::Ref<engine::Image> image;
};

// Position with some axes left alone.
class TweenMaskPosition : public Tween {
    KESTO_TWEEN_KIND(TweenMaskPosition)
  public:
    enum Target : uint32_t { x = 1, y = 2, z = 4 };

    engine::Vector3 from{0.0f};
    engine::Vector3 to{0.0f};
    uint32_t target = x | y | z;

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    engine::RectTransform* rtrans = nullptr;
};

// Anchored position (3 components) of a UI element, else local position.
class TweenPosition : public Tween {
    KESTO_TWEEN_KIND(TweenPosition)
  public:
    engine::Vector3 from{0.0f};
    engine::Vector3 to{0.0f};

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    engine::RectTransform* rtrans = nullptr;
};

class TweenPositionTo : public Tween {
    KESTO_TWEEN_KIND(TweenPositionTo)
  public:
    engine::Vector3 to{0.0f};

    engine::Vector3 startPosition() const { return from; }

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    engine::RectTransform* rtrans = nullptr;
    engine::Vector3 from{0.0f};
};

// Returns the object to the placement (and colours) it had when created.
class TweenReset : public Tween {
    KESTO_TWEEN_KIND(TweenReset)
  public:
    enum Target : uint32_t { position = 1, scale = 2, rotation = 4, color = 8 };
    struct Param {
        engine::Vector3 position{0.0f};
        engine::Vector3 scale{1.0f};
        engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    uint32_t target = 0;

    // Records the current state (and, with the colour bit, the graphics'
    // colours) as the one to return to. Runs when the component is created;
    // call it again after setting `target` in code.
    void Record();

  protected:
    void CaptureAwake() override;
    void CaptureFrom() override;
    void OnSetValue(float par) override;
    Param CurrentState() const;

    engine::RectTransform* rtrans = nullptr;
    Param from;
    Param to;
    struct GraphicColors {
        engine::Ref<engine::Graphic> graphic;
        engine::Color from;
        engine::Color to;
    };
    // toColor and fromColor of each graphic, in the order they were found.
    std::vector<GraphicColors> colors;
};

class TweenRotation : public Tween {
    KESTO_TWEEN_KIND(TweenRotation)
  public:
    engine::Vector3 from{0.0f};  // Euler degrees
    engine::Vector3 to{0.0f};
    // Interpolate the rotations instead of the angles.
    bool quaternionLerp = false;

  protected:
    void OnSetValue(float par) override;
};

class TweenRotationTo : public Tween {
    KESTO_TWEEN_KIND(TweenRotationTo)
  public:
    engine::Vector3 to{0.0f};
    bool quaternionLerp = false;

    engine::Vector3 startAngles() const { return from; }

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    engine::Vector3 from{0.0f};
};

class TweenScale : public Tween {
    KESTO_TWEEN_KIND(TweenScale)
  public:
    engine::Vector3 from{1.0f};
    engine::Vector3 to{1.0f};

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;
};

class TweenScaleTo : public Tween {
    KESTO_TWEEN_KIND(TweenScaleTo)
  public:
    engine::Vector3 to{1.0f};

    engine::Vector3 startScale() const { return from; }

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    engine::Vector3 from{1.0f};
};

// Several properties at once between two authored records.
class TweenSet : public Tween {
    KESTO_TWEEN_KIND(TweenSet)
  public:
    enum Target : uint32_t { position = 1, scale = 2, rotation = 4, color = 8, gameObject = 16 };
    struct Param {
        engine::Vector3 position{0.0f};
        engine::Vector3 scale{1.0f};
        engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Color color;
        engine::Ref<engine::GameObject> gameObject;
    };

    Param from;
    Param to;
    uint32_t target = 0;

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;
    void ListChildGraphics(const engine::GameObject& go);

    engine::Color fromColor;
    engine::RectTransform* rtrans = nullptr;
    engine::Ref<engine::Graphic> graphic;
    std::vector<TweenGraphicColor> childGraps;
};

// A colour property of private copies of the graphics' materials.
class TweenShaderColor : public Tween {
    KESTO_TWEEN_KIND(TweenShaderColor)
  public:
    engine::Color from;
    engine::Color to;
    std::string colorName = "_Color";
    bool isRecusive = true;

  protected:
    void CaptureFrom() override;
    void OnSetValue(float par) override;

    std::vector<std::shared_ptr<engine::Material>> childGraps;
};

// A rotation that advances in whole steps.
class TweenStepRotation : public Tween {
    KESTO_TWEEN_KIND(TweenStepRotation)
  public:
    engine::Vector3 from{0.0f};  // Euler degrees
    engine::Vector3 to{0.0f};
    engine::Vector3 origin{0.0f};
    engine::Vector3 step{1.0f};

  protected:
    void OnSetValue(float par) override;
};

#undef KESTO_TWEEN_KIND

}  // namespace Kesto::UI
