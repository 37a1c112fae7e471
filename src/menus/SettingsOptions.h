#pragma once

#include <string_view>

#include "engine/All.h"
#include "room/ColourMark.h"

// The player's choices of the settings screen, as kept in the settings store:
//   "MuteOption"            integer, 1 muted, 0 not (absent = 0)
//   "ColourFilter"          "none", "protanopia", "deuteranopia", "tritanopia"
//   "ColourFilterIntensity" integer percent, 0..100 (absent = 100), kept
//                           while the filter is off so it comes back as it was
//   "ShapeMarks"            integer, 1 shows the shape marks of colours (absent = 1)
//   "TextLanguage"          "system", "ja" or "en" (absent = "system")
// A stored value of the wrong type or out of range is ignored with a warning
// (the default is used, the stored value is left alone until the player
// changes that setting).
struct SettingsOptions {
    enum class Language { System, Japanese, English };

    static constexpr const char* kMuteKey = "MuteOption";
    static constexpr const char* kColourFilterKey = "ColourFilter";
    static constexpr const char* kIntensityKey = "ColourFilterIntensity";
    static constexpr const char* kShapeMarksKey = ColourMark::kSettingKey;
    static constexpr const char* kLanguageKey = "TextLanguage";

    bool mute = false;
    engine::ColourDeficiency colourFilter = engine::ColourDeficiency::None;
    int intensityPercent = 100;  // 0..100, in steps of 10 on the screen
    bool shapeMarks = true;
    Language language = Language::System;

    // The current engine's store.
    static SettingsOptions Load();
    // Stores the value of one of the keys above (the store writes its file
    // at once); other keys are left as they are.
    void Save(std::string_view key) const;
    // Puts the choices into effect: listener volume, the frame's colour
    // filter, the text language. Shape marks follow their key by themselves.
    void Apply() const;

    engine::ColourFilter filter() const;

    // Load().Apply(): what the game does once at start-up.
    static void ApplyStored();
};
