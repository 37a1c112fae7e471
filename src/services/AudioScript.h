#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/All.h"

// Sound effects by name ("Audio/" + name), played as overlapping one-shots
// through one audio source on the main camera's object.
class AudioScript : public engine::Behaviour {
  public:
    static AudioScript* Instance();
    static void Play(const std::string& id);

    engine::AudioSource* audioSource = nullptr;
    // Clips by name; an entry holds null when loading failed, so a missing
    // sound is looked for only once.
    std::map<std::string, std::shared_ptr<engine::AudioClip>> audioClips;

  protected:
    void OnDestroy() override;

  private:
    void PlayClip(const std::string& id);
    static engine::Ref<AudioScript> _instance;
};
