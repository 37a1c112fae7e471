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
// How far before a patch's face its mark floats, in the patch's parent's units.
constexpr float kLift = 0.0004f;
// Share of a patch's smaller side that its mark covers.
constexpr float kCover = 0.8f;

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
    // No two of the code colours' glyphs turn into each other when a card
    // lies at an angle (a square and a diamond would).
    static const std::vector<Entry> table = {
        {"Red", "▲", "triangle"},   {"Blue", "●", "circle"},    {"Yellow", "★", "star"},
        {"Green", "■", "square"},   {"Purple", "♥", "heart"},   {"Orange", "✚", "cross"},
        {"Pink", "◆", "diamond"},   {"SkyBlue", "♠", "spade"},  {"White", "○", "ring"},
        {"Black", "◉", "bullseye"}, {"Gray", "◐", "half disc"}, {"Brown", "♣", "club"},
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

ColourMark* ColourMark::Attach(engine::GameObject& coloured) {
    auto* graphic = coloured.GetComponent<engine::Graphic>();
    auto* renderer = coloured.GetComponent<engine::Renderer>();
    if (!graphic && !renderer) {
        return nullptr;
    }
    engine::GameObject* go = nullptr;
    if (graphic) {
        go = engine::GameObject::CreateUI("ColourMark", &coloured.transform());
        auto* rt = go->GetComponent<engine::RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
    } else {
        // A small canvas of its own just before the patch's face (the +
        // side of its thinnest axis). It hangs beside the patch, under the
        // same parent, so the patch's flattening scale does not squash it;
        // sizes below are in the parent's units.
        engine::Transform& patch = coloured.transform();
        go = engine::GameObject::CreateUI("ColourMark", patch.parent());
        go->AddComponent<engine::Canvas>()->renderMode = engine::Canvas::RenderMode::WorldSpace;
        go->GetComponent<engine::RectTransform>()->SetSizeDelta({kCanvasUnits, kCanvasUnits});
        const engine::Vector3 s = patch.localScale();
        const engine::Vector3 a{std::abs(s.x), std::abs(s.y), std::abs(s.z)};
        const int thin = a.x <= a.y && a.x <= a.z ? 0 : (a.y <= a.z ? 1 : 2);
        engine::Vector3 normal{0, 0, 0};
        normal[thin] = 1;
        const engine::Quaternion turn = patch.localRotation();
        go->transform().SetLocalPosition(patch.localPosition() +
                                         turn * (normal * (a[thin] * 0.5f + kLift)));
        // Upright for a reader: on a standing face the glyph's top points up;
        // on a face lying flat it points away from the room, towards the
        // wall the thing stands at (things face +Z into the room).
        const engine::Vector3 face = engine::Math::Normalize(patch.rotation() * normal);
        const engine::Vector3 wall = patch.parent()
                                         ? patch.parent()->rotation() * engine::Vector3{0, 0, -1}
                                         : engine::Vector3{0, 0, -1};
        const engine::Vector3 hint = std::abs(face.y) < 0.7f ? engine::Vector3{0, 1, 0} : wall;
        // A canvas shows its front against its forward axis.
        go->transform().SetRotation(engine::Math::LookRotation(-face, hint));
        const float side = std::min(a[(thin + 1) % 3], a[(thin + 2) % 3]) * kCover;
        const float unit = side / kCanvasUnits;
        go->transform().SetLocalScale({unit, unit, unit});
    }
    go->SetLayer(coloured.layer());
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

void ColourMark::MarkDials(const std::map<int, engine::Image*>& images,
                           const std::map<int, engine::Renderer*>& meshes) {
    for (const auto& [i, image] : images) {
        Attach(image->gameObject());
    }
    for (const auto& [i, mesh] : meshes) {
        Attach(mesh->gameObject());
    }
}

void ColourMark::MarkPart(engine::GameObject& part, const engine::Material* colour) {
    if (colour == nullptr) {
        return;
    }
    for (engine::Renderer* r : part.GetComponentsInChildren<engine::Renderer>(true)) {
        const bool carries = std::any_of(r->materials.begin(), r->materials.end(),
                                         [colour](const auto& m) { return m.get() == colour; });
        if (carries) {
            Attach(r->gameObject());
        }
    }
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
