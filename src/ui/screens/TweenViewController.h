#pragma once

#include <string>

#include "ui/screens/ViewController.h"

namespace Kesto::UI {

// A screen whose transitions are the labelled tweens on its own object and
// its children: the label of each role is played when the role starts.
// Leaving roles (Pop, Cover, SwapOut) end when their tweens have stopped; an
// arriving screen reports itself done at once unless parallelTransition is
// off, so by default a transition lasts as long as the leaving animation.
class TweenViewController : public ViewController {
  public:
    std::string PushLabel = "Push";
    std::string PopLabel = "Pop";
    std::string CoverLabel = "Cover";
    std::string UncoverLabel = "Uncover";
    std::string SwapInLabel = "SwapIn";
    std::string SwapOutLabel = "SwapOut";

    // The label of a role; "" for any other value.
    const std::string& GetTransitionType2Label(TransitionType type) const;

    void TransitionStart(TransitionType type) override;
    bool TransitionUpdate(TransitionType type) override;

    // Template fields: those of ViewController and the six labels.
    static void ReadTemplateFields(TweenViewController& vc, engine::FieldReader& f);
};

}  // namespace Kesto::UI
