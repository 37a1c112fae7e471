/*
 * Plays clips by name through one shared component that is created on demand. Play fetches it
 * through Instance, and PlayClip loads a clip on first use and keeps it in audioClips.
 */
#include "services/AudioScript.h"

engine::Ref<AudioScript> AudioScript::_instance;

AudioScript* AudioScript::Instance() {
    // Also true after the host object was destroyed; the new component then starts with an empty
    // clip cache.
    if (!_instance) {
        engine::Camera* cam = engine::Camera::main();
        engine::GameObject* host = cam ? &cam->gameObject() : nullptr;
        if (!host) {
            // Without a camera the sounds still play, from an object of their own.
            host = engine::GameObject::Find("AudioScript");
            if (!host) {
                host = engine::GameObject::Create("AudioScript");
            }
        }
        AudioScript* a = host->AddComponent<AudioScript>();
        a->audioSource = host->AddComponent<engine::AudioSource>();
        _instance = a;
    }
    return _instance.get();
}

void AudioScript::Play(const std::string& id) {
    // Without an engine there is no object to host the player, so the request is dropped.
    if (!engine::Engine::currentOrNull()) {
        return;
    }
    Instance()->PlayClip(id);
}

void AudioScript::PlayClip(const std::string& id) {
    auto it = audioClips.find(id);
    if (it == audioClips.end()) {
        it =
            audioClips.emplace(id, engine::Resources::Load<engine::AudioClip>("Audio/" + id)).first;
    }
    if (!it->second) {
        engine::Log::Error("Unknown Play:" + id);
        return;
    }
    if (audioSource) {
        audioSource->PlayOneShot(it->second);
    }
}

void AudioScript::OnDestroy() {
    // Another AudioScript being destroyed must not clear the reference to the current one.
    if (_instance.get() == this) {
        _instance = nullptr;
    }
}
