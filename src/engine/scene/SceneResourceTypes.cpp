/*
 * Builds materials, audio clips, textures and sprites from resource files, with one loader
 * function per type. RegisterSceneResourceTypes gives the cache each loader with its file
 * extensions; a loader receives the load context and returns a finished asset, or throws
 * ResourceError when the input cannot be used. Materials and sprites load the textures they name
 * through Resources::Load, so loading one asset can start the load of another.
 */
#include "engine/scene/SceneResourceTypes.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/resources/LoaderFields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Audio.h"
#include "engine/scene/Rendering.h"
#include "json/JsonAccess.h"

namespace engine {
namespace {

using Kesto::Util::JsonNode;
using Kesto::Util::Member;
using loader::Number;
using loader::Numbers;
using loader::ReadColor;
using loader::Str;

// Width and height from a PNG header (0 when it is not one).
void PngSize(const std::string& bytes, int& w, int& h) {
    w = h = 0;
    // 24 bytes cover the height field, which ends at byte 23; the check must come before the reads
    // below. The name starts at byte 1, after the signature's first byte.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return;
    }
    // PNG stores numbers with the high byte first: 00 00 02 80 is 2 * 256 + 128 = 640. Without the
    // cast to unsigned char, a byte of 0x80 or more could be sign-extended and spoil the higher
    // bits.
    auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
    };
    w = static_cast<int>(be32(16));
    h = static_cast<int>(be32(20));
}

std::shared_ptr<Asset> LoadMaterial(ResourceLoadContext& ctx) {
    auto m = std::make_shared<Material>();
    const JsonNode& j = ctx.json;
    if (!j || !j->isObject()) {
        throw ResourceError("a material must be a JSON object");
    }
    // Optional: without it the material keeps the white "_Color" it was constructed with.
    if (JsonNode c = Member(j, "color")) {
        m->SetColor(ReadColor(c, "\"color\""));
    }
    m->shader = Str(Member(j, "shader"), "Standard");
    // Applied after "color", so a "_Color" entry in here wins over it.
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
            Log::Error("Resource \"" + ctx.path + "\" (" + ctx.file.string() +
                       "): \"texture\": \"" + Str(t) + "\" is not a texture resource");
        }
    }
    return m;
}

// Only describes the sound: JSON supplies a description and a length (0 if absent), while a sound
// file is remembered by its path and not decoded here.
std::shared_ptr<Asset> LoadAudioClip(ResourceLoadContext& ctx) {
    auto clip = std::make_shared<AudioClip>();
    if (ctx.isJson()) {
        if (!ctx.json || !ctx.json->isObject()) {
            throw ResourceError("an audio clip must be a JSON object");
        }
        clip->description = ctx.json;
        clip->length = Number(Member(ctx.json, "length"), 0);
    } else {
        clip->file = ctx.file;
    }
    return clip;
}

std::shared_ptr<Asset> LoadTexture(ResourceLoadContext& ctx) {
    auto t = std::make_shared<Texture>();
    if (ctx.isJson()) {
        t->description = ctx.json;
        t->width = static_cast<int>(Number(Member(ctx.json, "width"), 0));
        t->height = static_cast<int>(Number(Member(ctx.json, "height"), 0));
    } else {
        t->file = ctx.file;
        PngSize(ctx.text, t->width, t->height);
        // PngSize reports a missing header as 0 x 0. A header with just one zero side passes this
        // test and is left to SizeProblem.
        if (t->width == 0 && t->height == 0) {
            throw ResourceError("not a PNG image (no PNG header)");
        }
        if (std::string why = Texture::SizeProblem(t->width, t->height); !why.empty()) {
            throw ResourceError(why);
        }
    }
    return t;
}

std::shared_ptr<Asset> LoadSprite(ResourceLoadContext& ctx) {
    auto s = std::make_shared<Sprite>();
    if (ctx.isJson()) {
        std::string tex = Str(Member(ctx.json, "texture"));
        // A sprite may leave out its texture, but one that names a texture must get it; a material
        // in the same position only logs.
        if (!tex.empty()) {
            s->texture = Resources::Load<Texture>(tex);
            if (!s->texture) {
                throw ResourceError("texture \"" + tex + "\" not found");
            }
        }
        // Four numbers select a part of the texture. With any other count the sprite covers the
        // whole texture, so a 64 x 32 image gives the rect 0, 0, 64, 32.
        std::vector<float> r = Numbers(Member(ctx.json, "rect"), "\"rect\"");
        if (r.size() == 4) {
            s->rect = Rect{r[0], r[1], r[2], r[3]};
        } else if (s->texture) {
            s->rect = Rect{0, 0, static_cast<float>(s->texture->width),
                           static_cast<float>(s->texture->height)};
        }
        std::vector<float> b = Numbers(Member(ctx.json, "border"), "\"border\"");
        // A border without exactly four numbers, or a pivot without exactly two, is ignored and
        // the Sprite's default stays.
        if (b.size() == 4) {
            s->border = {b[0], b[1], b[2], b[3]};
        }
        std::vector<float> p = Numbers(Member(ctx.json, "pivot"), "\"pivot\"");
        if (p.size() == 2) {
            s->pivot = {p[0], p[1]};
        }
        s->pixelsPerUnit = Number(Member(ctx.json, "pixelsPerUnit"), 100);
    } else {
        // An image file used directly as a sprite: the same resource path is loaded again as a
        // Texture, and the sprite covers all of it.
        s->texture = Resources::Load<Texture>(ctx.path);
        if (s->texture) {
            s->rect = Rect{0, 0, static_cast<float>(s->texture->width),
                           static_cast<float>(s->texture->height)};
        }
    }
    return s;
}

}  // namespace

// Called from a static initialiser in SceneTypes.cpp, so it must not depend on anything that main
// sets up. Texture and Sprite both list ".png" because LoadSprite loads its own path as a Texture.
void RegisterSceneResourceTypes() {
    ResourceCache::RegisterType(typeid(Material), {"material", {".json"}, LoadMaterial});
    ResourceCache::RegisterType(typeid(AudioClip),
                                {"audio", {".json", ".wav", ".ogg"}, LoadAudioClip});
    ResourceCache::RegisterType(typeid(Texture), {"texture", {".png", ".json"}, LoadTexture});
    ResourceCache::RegisterType(typeid(Sprite), {"sprite", {".json", ".png"}, LoadSprite});
}

}  // namespace engine
