/*
 * Loads assets from files under a root folder and shares them through a cache keyed by path and
 * type. A process-wide table gives each type its kind, its file extensions and its loader
 * function. A load looks in the cache, finds the type, checks the path, reads the file, parses
 * JSON where needed and hands a context to the loader. Failures end as null and are not cached, so
 * the next request tries the disk again.
 */
#include "engine/resources/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/ColorAsset.h"
#include "engine/resources/LoaderFields.h"
#include "json/JsonAccess.h"
#include "json/JsonReader.h"

namespace engine {

namespace fs = std::filesystem;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

void RegisterTemplateResourceType();  // Template.cpp

// Braces inside strings are skipped, and an escaped quote does not end a string. For a text whose
// first line is {, second "a": "{", and third "b": {}, the result is 1, 3.
std::vector<size_t> JsonObjectLines(std::string_view text) {
    std::vector<size_t> lines;
    size_t line = 1;
    bool inString = false, escape = false;
    for (char c : text) {
        if (c == '\n') {
            ++line;
        }
        if (inString) {
            if (escape) {
                escape = false;
            } else if (c == '\\') {
                escape = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            lines.push_back(line);
        }
    }
    return lines;
}

namespace {

using TypeMap = std::map<std::type_index, ResourceCache::TypeInfo>;

using Kesto::Util::Member;

// The resources' own types; each tier above registers its own.
void RegisterOwnTypes(TypeMap& types) {
    types[typeid(TextAsset)] = {"text", {".json", ".txt"}, [](ResourceLoadContext& ctx) {
                                    return std::make_shared<TextAsset>(ctx.text);
                                }};
    types[typeid(ColorAsset)] = {
        "color", {".json"}, [](ResourceLoadContext& ctx) {
            JsonNode c = Member(ctx.json, "color");
            if (!c) {
                throw ResourceError("a colour needs a \"color\"");
            }
            return std::make_shared<ColorAsset>(loader::ReadColor(c, "\"color\""));
        }};
}

TypeMap& Types() {
    static TypeMap types;
    static bool init = false;
    if (!init) {
        // Set before registering, because RegisterType itself goes through Types(): a registration
        // made from in here must find the flag up, or it would start the set-up again.
        init = true;
        RegisterOwnTypes(types);
        RegisterTemplateResourceType();
    }
    return types;
}

// Accepts relative paths with forward slashes whose segments are neither empty nor dots. The loop
// runs while start <= size so that a trailing slash is caught: in "Prefabs/" the slash is at 7,
// start becomes 8, and the last segment is empty.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view seg = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg == ".." || seg == "." || seg.empty()) {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

}  // namespace

void ResourceCache::RegisterType(std::type_index type, TypeInfo info) {
    Types()[type] = std::move(info);
}

ResourceCache::ResourceCache(fs::path root) : root_(std::move(root)) {}

void ResourceCache::SetRoot(fs::path root) {
    root_ = std::move(root);
    // Keys hold no root, so entries kept from the old folder would answer for files in the new
    // one. Assets held elsewhere stay alive.
    cache_.clear();
}

// An unregistered type, a refused path and a missing file all give the same empty result. The
// error code keeps a failed file query from throwing; that extension just counts as not found.
fs::path ResourceCache::LocateTyped(std::type_index type, std::string_view path) const {
    auto& types = Types();
    auto it = types.find(type);
    if (it == types.end() || !SafePath(path)) {
        return {};
    }
    std::error_code ec;
    for (const std::string& ext : it->second.extensions) {
        fs::path file = root_ / (std::string(path) + ext);
        if (fs::is_regular_file(file, ec)) {
            return file;
        }
    }
    return {};
}

std::shared_ptr<Asset> ResourceCache::LoadTyped(std::type_index type, std::string_view path) {
    auto key = std::make_pair(std::string(path), type);
    if (auto it = cache_.find(key); it != cache_.end()) {
        return it->second;
    }
    auto& types = Types();
    auto ti = types.find(type);
    if (ti == types.end()) {
        Log::Error("Resource \"" + std::string(path) + "\": no loader for this type");
        return nullptr;
    }
    if (!SafePath(path)) {
        Log::Error("Resource path \"" + std::string(path) +
                   "\" is not a path under the assets folder");
        return nullptr;
    }
    fs::path file = LocateTyped(type, path);
    if (file.empty()) {
        return nullptr;  // callers say what was missing in their own words
    }
    ResourceLoadContext ctx;
    ctx.path = std::string(path);
    ctx.file = file;
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Copying through rdbuf leaves the flags of `in` alone, so this detects a file that did
        // not open. An empty file sets the fail bit on ss instead and goes on with empty text.
        if (!in) {
            Log::Error("Resource \"" + ctx.path + "\": " + file.string() + " cannot be read");
            return nullptr;
        }
        ctx.text = ss.str();
    }
    std::shared_ptr<Asset> asset;
    try {
        // Text assets skip parsing, so a malformed .json file can still be loaded as text.
        if (file.extension() == ".json" && ti->second.kind != "text") {
            ctx.json = Kesto::Util::ParseJson(ctx.text, file.string());
            ctx.objectLines = JsonObjectLines(ctx.text);
            JsonNode kind = Member(ctx.json, "kind");
            // A file without a "kind", or with one that is not a string, is accepted as the
            // requested type.
            if (kind && kind->isString() && kind->asString() != ti->second.kind) {
                throw ResourceError("it is a " + kind->asString() + ", not a " + ti->second.kind);
            }
        }
        asset = ti->second.load(ctx);
    } catch (const Kesto::Util::JsonParseError& e) {
        Log::Error(std::string("Resource \"") + ctx.path + "\": " + e.what());
        return nullptr;
    } catch (const ResourceError& e) {
        Log::Error("Resource \"" + ctx.path + "\" (" + file.string() + "): " + e.what());
        return nullptr;
    } catch (const std::exception& e) {
        Log::Error("Resource \"" + ctx.path + "\": " + e.what());
        return nullptr;
    }
    if (!asset) {
        return nullptr;
    }
    asset->path_ = ctx.path;
    // A name the loader has set is kept; otherwise "Prefabs/Desk" is named "Desk".
    if (asset->name_.empty()) {
        size_t slash = ctx.path.rfind('/');
        asset->name_ = slash == std::string::npos ? ctx.path : ctx.path.substr(slash + 1);
    }
    cache_[key] = asset;
    return asset;
}

size_t ResourceCache::UnloadUnusedAssets() {
    size_t dropped = 0;
    // Dropping one asset can release another it held, so passes repeat until one drops nothing. If
    // A comes first and only B holds it, the first pass skips A (count 2) and drops B, the second
    // drops A, the third ends the loop. Assets that hold each other in a ring keep their counts
    // above 1 and stay.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = cache_.begin(); it != cache_.end();) {
            if (it->second.use_count() == 1) {
                it = cache_.erase(it);
                ++dropped;
                changed = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

// Compares the path alone, so the entries of every type go. Present holders keep their copy, while
// the next load reads the file again and makes a separate object.
void ResourceCache::Unload(std::string_view path) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        it = it->first.first == path ? cache_.erase(it) : std::next(it);
    }
}

bool ResourceCache::IsCached(std::string_view path) const {
    for (const auto& [key, asset] : cache_) {
        if (key.first == path) {
            return true;
        }
    }
    return false;
}

ResourceCache& Resources::cache() {
    return Engine::current().resources();
}

}  // namespace engine
