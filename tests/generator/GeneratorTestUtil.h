#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "generator/Catalogue.h"
#include "generator/Context.h"
#include "generator/Generater2.h"
#include "json/JsonPath.h"
#include "json/JsonValue.h"

namespace gentest {

using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using Kesto::Util::JsonValue;

inline std::string FixturePath(std::string_view name) {
    return std::string(KESTO_SOURCE_DIR) + "/tests/generator/fixtures/" + std::string(name);
}

inline std::string ReadFixture(std::string_view name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A catalogue text holding `things` (members of "Things", as JSON text)
// after a bare "Room" and "Exit"; a later member of the same name replaces
// them. `extra` adds top-level members.
inline std::string CatalogueText(std::string_view things, std::string_view extra = "") {
    std::string text = R"({"Colors": ["Red", "Blue", "Green", "Yellow", "White", "Black"],
        "ColorSets": [{"Locks": ["Red", "Blue"]}], "CodeSets": [{"code": "0123456789"}],)";
    text += extra;
    text += R"( "Things": {"Room": {}, "Exit": {})";
    if (!things.empty()) {
        text += ",";
        text += things;
    }
    text += "}}";
    return text;
}

// Captures what the generator writes out and starts each test with an empty
// log buffer.
class GeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Generater2::LogClear();
        Generater2::SetLogSink([this](const std::string& message) { written += message; });
    }
    void TearDown() override {
        Generater2::SetLogSink(nullptr);
        Generater2::LogClear();
    }

    void Load(const std::string& text) {
        ASSERT_TRUE(Generater2::LoadMaster(text, "test catalogue")) << Generater2::LastError();
    }
    void LoadFixture(std::string_view name) { Load(ReadFixture(name)); }

    // Everything logged so far, written out or still buffered.
    std::string AllLog() const { return written + Generater2::logstr; }

    std::string written;
};

inline std::string Str(const JsonNode& node, std::string_view path) {
    return JsonPath::getString(node, path, "");
}

}  // namespace gentest

namespace gentest {

// `text` with `members` added at the end of its "Things" object; a member of
// a name already there replaces it.
inline std::string WithThings(std::string text, std::string_view members) {
    size_t outer = text.rfind('}');
    size_t things = text.rfind('}', outer - 1);
    text.insert(things, std::string(",") + std::string(members));
    return text;
}

// Every thing record of a room tree, parents before their children.
inline void CollectThings(const JsonNode& thing, std::vector<JsonNode>& out) {
    if (!thing || !thing->isObject()) {
        return;
    }
    out.push_back(thing);
    for (const char* member : {"Parts", "Entrys", "Locks"}) {
        JsonNode children = thing->asObject().get(member);
        if (children && children->isArray()) {
            for (const JsonNode& child : children->asArray()) {
                CollectThings(child, out);
            }
        }
    }
}

inline std::vector<JsonNode> ThingsOf(const JsonNode& room, std::string_view kind = "") {
    std::vector<JsonNode> all;
    CollectThings(room, all);
    std::vector<JsonNode> found;
    for (const JsonNode& thing : all) {
        if (kind.empty() || JsonPath::getString(thing, "Thing", "") == kind) {
            found.push_back(thing);
        }
    }
    return found;
}

// The records with a "CodeType": the locks, in tree order.
inline std::vector<JsonNode> LocksOf(const JsonNode& room) {
    std::vector<JsonNode> locks;
    for (const JsonNode& thing : ThingsOf(room)) {
        if (JsonPath::contains(thing, "CodeType")) {
            locks.push_back(thing);
        }
    }
    return locks;
}

// One attempt run by hand: the room, then a chain of `locks` locks for the
// exit, without dummies.
struct Chain {
    std::unique_ptr<Generater2::Context> ctx;
    JsonNode room;
    std::vector<float> values;
    bool finished = false;
};

inline Chain RunChain(int32_t seed, int32_t locks, float level = 0.1f) {
    Chain chain;
    chain.ctx = std::make_unique<Generater2::Context>(seed, level);
    chain.room = chain.ctx->MakeThing("Room", nullptr, nullptr);
    chain.ctx->SetUid(chain.room);
    chain.ctx->Uids[0] = JsonValue::String("Room");
    ProgressRoutine routine =
        Generater2::MakeLockAndKeys(*chain.ctx, chain.room, {Generater2::GoalInfo("Exit", locks)});
    while (routine.Next()) {
        chain.values.push_back(routine.Value());
    }
    chain.finished = !chain.values.empty() && chain.values.back() == 1.0f;
    return chain;
}

}  // namespace gentest
