// Tween documents: each element imported in the strict form, the whole in
// the lenient form of templates, then every label played for a few frames.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzEngine.h"
#include "json/JsonReader.h"
#include "ui/tween/All.h"

using Kesto::Util::JsonNode;

// A document that is not JSON ends the round early. Otherwise two objects under one canvas receive
// the same document, one through the strict import and one through the lenient one, so both
// readers meet each parsed input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& engine = FuzzEngine();
    JsonNode doc;
    try {
        doc = Kesto::Util::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                     "Tween/Fuzz.json");
    } catch (const Kesto::Util::JsonParseError&) {
        return 0;
    }
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* strict = engine::GameObject::CreateUI("Strict", &canvas->transform());
    strict->AddComponent<engine::Image>();
    strict->AddComponent<engine::CanvasGroup>();
    engine::GameObject* lenient = engine::GameObject::CreateUI("Lenient", &canvas->transform());
    lenient->AddComponent<engine::Text>();

    // A null node fails this test and goes whole to the strict import, as does a document that is
    // not an array.
    if (doc && doc->isArray()) {
        for (const JsonNode& element : doc->asArray()) {
            // The try sits inside the loop, so a refused element does not keep the later ones from
            // being imported.
            try {
                Kesto::UI::TweenSerializer::ImportTweenFromJson(strict, element);
            } catch (const Kesto::UI::TweenImportError&) {
            }
        }
    } else {
        try {
            Kesto::UI::TweenSerializer::ImportTweenFromJson(strict, doc);
        } catch (const Kesto::UI::TweenImportError&) {
        }
    }
    // Nothing is caught here: the lenient form is expected to cope with the elements the strict
    // one refuses.
    Kesto::UI::TweenDeserialize::Deserialize(lenient, doc, "Tween/Fuzz.json:1");
    engine.Tick(3, 0.25f);
    for (engine::GameObject* target : {strict, lenient}) {
        for (Kesto::UI::Tween* tween : target->GetComponents<Kesto::UI::Tween>()) {
            // The label is copied into a string of its own before the call that plays it.
            Kesto::UI::Tween::TargetPlayLabel(target, std::string(tween->label), false, true);
            (void)Kesto::UI::TweenSerializer::ExportTweenToJson(*tween);
        }
    }
    engine.Tick(3, 0.25f);
    engine.Clear();
    return 0;
}
