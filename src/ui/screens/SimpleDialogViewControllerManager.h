#pragma once

#include "engine/core/Object.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/Graphic.h"
#include "engine/math/Math.h"
#include "ui/screens/ViewControllerManager.h"

namespace Kesto::UI {

// A nested manager for dialogs. Behind its dialogs a full-display image
// catches taps while any dialog is open, and dims the display while a full
// dialog is shown; a tap on it outside every dialog acts as the back key.
// While a dialog is open the back press ends here.
class SimpleDialogViewControllerManager : public ViewControllerManager,
                                          public engine::IPointerClickHandler {
  public:
    // The first dialog manager created.
    static SimpleDialogViewControllerManager* Instance() { return instance_; }

    // Seconds of the dimming, and the full value of `disp`.
    static constexpr float FADESPEED = 0.2f;

    engine::Ref<engine::Image> fillImage;
    engine::Color defaultFadeColor{0, 0, 0, 0.6f};
    // Current dimming, 0 .. FADESPEED.
    float disp = 0;
    // Whether the mask is enabled.
    bool touchMask = false;

    ~SimpleDialogViewControllerManager() override;

    bool OnBack() override;
    void OnPointerClick(engine::PointerEventData& e) override;

    // Template fields: those of ViewControllerManager, "fillImage" (an
    // object path to the image) and "defaultFadeColor".
    static void ReadTemplateFields(SimpleDialogViewControllerManager& vcm, engine::FieldReader& f);

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    // Whether `go` belongs to one of this manager's dialogs.
    bool IsInsideDialog(const engine::GameObject* go) const;

    bool maskApplied_ = false;

    static inline SimpleDialogViewControllerManager* instance_ = nullptr;
};

}  // namespace Kesto::UI
