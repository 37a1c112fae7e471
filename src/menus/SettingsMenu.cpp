/*
 * Runs the settings overlay: a press changes one option, which is stored, put into effect and
 * shown again on the screen. The handlers pass through Pressed, which filters the press and makes
 * sure the options are loaded, and those that alter a setting end in Changed. Refresh rewrites the
 * whole screen from options_, finding the template's parts by path and remembering the text parts
 * with their original colours.
 */
#include "menus/SettingsMenu.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "services/AudioScript.h"
#include "ui/screens/Localized.h"
#include "ui/screens/ViewControllerManager.h"

namespace {

using Deficiency = engine::ColourDeficiency;
using Language = SettingsOptions::Language;

// In percent. The handlers clamp after stepping, so a value off the grid still ends exactly at a
// limit: 95 goes up to 100, and 5 goes down to 0.
constexpr int kIntensityStep = 10;

std::string OnOff(bool on) {
    return on ? Kesto::UI::Localized("オン", "ON") : Kesto::UI::Localized("オフ", "OFF");
}

std::string FilterName(Deficiency d) {
    // There is no default case, so a compiler can warn when a new deficiency has no name here.
    // None leaves the switch and gets the text below.
    switch (d) {
        case Deficiency::Protanopia:
            return Kesto::UI::Localized("P型（1型色覚）", "PROTANOPIA");
        case Deficiency::Deuteranopia:
            return Kesto::UI::Localized("D型（2型色覚）", "DEUTERANOPIA");
        case Deficiency::Tritanopia:
            return Kesto::UI::Localized("T型（3型色覚）", "TRITANOPIA");
        case Deficiency::None:
            break;
    }
    return Kesto::UI::Localized("なし", "OFF");
}

// Each language under its own name, so a player who cannot read the current
// one still finds theirs.
std::string LanguageName(Language l) {
    switch (l) {
        case Language::Japanese:
            return "日本語";
        case Language::English:
            return "ENGLISH";
        case Language::System:
            break;
    }
    return Kesto::UI::Localized("端末の設定", "DEVICE");
}

}  // namespace

// Returns false when the press is to be ignored, and then neither clicks nor loads. Loading here
// as well as on stack entry means a handler never changes options that were not read yet.
bool SettingsViewController::Pressed() {
    if (!Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return false;
    }
    AudioScript::Play("Click");
    Load();
    return true;
}

// Reads the store once for the life of the screen; after that options_ is the working copy, and
// later calls leave it alone.
void SettingsViewController::Load() {
    if (!loaded_) {
        loaded_ = true;
        options_ = SettingsOptions::Load();
        // What is on the display, which a start-up option may have set
        // differently from what is stored.
        const engine::ColourFilter shown = engine().renderSettings.colourFilter;
        // Only the copy in memory takes the displayed filter, so it is not stored until the player
        // changes that setting. Apply then keeps it on display when some other option is changed.
        options_.colourFilter = shown.deficiency;
        if (shown.deficiency != Deficiency::None) {
            // With no filter shown the stored percentage stays, ready for when one is switched on.
            // Rounding keeps a product such as 28.9999 at 29, where a plain cast would give 28.
            options_.intensityPercent = static_cast<int>(std::lround(shown.intensity * 100.0f));
        }
    }
}

// Saves just the given key. Apply has to come before Refresh because it sets the text language,
// which the texts written by Refresh depend on.
void SettingsViewController::Changed(const char* key) {
    options_.Save(key);
    options_.Apply();
    Refresh();
}

void SettingsViewController::NotificationStackEntry() {
    Load();
    Refresh();
}

void SettingsViewController::OnSound() {
    if (Pressed()) {
        options_.mute = !options_.mute;
        Changed(SettingsOptions::kMuteKey);
    }
}

void SettingsViewController::OnColourFilter() {
    if (Pressed()) {
        constexpr std::array<Deficiency, 4> kOrder = {Deficiency::None, Deficiency::Protanopia,
                                                      Deficiency::Deuteranopia,
                                                      Deficiency::Tritanopia};
        // Steps to the next filter in the list and wraps from the last to None. A value not in the
        // list also goes to None; that test comes first because the end iterator must not be
        // advanced.
        const auto at = std::find(kOrder.begin(), kOrder.end(), options_.colourFilter);
        options_.colourFilter =
            at == kOrder.end() || at + 1 == kOrder.end() ? kOrder.front() : *(at + 1);
        Changed(SettingsOptions::kColourFilterKey);
    }
}

void SettingsViewController::OnIntensityDown() {
    // Pressed comes first, so the click sounds even when the filter is off and the intensity stays
    // as it is.
    if (Pressed() && options_.colourFilter != Deficiency::None) {
        options_.intensityPercent = std::max(options_.intensityPercent - kIntensityStep, 0);
        Changed(SettingsOptions::kIntensityKey);
    }
}

void SettingsViewController::OnIntensityUp() {
    if (Pressed() && options_.colourFilter != Deficiency::None) {
        options_.intensityPercent = std::min(options_.intensityPercent + kIntensityStep, 100);
        Changed(SettingsOptions::kIntensityKey);
    }
}

