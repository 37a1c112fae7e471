/*
 * Moves the player's settings between the key-value store, a plain struct and the running engine.
 * Load() starts from the struct's defaults and replaces a field only when its stored value passes
 * the checks in ReadInt() or ReadText() and names a known choice. Save() writes one field back
 * under its key, while Apply() pushes volume, filter and language to the engine without touching
 * the store.
 */
#include "menus/SettingsOptions.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

void Ignore(const char* key, const std::string& why) {
    engine::Log::Warning(std::string("Settings: stored ") + key + " " + why +
                         "; using the default");
}

// An integer setting that must lie in [low, high].
int ReadInt(const char* key, int def, int low, int high) {
    // An absent key is normal, as on a first run, so it gives the default without a warning.
    if (!engine::Settings::HasKey(key)) {
        return def;
    }
    // Passed as the fallback to tell a value of the wrong type from a real number; it lies outside
    // any int range a caller can ask for.
    constexpr int64_t kNotAnInteger = std::numeric_limits<int64_t>::min();
    const int64_t v = engine::Settings::GetInt(key, kNotAnInteger);
    if (v == kNotAnInteger) {
        Ignore(key, "is not an integer");
        return def;
    }
    // Compared as 64-bit before the cast, so a huge stored number is rejected and cannot wrap into
    // the range.
    if (v < low || v > high) {
        Ignore(key, std::to_string(v) + " is out of range");
        return def;
    }
    return static_cast<int>(v);
}

// A text setting; empty when absent or not a text (warned).
std::string ReadText(const char* key) {
    if (!engine::Settings::HasKey(key)) {
        return "";
    }
    // A marker fallback: getting it back for a key that exists means the value was not a text.
    const std::string unset = "\x01";
    const std::string v = engine::Settings::GetString(key, unset);
    if (v == unset) {
        Ignore(key, "is not a text");
        return "";
    }
    return v;
}

}  // namespace

SettingsOptions SettingsOptions::Load() {
    SettingsOptions o;
    // The full int range is allowed, so any nonzero number mutes. Shape marks are stricter: a
    // stored 2 is rejected there and the default, shown, applies.
    o.mute =
        ReadInt(kMuteKey, 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) != 0;
    if (const std::string name = ReadText(kColourFilterKey); !name.empty()) {
        if (const auto d = engine::ColourDeficiencyFromName(name)) {
            o.colourFilter = *d;
        } else {
            Ignore(kColourFilterKey, "\"" + name + "\" is not a colour filter");
        }
    }
    o.intensityPercent = ReadInt(kIntensityKey, 100, 0, 100);
    o.shapeMarks = ReadInt(kShapeMarksKey, 1, 0, 1) != 0;
    if (const std::string code = ReadText(kLanguageKey); !code.empty()) {
        if (code == "ja") {
            o.language = Language::Japanese;
        } else if (code == "en") {
            o.language = Language::English;
        } else if (code != "system") {
            // The field keeps its default, System; the accepted "system" needs no branch because
            // it gives the same result.
            Ignore(kLanguageKey, "\"" + code + "\" is not system, ja or en");
        }
    }
    return o;
}

// Keys are compared by content, and one that matches none of the five writes nothing.
void SettingsOptions::Save(std::string_view key) const {
    using engine::Settings;
    if (key == kMuteKey) {
        Settings::SetInt(key, mute ? 1 : 0);
    } else if (key == kColourFilterKey) {
        Settings::SetString(key, engine::ColourDeficiencyName(colourFilter));
    } else if (key == kIntensityKey) {
        Settings::SetInt(key, intensityPercent);
    } else if (key == kShapeMarksKey) {
        Settings::SetInt(key, shapeMarks ? 1 : 0);
    } else if (key == kLanguageKey) {
        Settings::SetString(key, language == Language::Japanese  ? "ja"
                                 : language == Language::English ? "en"
                                                                 : "system");
    }
}

engine::ColourFilter SettingsOptions::filter() const {
    // The engine takes a fraction: 70 percent becomes 0.7. The intensity is passed on even when
    // the filter is None.
    return {colourFilter, static_cast<float>(intensityPercent) / 100.0f};
}

void SettingsOptions::Apply() const {
    engine::AudioListener::SetVolume(mute ? 0.0f : 1.0f);
    engine::Engine::current().renderSettings.colourFilter = filter();
    engine::Application::SetLanguageOverride(language == Language::Japanese  ? "ja"
                                             : language == Language::English ? "en"
                                                                             : "");
}

void SettingsOptions::ApplyStored() {
    Load().Apply();
}
