/*
 * Builds the JSON node of a thing from its kind and the entry it is placed through, and records it
 * in the context's tables. MakeThing calls itself for fixed parts, opens the slots other things
 * can go into, and registers the finished node with its parent and kind. FindPartsStack later
 * reads the part lists stored here, which lets MakeReverseEntry hand out a part that already
 * exists.
 */
#include "generator/Context.h"
#include "generator/EulerAngles.h"
#include "generator/GenLog.h"
#include "generator/JsonAccess.h"
#include "json/JsonAccess.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using Kesto::Util::JsonValue;
using Kesto::Util::Member;
using Kesto::Util::MemberText;
using Kesto::Util::Vector3;

using Context = Generater2::Context;

JsonNode Context::MakeThing(std::string_view thingname, const ThingInfo::Entry* entry,
                            const JsonNode& parent) {
    const ThingInfo* kind = master ? master->Find(thingname) : nullptr;
    if (!kind) {
        GenLogError("Fatal Error : ", thingname);
        return nullptr;
    }
    JsonNode obj = JsonValue::Object();
    generator_json::Set(obj, "Thing", JsonValue::String(kind->name));
    // The id is taken before the parts are made, so a thing's "Iid" is lower than those of its
    // parts.
    int32_t iid = iidCount++;
    generator_json::Set(obj, "Iid", JsonValue::Int(iid));
    if (kind->event) {
        generator_json::Set(obj, "Event", kind->event);
    }
    GenLog("MakeThing:", thingname, ":iid:", iid);

    if (kind->hasMaxCount) {
        // The counter starts at "MaxCount" on the first thing of the kind and then counts down: a
        // limit of 2 leaves 1 after the first. It is only kept here and does not stop this call.
        auto [it, added] = ThingsMaxCount.try_emplace(
            kind->name, JsonPath::objectToInt(Member(kind->raw, "MaxCount"), 0));
        it->second -= 1;
    }

    if (entry) {
        Vector3 s(1.0f);
        // A zero scale means none was given; the offset below is then applied at scale 1.
        if (entry->scl != Vector3(0.0f)) {
            generator_json::Set(obj, "Scl", generator_json::Vector3Node(entry->scl));
            s = entry->scl;
        }
        // A fixed position ignores both the entry's `pos` and the kind's offset.
        if (entry->constPos) {
            generator_json::Set(obj, "Pos", generator_json::Vector3Node(*entry->constPos));
        } else if (entry->pos != Vector3(0.0f) || kind->offset != Vector3(0.0f)) {
            Vector3 pos = entry->pos;
            if (kind->offset != Vector3(0.0f)) {
                // The offset grows with the scale: pos (1, 0, 0), scale 2 on each axis and offset
                // (0, 0.5, 0) give (1, 1, 0).
                pos += s * kind->offset;
            }
            generator_json::Set(obj, "Pos", generator_json::Vector3Node(pos));
        }
        if (entry->constRot) {
            generator_json::Set(obj, "Rot", generator_json::Vector3Node(*entry->constRot));
        } else {
            Vector3 entryRandRot = entry->randRot();
            if (entry->rot != Vector3(0.0f) || entryRandRot != Vector3(0.0f) ||
                kind->randRot != Vector3(0.0f)) {
                Vector3 range = entryRandRot + kind->randRot;
                Vector3 rot = entry->rot;
                if (range != Vector3(0.0f)) {
                    Vector3 d(0.0f);
                    for (int axis = 0; axis < 3; ++axis) {
                        // Axes without a range make no draw, so the ranges in the catalogue affect
                        // all later numbers of a seed. A range of 90 spreads from -45 up to 45; a
                        // draw of 0.75 gives 22.5.
                        if (range[axis] != 0.0f) {
                            d[axis] = range[axis] * (static_cast<float>(random.Value()) - 0.5f);
                        }
                    }
                    // The random turn is combined with the entry's rotation as quaternions, since
                    // adding Euler angles axis by axis would give a different orientation.
                    rot = QuaternionToEuler(EulerToQuaternion(entry->rot) * EulerToQuaternion(d));
                }
                generator_json::Set(obj, "Rot", generator_json::Vector3Node(rot));
            }
        }
        if (entry->name && !entry->name->empty()) {
            generator_json::Set(obj, "Name", JsonValue::String(*entry->name));
        }
        if (entry->under) {
            generator_json::Set(obj, "Under", JsonValue::Bool(true));
        }
        if (entry->outside) {
            generator_json::Set(obj, "Outside", JsonValue::Bool(true));
        }
        if (entry->group > 0) {
            generator_json::Set(obj, "Group", JsonValue::Int(entry->group));
        }
    }

    const JsonNode& colours = Member(ColorSet, kind->colorType);
    if (colours && colours->isArray() && !colours->asArray().empty()) {
        // Colours are handed out in turn: with three names, the fourth thing of this colour type
        // gets the first name again.
        int32_t& used = ColorCount[kind->colorType];
        const Kesto::Util::JsonArray& names = colours->asArray();
        generator_json::Set(obj, "Color",
                            JsonValue::String(generator_json::TextOf(
                                names[static_cast<size_t>(used) % names.size()])));
        used += 1;
    }

    if (kind->hasPartsMember) {
        JsonNode parts = JsonValue::Array();
        generator_json::Set(obj, "Parts", parts);
        if (kind->parts) {
            for (const ThingInfo::Entry& part : *kind->parts) {
                // A part entry without kinds marks the run as failed, but the remaining parts are
                // still made.
                if (!part.things || part.things->empty()) {
                    Fail(Concat("kind \"", kind->name, "\": a part entry lists no kinds"));
                    continue;
                }
                int32_t n = static_cast<int32_t>(part.things->size());
                const std::string& choice = (*part.things)[static_cast<size_t>(random.Range(0, n))];
                // The part entry serves as the placing entry, so it supplies the part's position,
                // rotation and padding.
                JsonNode made = MakeThing(choice, &part, obj);
                if (made) {
                    parts->asArray().push_back(std::move(made));
                }
            }
        }
        PartsStack.insert_or_assign(obj.get(), parts);
    }

    if (kind->entrys) {
        // Slots take their padding from the placing entry, so a kind with slots cannot do without
        // one. The node is still registered and returned after the failure.
        if (!entry && !kind->entrys->empty()) {
            Fail(Concat("kind \"", kind->name,
                        "\" has slots (\"Entrys\") but was made without a placing entry"));
        } else {
            for (const ThingInfo::Entry& slot : *kind->entrys) {
                NewEntrySlot(obj, kind, &slot, entry->pad.x, entry->pad.y);
            }
        }
    }

    if (kind->hasPostProc) {
        PostProc(thingname, obj);
    }

    // The tables are keyed by node address; `made_` holds the node itself, so the address stays
    // its own. Parts register during their own calls and therefore come before the thing they
    // belong to.
    RoomStack.insert_or_assign(obj.get(), parent);
    made_.push_back(obj);
    kinds_.emplace(obj.get(), kind);
    return obj;
}

int32_t Context::SetUid(const JsonNode& dic) {
    int32_t uid = uidCount++;
    generator_json::Set(dic, "Uid", JsonValue::Int(uid));
    // Adds one empty place per uid; if `Uids` starts empty and the count at 0, the uid is the
    // index of its place.
    Uids.push_back(nullptr);
    return uid;
}

std::vector<JsonNode> Context::FindPartsStack(std::string_view thingname,
                                              const JsonNode& obj) const {
    std::vector<JsonNode> found;
    // Only direct parts are searched, not parts of parts. An empty result covers both a thing
    // without a part list and a list without a match.
    auto it = PartsStack.find(obj.get());
    if (it == PartsStack.end()) {
        return found;
    }
    for (const JsonNode& part : it->second->asArray()) {
        if (MemberText(part, "Thing") == thingname) {
            found.push_back(part);
        }
    }
    return found;
}
