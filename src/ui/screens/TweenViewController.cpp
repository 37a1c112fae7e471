/*
 * Maps each transition role to a tween label and lets the tweens on the object decide how long the
 * role lasts. The manager calls TransitionStart once and then polls TransitionUpdate, and both
 * look the label up the same way, so a label changed in the template is followed by both.
 */
#include "ui/screens/TweenViewController.h"

#include "engine/core/GameObject.h"
#include "ui/tween/Tween.h"

namespace Kesto::UI {

const std::string& TweenViewController::GetTransitionType2Label(TransitionType type) const {
    // Static because a reference is returned; a local string would be gone by the time the caller
    // reads it.
    static const std::string none;
    switch (type) {
        case TransitionType::Push:
            return PushLabel;
        case TransitionType::Pop:
            return PopLabel;
        case TransitionType::Cover:
            return CoverLabel;
        case TransitionType::Uncover:
            return UncoverLabel;
        case TransitionType::SwapIn:
            return SwapInLabel;
        case TransitionType::SwapOut:
            return SwapOutLabel;
        default:
            return none;
    }
}

void TweenViewController::TransitionStart(TransitionType type) {
    // Pushed and covered screens are inactive, and the manager activates them only after this
    // call, so the object is switched on before its tweens are played.
    gameObject().SetActive(true);
    Tween::TargetPlayLabel(&gameObject(), GetTransitionType2Label(type), true, false);
}

bool TweenViewController::TransitionUpdate(TransitionType type) {
    const bool leaving = type == TransitionType::Pop || type == TransitionType::Cover ||
                         type == TransitionType::SwapOut;
    if (leaving || !parallelTransition) {
        return !Tween::TargetIsPlaying(&gameObject(), GetTransitionType2Label(type), true);
    }
    return true;
}

void TweenViewController::ReadTemplateFields(TweenViewController& vc, engine::FieldReader& f) {
    ViewController::ReadTemplateFields(vc, f);
    vc.PushLabel = f.String("PushLabel", vc.PushLabel);
    vc.PopLabel = f.String("PopLabel", vc.PopLabel);
    vc.CoverLabel = f.String("CoverLabel", vc.CoverLabel);
    vc.UncoverLabel = f.String("UncoverLabel", vc.UncoverLabel);
    vc.SwapInLabel = f.String("SwapInLabel", vc.SwapInLabel);
    vc.SwapOutLabel = f.String("SwapOutLabel", vc.SwapOutLabel);
}

}  // namespace Kesto::UI
