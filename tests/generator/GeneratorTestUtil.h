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
