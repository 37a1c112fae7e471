/*
 * Keeps the mute choice in the settings store, the listener's volume and the button's picture in
 * step: OnEnable reads the stored value, OnMute flips and stores it, and both end in Apply, which
 * pushes isMute out.
 */
#include "services/MuteButton.h"

void MuteButton::OnEnable() {
    isMute = engine::Settings::GetInt("MuteOption", 0) != 0;
    Apply();
}

void MuteButton::OnMute() {
    isMute = !isMute;
    engine::Settings::SetInt("MuteOption", isMute ? 1 : 0);
    Apply();
}

void MuteButton::Apply() {
    // The picture is optional; without one the volume below is still set.
    if (buttonImage) {
        buttonImage->sprite = isMute ? muteOnImage : muteOffImage;
    }
    engine::AudioListener::SetVolume(isMute ? 0.0f : 1.0f);
}

void MuteButton::Register() {
    engine::TemplateRegistry::Register<MuteButton>("MuteButton", [](MuteButton& m,
                                                                    engine::FieldReader& f) {
        f.ComponentRef<engine::Image>("buttonImage", [&m](engine::Image* i) { m.buttonImage = i; });
        m.muteOnImage = f.Resource<engine::Sprite>("muteOnImage");
        m.muteOffImage = f.Resource<engine::Sprite>("muteOffImage");
    });
    engine::TemplateRegistry::RegisterHandler<MuteButton>("OnMute", &MuteButton::OnMute);
}
