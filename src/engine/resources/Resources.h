#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "json/JsonValue.h"

// Resources by path.
//
// A resource path names a file under the assets root without its extension:
// "Prefabs/Desk" -> <assets>/Prefabs/Desk.json. Which extensions are tried
// depends on the type asked for, first match wins:
//
//   TextAsset  .json, .txt    the file's text, unparsed ("Data/masterJson")
//   Template   .json          an object tree (engine/Template.h)
//   Material   .json          {"color": [r,g,b,a], "shader": "...", "colors": {...}}
//   ColorAsset .json          {"color": [r,g,b,a] or "#RRGGBB"}, shared by reference
//   AudioClip  .json          {"length": s, ...} a description the backend
//                             synthesises; .wav and .ogg files are taken as is
//   Font       .json          {"faces": [...], ...}; .ttf, .otf files as is
//   Texture    .png, .json    an image file, or a description the backend draws
//   Sprite     .json, .png    {"texture": path, "rect": [...]}, or a whole image
//
// A JSON file may say what it is with a top-level "kind" member ("template",
// "material", "color", "audio", "font", "texture", "sprite"); loading it as
// another type is then refused. Loaded resources are cached per path and
// type and shared; UnloadUnusedAssets drops those nobody else holds. A missing
// resource yields null quietly: callers log the miss in their own words. A
// malformed one logs an error naming the path (and the file and line) and
// yields null.
namespace engine {

class Asset {
  public:
    virtual ~Asset() = default;
    // The resource path it was loaded from ("" for one made in code).
    const std::string& path() const { return path_; }
    // The last segment of the path, or the name given in code.
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

  private:
    friend class ResourceCache;
    std::string path_;
    std::string name_;
};

class TextAsset : public Asset {
  public:
    TextAsset() = default;
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

  private:
    friend class ResourceCache;
    std::string text_;
};

// Why a resource could not be made from its file. Loaders throw it; the
// cache logs it and yields null.
class ResourceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads one type of resource from a file (registered per type).
struct ResourceLoadContext {
    std::string path;                 // resource path
    std::filesystem::path file;       // the file found
    std::string text;                 // its contents
    Kesto::Util::JsonNode json;       // parsed when the file is .json
    std::vector<size_t> objectLines;  // line of each JSON object, in document order

    bool isJson() const { return file.extension() == ".json"; }
};

class ResourceCache {
  public:
    explicit ResourceCache(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    void SetRoot(std::filesystem::path root);

    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadTyped(typeid(T), path));
    }
    // The file a path maps to for a type, or empty when none exists.
    template <class T>
    std::filesystem::path Locate(std::string_view path) const {
        return LocateTyped(typeid(T), path);
    }
    // Frees cached resources that nothing outside the cache holds; returns
    // how many were dropped.
    size_t UnloadUnusedAssets();
    // Drops one path (all types) from the cache.
    void Unload(std::string_view path);
    bool IsCached(std::string_view path) const;
    size_t cachedCount() const { return cache_.size(); }

    using Loader = std::function<std::shared_ptr<Asset>(ResourceLoadContext&)>;
    struct TypeInfo {
        std::string kind;                     // "template", "material", ...
        std::vector<std::string> extensions;  // tried in order
        Loader load;
    };
    // Adds or replaces how a type is read. Each tier of the engine registers
    // its own types.
    static void RegisterType(std::type_index type, TypeInfo info);

  private:
    std::shared_ptr<Asset> LoadTyped(std::type_index type, std::string_view path);
    std::filesystem::path LocateTyped(std::type_index type, std::string_view path) const;

    std::filesystem::path root_;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>> cache_;
};

// The current engine's resources.
class Resources {
  public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return cache().Load<T>(path);
    }
    static size_t UnloadUnusedAssets() { return cache().UnloadUnusedAssets(); }
    static void Unload(std::string_view path) { cache().Unload(path); }

  private:
    static ResourceCache& cache();
};

// Lines of the JSON objects in `text`, in document order (the order a
// pre-order walk of the parsed tree meets them).
std::vector<size_t> JsonObjectLines(std::string_view text);

}  // namespace engine
