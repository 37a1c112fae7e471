#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "ui/screens/ViewControllerManager.h"

namespace Kesto::UI {

// A manager that covers changes between full screens with a fade: the cover
// object's "FadeOut" tweens bring it over the display while the leaving
// screen animates; once the display is covered the incoming screen starts
// and "FadeIn" takes the cover away.
class FadeViewControllerManager : public ViewControllerManager {
  public:
    // Covers the whole display; carries tweens labelled "FadeOut" (cover
    // comes) and "FadeIn" (cover goes).
    engine::Ref<engine::GameObject> FadeScreen;
    FadeState fadeState = FadeState::None;

    void FadeIn(ViewController* hideView, TransitionType hideTrans, ViewController* dispView,
                TransitionType dispTrans) override;
    void FadeOut(ViewController* hideView, TransitionType hideTrans, ViewController* dispView,
                 TransitionType dispTrans) override;
    FadeState GetFadeState() override { return fadeState; }

    // Template fields: those of ViewControllerManager and "FadeScreen" (an
    // object path).
    static void ReadTemplateFields(FadeViewControllerManager& vcm, engine::FieldReader& f);

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kesto::UI