void SettingsViewController::OnShapeMarks() {
    if (Pressed()) {
        options_.shapeMarks = !options_.shapeMarks;
        Changed(SettingsOptions::kShapeMarksKey);
    }
}

void SettingsViewController::OnLanguage() {
    if (Pressed()) {
        // Cycles from the device setting to Japanese, to English and back.
        options_.language = options_.language == Language::System     ? Language::Japanese
                            : options_.language == Language::Japanese ? Language::English
                                                                      : Language::System;
        Changed(SettingsOptions::kLanguageKey);
    }
}

void SettingsViewController::OnClose() {
    if (Pressed()) {
        // Calls the base version by name because Pressed has already clicked; this class's own
        // OnBack would click a second time.
        ViewController::OnBack();
    }
}

bool SettingsViewController::OnBack() {
    AudioScript::Play("Click");
    return ViewController::OnBack();
}

// Looks a part up once and caches the result, including a failed one, which is why the warning
// appears a single time. The colour is taken before Show can dim it. The returned reference holds
// only until the next call that adds a part, since the vector may then move its elements.
SettingsViewController::Label& SettingsViewController::Part(const std::string& path) {
    for (auto& [p, label] : parts_) {
        if (p == path) {
            return label;
        }
    }
    Label label;
    if (engine::Transform* t = transform().Find(path)) {
        label.text = t->gameObject().GetComponent<engine::Text>();
    }
    if (label.text) {
        label.color = label.text->color;
    } else {
        engine::Log::Warning("SettingsMenu: no text at \"" + path + "\"");
    }
    parts_.emplace_back(path, label);
    return parts_.back().second;
}

void SettingsViewController::Show(const std::string& path, const std::string& text, bool enabled) {
    Label& label = Part(path);
    if (label.text) {
        label.text->text = text;
        // Starting from the remembered colour keeps repeated dimming from adding up: a full alpha
        // becomes 0.4 on each refresh, never 0.16.
        label.text->color = label.color;
        if (!enabled) {
            label.text->color.a *= 0.4f;
        }
    }
}

// Every text is written again, not just the changed one, because a language change affects them
// all.
void SettingsViewController::Refresh() {
    const bool filterOn = options_.colourFilter != Deficiency::None;
    Show("Panel/Title", Kesto::UI::Localized("設定", "SETTINGS"));
    Show("Panel/Sound/Label", Kesto::UI::Localized("サウンド", "Sound"));
    Show("Panel/Sound/Button/Value", OnOff(!options_.mute));
    Show("Panel/Filter/Label", Kesto::UI::Localized("色覚シミュレーション", "Colour vision"));
    Show("Panel/Filter/Button/Value", FilterName(options_.colourFilter));
    Show("Panel/Intensity/Label", Kesto::UI::Localized("強さ", "Intensity"), filterOn);
    Show("Panel/Intensity/Value", std::to_string(options_.intensityPercent) + "%", filterOn);
    Show("Panel/Marks/Label", Kesto::UI::Localized("色の形マーク", "Shape marks"));
    Show("Panel/Marks/Button/Value", OnOff(options_.shapeMarks));
    Show("Panel/Language/Label", Kesto::UI::Localized("言語", "Language"));
    Show("Panel/Language/Button/Value", LanguageName(options_.language));
    Show("Panel/Close/Label", Kesto::UI::Localized("閉じる", "CLOSE"));
    // Down is blocked at 0 and Up at 100, and both are blocked while no filter is chosen. A button
    // missing from the template is passed over silently.
    const std::pair<const char*, bool> steps[] = {
        {"Panel/Intensity/Down", options_.intensityPercent > 0},
        {"Panel/Intensity/Up", options_.intensityPercent < 100}};
    for (const auto& [path, room] : steps) {
        if (engine::Transform* t = transform().Find(path)) {
            if (auto* button = t->gameObject().GetComponent<engine::Button>()) {
                button->interactable = filterOn && room;
            }
        }
    }
}

// Adds no fields of its own, as the parts are found by path when they are first shown.
void SettingsViewController::ReadTemplateFields(SettingsViewController& vc,
                                                engine::FieldReader& f) {
    TweenViewController::ReadTemplateFields(vc, f);
}

void RegisterSettingsMenu() {
    // The static initializer runs on the first call only, so calling this function again registers
    // nothing twice.
    static const bool done = [] {
        using engine::TemplateRegistry;
        using S = SettingsViewController;
        TemplateRegistry::Register<S>("SettingsViewController", [](S& s, engine::FieldReader& f) {
            S::ReadTemplateFields(s, f);
        });
        TemplateRegistry::RegisterHandler<S>("OnSound", &S::OnSound);
        TemplateRegistry::RegisterHandler<S>("OnColourFilter", &S::OnColourFilter);
        TemplateRegistry::RegisterHandler<S>("OnIntensityDown", &S::OnIntensityDown);
        TemplateRegistry::RegisterHandler<S>("OnIntensityUp", &S::OnIntensityUp);
        TemplateRegistry::RegisterHandler<S>("OnShapeMarks", &S::OnShapeMarks);
        TemplateRegistry::RegisterHandler<S>("OnLanguage", &S::OnLanguage);
        TemplateRegistry::RegisterHandler<S>("OnClose", &S::OnClose);
        return true;
    }();
    (void)done;
}
