#include "engine/resources/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/Text.h"
#include "engine/gui/TextUtil.h"
#include "engine/resources/ColorAsset.h"
#include "engine/resources/JsonColor.h"
#include "engine/scene/Audio.h"
#include "engine/scene/Rendering.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"
#include "json/JsonReader.h"

namespace engine {

namespace fs = std::filesystem;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonValue;

void RegisterTemplateResourceType();  // Template.cpp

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

float Number(const JsonNode& n, float def) {
    auto number = Kesto::Util::NumberOf(n);
    return number ? static_cast<float>(*number) : def;
}

std::vector<float> Numbers(const JsonNode& n, const std::string& what) {
    std::vector<float> out;
    if (!n) {
        return out;
    }
    if (!n->isArray()) {
        throw ResourceError(what + " must be an array of numbers");
    }
    for (const JsonNode& e : n->asArray()) {
        if (!e || !e->isNumber()) {
            throw ResourceError(what + " must be an array of numbers");
        }
        out.push_back(Number(e, 0));
    }
    return out;
}

Color ReadColor(const JsonNode& n, const std::string& what) {
    Color c;
    std::string error;
    if (!ReadJsonColor(n, what, c, error)) {
        throw ResourceError(error);
    }
    return c;
}

std::string Str(const JsonNode& n, std::string_view def = "") {
    return n && n->isString() ? n->asString() : std::string(def);
}

// Width and height from a PNG header (0 when it is not one).
void PngSize(const std::string& bytes, int& w, int& h) {
    w = h = 0;
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return;
    }
    auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
    };
    w = static_cast<int>(be32(16));
    h = static_cast<int>(be32(20));
}

bool IsJson(const ResourceLoadContext& ctx) {
    return ctx.file.extension() == ".json";
}

