#include "room/ColourMark.h"

#include <algorithm>
#include <cmath>

namespace {

// How far (per channel) a colour may be from its material's and still be
// that colour: colours copied from materials match exactly, this only
// absorbs rounding on the way.
constexpr float kTolerance = 0.01f;
// Canvas units per side of a mark on a mesh.
constexpr float kCanvasUnits = 100;

bool Near(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
           std::abs(a.b - b.b) <= kTolerance;
}

// A glyph that stands out on the colour it marks.
engine::Color InkFor(const engine::Color& c) {
    const float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return luma > 0.55f ? engine::Color{0.08f, 0.07f, 0.07f, 0.9f} : engine::Color{1, 1, 1, 0.92f};
}

}  // namespace

const std::vector<ColourMark::Entry>& ColourMark::Table() {
    // The code colours first; then colours a palette may also put on cards.
    static const std::vector<Entry> table = {
        {"Red", "▲", "triangle"},  {"Blue", "●", "circle"},           {"Yellow", "★", "star"},
        {"Green", "■", "square"},  {"Purple", "◆", "diamond"},        {"Orange", "✚", "cross"},
        {"Pink", "♥", "heart"},    {"SkyBlue", "▼", "down triangle"}, {"White", "○", "ring"},
        {"Black", "✖", "saltire"}, {"Gray", "◐", "half circle"},      {"Brown", "♣", "club"},
    };
    return table;
}

std::string_view ColourMark::GlyphOf(std::string_view colour) {
    for (const Entry& e : Table()) {
        if (colour == e.colour) {
            return e.glyph;
        }
    }
    return {};
}

std::vector<std::pair<std::string, engine::Color>> ColourMark::Palette() {
    std::vector<std::pair<std::string, engine::Color>> palette;
    engine::ResourceCache& resources = engine::Engine::current().resources();
    for (const Entry& e : Table()) {
        // Not every colour of the table has a material in every content set.
        const std::string path = std::string("Materials/") + e.colour + "Material";
        if (resources.Locate<engine::Material>(path).empty()) {
            continue;
        }
        if (const auto material = engine::Resources::Load<engine::Material>(path)) {
            palette.emplace_back(e.colour, material->color());
        }
    }
    return palette;
}

std::optional<std::string> ColourMark::NameOf(const engine::Color& c) {
    return Match(Palette(), c);
}

std::optional<std::string> ColourMark::Match(
    const std::vector<std::pair<std::string, engine::Color>>& palette, const engine::Color& c) {
    for (const auto& [name, colour] : palette) {
        if (Near(colour, c)) {
            return name;
        }
    }
    return std::nullopt;
}

bool ColourMark::Shown() {
    return engine::Settings::GetInt(kSettingKey, 1) != 0;
}

std::optional<engine::Color> ColourMark::TargetColour() {
    if (!palette_) {
        palette_ = Palette();
    }
    if (const engine::Graphic* g = graphic.get()) {
        return g->color;
    }
    if (const engine::Renderer* r = renderer.get()) {
        // The colour slot is the one holding a colour of the table; else the first.
        for (const auto& m : r->materials) {
            if (m && Match(*palette_, m->color())) {
                return m->color();
            }
        }
        if (const engine::Material* m = r->material()) {
            return m->color();
        }
    }
    return std::nullopt;
}

void ColourMark::LateUpdate() {
    if (!text) {
        text = GetComponent<engine::Text>();
    }
    engine::Text* t = text.get();
    if (!t) {
        return;
    }
    const std::optional<engine::Color> colour = TargetColour();
    std::string glyph;
    if (colour && Shown()) {
        if (const auto name = Match(*palette_, *colour)) {
            glyph = std::string(GlyphOf(*name));
        }
    }
    if (glyph != t->text) {
        t->text = glyph;
    }
    if (colour) {
        t->color = InkFor(*colour);
    }
}

ColourMark* ColourMark::Attach(engine::GameObject& coloured, float size, engine::Vector3 offset) {
    auto* graphic = coloured.GetComponent<engine::Graphic>();
    auto* renderer = coloured.GetComponent<engine::Renderer>();
    if (!graphic && !renderer) {
        return nullptr;
    }
    engine::GameObject* go = engine::GameObject::CreateUI("ColourMark", &coloured.transform());
    go->SetLayer(coloured.layer());
    auto* rt = go->GetComponent<engine::RectTransform>();
    if (graphic) {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
    } else {
        // A canvas of its own in the world, undoing the mesh's scale so the
        // glyph keeps its shape on a flattened patch.
        go->AddComponent<engine::Canvas>()->renderMode = engine::Canvas::RenderMode::WorldSpace;
        rt->SetSizeDelta({kCanvasUnits, kCanvasUnits});
        go->transform().SetLocalPosition(offset);
        const engine::Vector3 parent = coloured.transform().lossyScale();
        const float unit = size / kCanvasUnits;
        auto undo = [unit](float s) { return std::abs(s) > 1e-6f ? unit / s : unit; };
        go->transform().SetLocalScale({undo(parent.x), undo(parent.y), undo(parent.z)});
    }
    auto* text = go->AddComponent<engine::Text>();
    text->font = engine::Resources::Load<engine::Font>(kFontPath);
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 6;
    text->resizeTextMaxSize = graphic ? 200 : static_cast<int>(kCanvasUnits * 0.8f);
    text->fontSize = text->resizeTextMaxSize;
    auto* mark = go->AddComponent<ColourMark>();
    mark->graphic = graphic;
    mark->renderer = graphic ? nullptr : renderer;
    mark->text = text;
    return mark;
}

void RegisterColourMark() {
    static const bool done = [] {
        engine::TemplateRegistry::Register<ColourMark>("ColourMark", [](ColourMark& m,
                                                                        engine::FieldReader& f) {
            f.ComponentRef<engine::Graphic>("graphic", [&m](engine::Graphic* g) { m.graphic = g; });
            f.ComponentRef<engine::Renderer>("renderer",
                                             [&m](engine::Renderer* r) { m.renderer = r; });
            f.ComponentRef<engine::Text>("text", [&m](engine::Text* t) { m.text = t; });
        });
        return true;
    }();
    (void)done;
}
