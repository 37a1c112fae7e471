#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Kesto::UI {
class ScrollRectPageSnap;
}

// A developer scene of the UI widgets and effects ("--scene
// Scenes/WidgetGallery"): wrapped Japanese text, a page view, mesh effects,
// a sprite-sheet animation and particles, with touch particles following the
// pointer. It turns the page view to one page by itself so that a run
// without input shows a glide and a snapped page. The back key quits.
class WidgetGalleryScript : public engine::Behaviour {
  public:
    engine::Ref<Kesto::UI::ScrollRectPageSnap> snap;
    engine::Text* pageLabel = nullptr;
    // Page dots, one child per page; the current one lights up.
    engine::GameObject* dots = nullptr;
    int turnToPage = 2;
    int turnAtFrame = 12;
    // Plays its "Burst" label (a sparkle burst, as for a gem found).
    engine::GameObject* burst = nullptr;
    int burstAtFrame = 50;

  protected:
    void Start() override;
    void Update() override;

  private:
    void ShowPage();
    int frames_ = 0;
};

// Makes the widget types and "WidgetGalleryScript" known to templates.
void RegisterWidgetGallery();