void RegisterBuiltins(TypeMap& types) {
    types[typeid(TextAsset)] = {"text", {".json", ".txt"}, [](ResourceLoadContext& ctx) {
                                    return std::make_shared<TextAsset>(ctx.text);
                                }};
    types[typeid(ColorAsset)] = {"color", {".json"}, [](ResourceLoadContext& ctx) {
                                     JsonNode c = Member(ctx.json, "color");
                                     if (!c) {
                                         throw ResourceError("a colour needs a \"color\"");
                                     }
                                     return std::make_shared<ColorAsset>(ReadColor(c, "\"color\""));
                                 }};
    types[typeid(Material)] = {"material", {".json"}, [](ResourceLoadContext& ctx) {
                                   auto m = std::make_shared<Material>();
                                   const JsonNode& j = ctx.json;
                                   if (!j || !j->isObject()) {
                                       throw ResourceError("a material must be a JSON object");
                                   }
                                   if (JsonNode c = Member(j, "color")) {
                                       m->SetColor(ReadColor(c, "\"color\""));
                                   }
                                   m->shader = Str(Member(j, "shader"), "Standard");
                                   if (JsonNode colors = Member(j, "colors")) {
                                       if (!colors->isObject()) {
                                           throw ResourceError("\"colors\" must be an object");
                                       }
                                       for (const auto& [k, v] : colors->asObject()) {
                                           m->SetColor(k, ReadColor(v, "\"" + k + "\""));
                                       }
                                   }
                                   if (JsonNode t = Member(j, "texture")) {
                                       m->mainTexture = Resources::Load<Texture>(Str(t));
                                       if (!m->mainTexture) {
                                           // The material still draws, untextured.
                                           Log::Error("Resource \"" + ctx.path + "\" (" +
                                                      ctx.file.string() + "): \"texture\": \"" +
                                                      Str(t) + "\" is not a texture resource");
                                       }
                                   }
                                   return m;
                               }};
    types[typeid(AudioClip)] = {
        "audio", {".json", ".wav", ".ogg"}, [](ResourceLoadContext& ctx) {
            auto clip = std::make_shared<AudioClip>();
            if (IsJson(ctx)) {
                if (!ctx.json || !ctx.json->isObject()) {
                    throw ResourceError("an audio clip must be a JSON object");
                }
                clip->description = ctx.json;
                clip->length = Number(Member(ctx.json, "length"), 0);
            } else {
                clip->file = ctx.file;
            }
            return clip;
        }};
    types[typeid(Font)] = {"font", {".json", ".ttf", ".otf"}, [](ResourceLoadContext& ctx) {
                               auto font = std::make_shared<Font>();
                               if (IsJson(ctx)) {
                                   font->description = ctx.json;
                                   JsonNode faces = Member(ctx.json, "faces");
                                   if (faces && faces->isArray()) {
                                       for (const JsonNode& f : faces->asArray()) {
                                           font->faces.push_back(Str(f));
                                       }
                                   } else if (JsonNode face = Member(ctx.json, "face")) {
                                       font->faces.push_back(Str(face));
                                   }
                               } else {
                                   // TrueType, OpenType or a collection of them.
                                   const std::string head = ctx.text.substr(0, 4);
                                   if (head != std::string("\0\1\0\0", 4) && head != "OTTO" &&
                                       head != "true" && head != "ttcf") {
                                       throw ResourceError("not a TrueType or OpenType font");
                                   }
                                   font->faces.push_back(ctx.file.string());
                               }
                               return font;
                           }};
    types[typeid(Texture)] = {
        "texture", {".png", ".json"}, [](ResourceLoadContext& ctx) {
            auto t = std::make_shared<Texture>();
            if (IsJson(ctx)) {
                t->description = ctx.json;
                t->width = static_cast<int>(Number(Member(ctx.json, "width"), 0));
                t->height = static_cast<int>(Number(Member(ctx.json, "height"), 0));
            } else {
                t->file = ctx.file;
                PngSize(ctx.text, t->width, t->height);
                if (t->width == 0 && t->height == 0) {
                    throw ResourceError("not a PNG image (no PNG header)");
                }
                if (std::string why = Texture::SizeProblem(t->width, t->height); !why.empty()) {
                    throw ResourceError(why);
                }
            }
            return t;
        }};
    types[typeid(Sprite)] = {
        "sprite", {".json", ".png"}, [](ResourceLoadContext& ctx) {
            auto s = std::make_shared<Sprite>();
            if (IsJson(ctx)) {
                std::string tex = Str(Member(ctx.json, "texture"));
                if (!tex.empty()) {
                    s->texture = Resources::Load<Texture>(tex);
                    if (!s->texture) {
                        throw ResourceError("texture \"" + tex + "\" not found");
                    }
                }
                std::vector<float> r = Numbers(Member(ctx.json, "rect"), "\"rect\"");
                if (r.size() == 4) {
                    s->rect = Rect{r[0], r[1], r[2], r[3]};
                } else if (s->texture) {
                    s->rect = Rect{0, 0, static_cast<float>(s->texture->width),
                                   static_cast<float>(s->texture->height)};
                }
                std::vector<float> b = Numbers(Member(ctx.json, "border"), "\"border\"");
                if (b.size() == 4) {
                    s->border = {b[0], b[1], b[2], b[3]};
                }
                std::vector<float> p = Numbers(Member(ctx.json, "pivot"), "\"pivot\"");
                if (p.size() == 2) {
                    s->pivot = {p[0], p[1]};
                }
                s->pixelsPerUnit = Number(Member(ctx.json, "pixelsPerUnit"), 100);
            } else {
                s->texture = Resources::Load<Texture>(ctx.path);
                if (s->texture) {
                    s->rect = Rect{0, 0, static_cast<float>(s->texture->width),
                                   static_cast<float>(s->texture->height)};
                }
            }
            return s;
        }};
}

TypeMap& Types() {
    static TypeMap types;
    static bool init = false;
    if (!init) {
        init = true;
        RegisterBuiltins(types);
        RegisterTemplateResourceType();
    }
    return types;
}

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
    cache_.clear();
}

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
        if (!in) {
            Log::Error("Resource \"" + ctx.path + "\": " + file.string() + " cannot be read");
            return nullptr;
        }
        ctx.text = ss.str();
    }
    std::shared_ptr<Asset> asset;
    try {
        if (file.extension() == ".json" && ti->second.kind != "text") {
            ctx.json = Kesto::Util::ParseJson(ctx.text, file.string());
            ctx.objectLines = JsonObjectLines(ctx.text);
            JsonNode kind = Member(ctx.json, "kind");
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
    if (asset->name_.empty()) {
        size_t slash = ctx.path.rfind('/');
        asset->name_ = slash == std::string::npos ? ctx.path : ctx.path.substr(slash + 1);
    }
    cache_[key] = asset;
    return asset;
}

size_t ResourceCache::UnloadUnusedAssets() {
    size_t dropped = 0;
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
