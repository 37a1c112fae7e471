/*
 * Times the JSON code on one catalogue-like tree: parsing indented and compact text, writing both
 * forms, copying and merging kinds, and reading by path. Catalogue builds the tree from the fixed
 * seed of Lcg, with Vec and Part filling in nested values, and Tree keeps it for the life of the
 * process. The benchmarks fetch it before their loops, so building it is not timed. They share the
 * tree, so none may change it; the merge works on copies. The text to parse comes from the
 * JsonPath writers.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "json/JsonPath.h"
#include "json/JsonReader.h"

using namespace Kesto::Util;

namespace {

// A deterministic stand-in for the master catalogue: a few hundred kinds,
// each with scalars, vectors, colours and nested part/entry/lock records.
class Lcg {
  public:
    uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of a generator modulo 2^32 repeat after few steps (the lowest one simply
        // alternates), so the low 8 are dropped. The unsigned overflow above is well defined and
        // does the modulo.
        return state_ >> 8;
    }
    int32_t range(int32_t lo, int32_t hi) {
        // Both ends are included: range(0, 5) takes the remainder by 6, which fits the six-entry
        // name tables in Catalogue. hi = lo - 1 would divide by zero.
        return lo + static_cast<int32_t>(next() % static_cast<uint32_t>(hi - lo + 1));
    }
    double unit() { return (next() & 0xFFFF) / 65536.0; }

  private:
    uint32_t state_ = 12345u;
};

JsonNode Vec(Lcg& r, int n) {
    JsonNode v = JsonValue::Array();
    for (int i = 0; i < n; ++i) {
        // A draw of 125 with a unit of 0.5 gives 1.25 + 0.005 = 1.255. The small second term gives
        // the numbers more digits to write and parse.
        v->asArray().push_back(JsonValue::Double(r.range(-300, 300) / 100.0 + r.unit() * 0.01));
    }
    return v;
}

JsonNode Part(Lcg& r, int kind, int index) {
    JsonNode p = JsonValue::Object();
    JsonObject& o = p->asObject();
    o.set("Name", JsonValue::String("Part" + std::to_string(kind) + "_" + std::to_string(index)));
    o.set("Shape", JsonValue::String(r.range(0, 1) ? "Drawer" : "Door"));
    o.set("Position", Vec(r, 3));
    o.set("Rotation", Vec(r, 3));
    o.set("Openable", JsonValue::Bool(r.range(0, 1) == 1));
    o.set("Weight", JsonValue::Long(r.range(1, 50)));
    return p;
}

JsonNode Catalogue(size_t kinds) {
    Lcg r;
    static const char* kClasses[] = {"Furniture", "Container", "Lock", "Key", "Card", "Picture"};
    static const char* kColors[] = {"Red", "Blue", "Green", "Yellow", "White", "Black"};
    JsonNode things = JsonValue::Object();
    for (size_t k = 0; k < kinds; ++k) {
        const int kind = static_cast<int>(k);
        JsonNode t = JsonValue::Object();
        JsonObject& o = t->asObject();
        o.set("Class", JsonValue::String(kClasses[r.range(0, 5)]));
        o.set("Shape", JsonValue::String("Prefab_" + std::to_string(kind % 97)));
        o.set("Title", JsonValue::String("引き出しのある棚 " + std::to_string(kind)));
        o.set("Size", Vec(r, 3));
        JsonNode color = JsonValue::Array();
        for (int c = 0; c < 3; ++c) {
            color->asArray().push_back(JsonValue::Long(r.range(0, 255)));
        }
        o.set("Color", color);
        o.set("Material", JsonValue::String(kColors[r.range(0, 5)]));
        o.set("Rarity", JsonValue::Double(r.unit()));
        o.set("MinLevel", JsonValue::Long(r.range(1, 100)));
        o.set("Stackable", JsonValue::Bool(r.range(0, 1) == 0));
        JsonNode parts = JsonValue::Array();
        // n is drawn once, before the loop; in the condition it would be drawn anew on every pass.
        // Zero leaves an empty array.
        for (int i = 0, n = r.range(0, 3); i < n; ++i) {
            parts->asArray().push_back(Part(r, kind, i));
        }
        o.set("Parts", parts);
        JsonNode entrys = JsonValue::Array();
        for (int i = 0, n = r.range(0, 2); i < n; ++i) {
            JsonNode e = JsonValue::Object();
            e->asObject().set("Slot", JsonValue::String("Entry" + std::to_string(i)));
            e->asObject().set("Offset", Vec(r, 2));
            e->asObject().set("Capacity", JsonValue::Long(r.range(1, 4)));
            entrys->asArray().push_back(e);
        }
        o.set("Entrys", entrys);
        JsonNode locks = JsonValue::Object();
        locks->asObject().set("Type", JsonValue::String(r.range(0, 1) ? "Digit" : "Colour"));
        locks->asObject().set("Length", JsonValue::Long(r.range(3, 6)));
        o.set("Locks", locks);
        // BM_PathReads looks up Thing7 and Thing150 by these names, so the tree needs at least 151
        // kinds.
        things->asObject().set("Thing" + std::to_string(kind), t);
    }
    JsonNode root = JsonValue::Object();
    root->asObject().set("Version", JsonValue::Long(2));
    root->asObject().set("things", things);
    return root;
}

// Sized so the indented text, as a catalogue file is written, is ~200 KB.
const JsonNode& Tree() {
    static const JsonNode tree = Catalogue(300);
    return tree;
}

void BM_ParseCatalogue(benchmark::State& state) {
    const std::string text = JsonPath::objectToFormatJson(Tree(), 0);
    for (auto _ : state) {
        JsonNode root = ParseJson(text, "catalogue");
        benchmark::DoNotOptimize(root);
        // Letting go of the parsed tree is kept out of the timing.
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_KB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_ParseCatalogue);

// Here the parsed tree is released at the end of each pass inside the timing, unlike in
// BM_ParseCatalogue, so the two times differ by more than the whitespace.
void BM_ParseCatalogueCompact(benchmark::State& state) {
    const std::string text = JsonPath::objectToJson(Tree());
    for (auto _ : state) {
        JsonNode root = ParseJson(text, "catalogue");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["text_KB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_ParseCatalogueCompact);

void BM_ObjectToJson(benchmark::State& state) {
    const JsonNode& tree = Tree();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = JsonPath::objectToJson(tree);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    // The tree does not change between passes, so the size from the last one holds for all.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["text_KB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_ObjectToJson);

void BM_ObjectToFormatJson(benchmark::State& state) {
    const JsonNode& tree = Tree();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = JsonPath::objectToFormatJson(tree, 0);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ObjectToFormatJson);

// Template inheritance at catalogue load: copy a kind, merge another over it.
void BM_CopyAndMergeKinds(benchmark::State& state) {
    const JsonObject& things = JsonPath::getDictionary(Tree(), "things")->asObject();
    for (auto _ : state) {
        // Kinds are taken in pairs, 0 with 1, then 2 with 3; i + 1 < size() leaves out a last one
        // without a partner.
        for (size_t i = 0; i + 1 < things.size(); i += 2) {
            // The merge writes into its first argument. Without the copy it would change the
            // shared tree, and later passes would merge into kinds already merged.
            JsonNode copy = JsonPath::copyObject(things.at(i).second);
            JsonPath::margeDictionary(copy, things.at(i + 1).second);
            benchmark::DoNotOptimize(copy);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (things.size() / 2)));
}
BENCHMARK(BM_CopyAndMergeKinds);

void BM_PathReads(benchmark::State& state) {
    const JsonNode& tree = Tree();
    int64_t sum = 0;
    for (auto _ : state) {
        sum += JsonPath::getInt(tree, "things.Thing150.MinLevel", 0);
        // The cast cuts toward zero, so a size of 1.255 adds 1; the sum is there to keep the reads
        // from being optimised away.
        sum += static_cast<int64_t>(JsonPath::getFloat(tree, "$.things['Thing7'].Size[1]", 0));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PathReads);

}  // namespace
