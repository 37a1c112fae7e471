#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/All.h"

// Shape marks for colours, so a colour code can be solved by shape alone:
// every colour a colour lock, colour card or colour poster can show has its
// own glyph of the picture font "Fonts/markfont", drawn on the coloured face.
// The marks follow the stored setting "ShapeMarks" (1 shown, 0 hidden;
// absent = shown) at once.
class ColourMark : public engine::Behaviour {
  public:
    static constexpr const char* kSettingKey = "ShapeMarks";
    static constexpr const char* kFontPath = "Fonts/markfont";

    struct Entry {
        const char* colour;  // colour name: the material "Materials/" + colour + "Material"
        const char* glyph;   // UTF-8
        const char* shape;   // what the glyph is, in words
    };
    // One entry per colour name, each with a glyph of its own.
    static const std::vector<Entry>& Table();
    // The glyph of a colour name; empty for a name without one.
    static std::string_view GlyphOf(std::string_view colour);
    // The names of the table that have a material, with its colour.
    static std::vector<std::pair<std::string, engine::Color>> Palette();
    // The colour name whose material colour `c` is (within a rounding
    // error), among the names of the table that have a material.
    static std::optional<std::string> NameOf(const engine::Color& c);

    static bool Shown();

    // The graphic or renderer whose colour the mark follows (a colour dial
    // changes its image's colour as it steps); set by Attach.
    engine::Ref<engine::Graphic> graphic;
    engine::Ref<engine::Renderer> renderer;
    // Shows the glyph; by default the text on this object.
    engine::Ref<engine::Text> text;

    // Adds a mark to `coloured`. On a UI graphic (a colour dial's image)
    // the mark is a child filling the graphic's rectangle. On a mesh (a
    // card's or poster's colour dot, a lock's colour cell) it is a small
    // world-space label "ColourMark" just before the face on the + side of
    // the mesh's thinnest axis, beside the mesh under the same parent.
    // Null when `coloured` has neither a graphic nor a renderer.
    static ColourMark* Attach(engine::GameObject& coloured);

    // What the room builder marks: the displays of a colour lock's dials
    // (images or mesh cells), and the meshes of a colour card's or poster's
    // part that carry the part's colour material.
    static void MarkDials(const std::map<int, engine::Image*>& images,
                          const std::map<int, engine::Renderer*>& meshes);
    static void MarkPart(engine::GameObject& part, const engine::Material* colour);

    // The colour followed now; none without a target.
    std::optional<engine::Color> TargetColour();

  protected:
    void LateUpdate() override;

  private:
    static std::optional<std::string> Match(
        const std::vector<std::pair<std::string, engine::Color>>& palette, const engine::Color& c);

    // Loaded on first use: the materials do not change while a room stands.
    std::optional<std::vector<std::pair<std::string, engine::Color>>> palette_;
};

// Makes "ColourMark" known to templates (fields "graphic", "renderer",
// "text": paths to the objects carrying them).
void RegisterColourMark();
