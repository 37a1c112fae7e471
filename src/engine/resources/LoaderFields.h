#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "json/JsonValue.h"

// Lenient field reads shared by the resource loaders of every tier: a
// missing member takes its default, a member of the wrong shape throws
// ResourceError naming it.
namespace engine::loader {

float Number(const Kesto::Util::JsonNode& n, float def);
// An array of numbers; empty when `n` is missing.
std::vector<float> Numbers(const Kesto::Util::JsonNode& n, const std::string& what);
Color ReadColor(const Kesto::Util::JsonNode& n, const std::string& what);
std::string Str(const Kesto::Util::JsonNode& n, std::string_view def = "");

}  // namespace engine::loader
