/*
 * Teaches the resource cache to load fonts: a JSON description is kept whole and its faces listed
 * in order, while a binary font file is recognised by its first four bytes and recorded by path.
 */
#include "engine/gui/GuiResourceTypes.h"

#include "engine/gui/Text.h"
#include "engine/resources/LoaderFields.h"
#include "engine/resources/Resources.h"
#include "json/JsonAccess.h"

namespace engine {
namespace {

using Kesto::Util::JsonNode;
using Kesto::Util::Member;
using loader::Str;

std::shared_ptr<Asset> LoadFont(ResourceLoadContext& ctx) {
    auto font = std::make_shared<Font>();
    if (ctx.isJson()) {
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
        // The explicit length is needed because this signature starts with a zero byte, where a
        // plain C string would end. A file shorter than four bytes matches none and is refused.
        if (head != std::string("\0\1\0\0", 4) && head != "OTTO" && head != "true" &&
            head != "ttcf") {
            throw ResourceError("not a TrueType or OpenType font");
        }
        font->faces.push_back(ctx.file.string());
    }
    return font;
}

}  // namespace

void RegisterGuiResourceTypes() {
    ResourceCache::RegisterType(typeid(Font), {"font", {".json", ".ttf", ".otf"}, LoadFont});
}

}  // namespace engine
