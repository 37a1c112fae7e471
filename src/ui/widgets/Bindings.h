#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/All.h"

namespace Kesto::UI {

// Keeps a UI element in step with something else. The concrete binding
// evaluates itself when it starts and every frame until it reports that it is
// complete, then switches itself off.
class Binding : public engine::Behaviour {
  public:
    enum class Mode : int32_t { OneTime = 0, OneWay = 1, OneWayToSource = 2, TwoWay = 3 };

    Mode mode = Mode::OneTime;

    // The source changed: bindings that follow their source evaluate again.
    void SourceChanged();
    void TargetChanged() {}

    static void ReadTemplateFields(Binding& b, engine::FieldReader& f);

  protected:
    // Marks the binding as needing a new evaluation.
    virtual void OnRebind() = 0;
    // Evaluates; true when the binding is complete and may stop.
    virtual bool OnBinding() = 0;

    void Start() override;
    void Update() override;
};

// Places this UI element over a 3D object as a camera sees it.
class Binding3DPosition : public Binding {
  public:
    engine::Camera* TargetCamera = nullptr;
    engine::Transform* TargetObject = nullptr;
    engine::Vector3 TargetOffset{0, 0, 0};

  protected:
    void OnRebind() override { rebind = true; }
    bool OnBinding() override;

  private:
    bool rebind = true;
    engine::Vector3 position{0, 0, 0};
    engine::Canvas* canvas = nullptr;
};

// Follows a UI rectangle; it only learns the target's camera.
class Binding2DPosition : public Binding {
  public:
    engine::Camera* TargetCamera = nullptr;
    engine::RectTransform* TargetObject = nullptr;
    engine::Vector3 TargetOffset{0, 0, 0};

  protected:
    void OnRebind() override { rebind = true; }
    bool OnBinding() override;

  private:
    bool rebind = true;
    engine::Vector3 position{0, 0, 0};
};

// A shared colour asset ("Colors/..."), one colour many graphics follow.
using BindingColorScriptableObject = engine::ColorAsset;

// Gives the graphic on its object the colour of a shared colour asset.
class BindingColor : public engine::Behaviour {
  public:
    std::shared_ptr<BindingColorScriptableObject> color;

    void RefreshColor();

  protected:
    void Awake() override { RefreshColor(); }
};

// Replaces the text of the label on its object by the one written for the
// device's language; with none written for it, the authored text stays.
class BindingLocalizationText : public Binding {
  public:
    struct ReplaceText {
        engine::SystemLanguage lang = engine::SystemLanguage::Unknown;
        std::string text;
    };
    std::vector<ReplaceText> localizationTexts;

  protected:
    void OnRebind() override {}
    bool OnBinding() override;

  private:
    engine::Text* uitext = nullptr;
};

void RegisterBindingTemplateTypes();

}  // namespace Kesto::UI
