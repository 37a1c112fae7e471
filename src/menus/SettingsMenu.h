#pragma once

#include <string>
#include <vector>

#include "engine/All.h"
#include "menus/SettingsOptions.h"
#include "ui/screens/TweenViewController.h"

// The settings overlay, template "Menu/SettingsMenu": sound on or off, the
// colour-vision filter and its intensity, shape marks on colours, and the
// text language. Every press stores the choice and puts it into effect at
// once; the screen's own texts follow the language at once too.
//
// The template names its parts by path from the screen's root: "Panel/Title";
// rows "Panel/Sound", "Panel/Filter", "Panel/Intensity", "Panel/Marks",
// "Panel/Language", each with a text "Label" and a text "Value" (in a row
// whose value is a button, "Button/Value"); the intensity row's buttons
// "Down" and "Up"; and "Panel/Close/Label". A missing part is reported once
// and left out.
class SettingsViewController : public Kesto::UI::TweenViewController {
  public:
    // Button handlers; each ignores presses while a screen transition runs
    // and plays "Click" first.
    void OnSound();
    void OnColourFilter();
    void OnIntensityDown();
    void OnIntensityUp();
    void OnShapeMarks();
    void OnLanguage();
    void OnClose();

    void NotificationStackEntry() override;
    // The back key closes the screen, with the click.
    bool OnBack() override;

    const SettingsOptions& options() const { return options_; }

    static void ReadTemplateFields(SettingsViewController& vc, engine::FieldReader& f);

  private:
    struct Label {
        engine::Text* text = nullptr;
        engine::Color color;
    };

    bool Pressed();
    void Load();
    void Changed(const char* key);
    void Refresh();
    Label& Part(const std::string& path);
    void Show(const std::string& path, const std::string& text, bool enabled = true);

    SettingsOptions options_;
    bool loaded_ = false;
    std::vector<std::pair<std::string, Label>> parts_;
};

// Makes "SettingsViewController" and its handlers known to templates.
void RegisterSettingsMenu();
