#include <limits>

#include "generator/Context.h"
#include "generator/GenLog.h"
#include "generator/GeneraterMath.h"
#include "generator/JsonAccess.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"

using Kesto::Util::HasMember;
using Kesto::Util::JsonArray;
using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using Kesto::Util::JsonValue;
using Kesto::Util::Member;
using Kesto::Util::MemberText;

using Context = Generater2::Context;
using ThingInfo = Generater2::ThingInfo;

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The "LockKeys" text of a lock or key: kind, code and shown text.
std::string LockKeyText(const JsonNode& thing) {
    return Concat(MemberText(thing, "Thing"), ":", MemberText(thing, "UnlockCode"),
                  MemberText(thing, "String"));
}

void SetString(const JsonNode& thing, std::string_view key, std::string value) {
    generator_json::Set(thing, key, JsonValue::String(std::move(value)));
}

}  // namespace

ProgressRoutine Generater2::MakeLockAndKeys(Context& ctx, JsonNode room,
                                            std::vector<GoalInfo> goals) {
    (void)room;
    int32_t total = 0;
    for (const GoalInfo& goal : goals) {
        total += goal.level;
    }
    int32_t count = 0;
    auto progress = [&](float part) {
        return (static_cast<float>(count) + part) / static_cast<float>(total);
    };
    for (const GoalInfo& goal : goals) {
        GenLog("MakeLockAndKeys:", goal.target);
        JsonNode keyobj = ctx.MakeReverseEntry(goal.target, true, 0);
        if (!keyobj) {
            GenLogError("** MakeReverseEntry失敗！", goal.target);
            co_return;
        }
        generator_json::Set(keyobj, "Goal", JsonValue::Bool(true));
        int32_t uid = ctx.SetUid(keyobj);
        ctx.Uids[static_cast<size_t>(uid)] = JsonValue::String(goal.target);
        for (int32_t j = 0; j < goal.level; ++j) {
            co_yield progress(0.1f);
            JsonNode lock = ctx.MakeLock(keyobj);
            if (!lock || ctx.Failed()) {
                GenLogError("** MakeLock失敗！", MemberText(keyobj, "Thing"));
                co_return;
            }
            co_yield progress(0.5f);
            std::optional<std::vector<JsonNode>> keys =
                ctx.MakeKeyList(lock, j + 1 < goal.level, j);
            if (!keys || keys->empty() || ctx.Failed()) {
                GenLogError("** MakeKeyList失敗！", MemberText(lock, "Thing"));
                co_return;
            }
            keyobj = keys->front();
            co_yield progress(0.9f);
            count += 1;
        }
    }
    co_yield 1.0f;
}

JsonNode Context::MakeLock(const JsonNode& targetobject) {
    JsonNode dic = GetLockableInParent(targetobject);
    const ThingInfo* kind = dic ? ThingOf(dic) : nullptr;
    if (kind && kind->hasUnlocksMember) {
        SetUid(dic);
        return dic;
    }
    if (kind && kind->locks && !kind->locks->empty()) {
        int32_t lockid = 0;
        std::string lockKind = choiceLocks(*kind->locks, lockid);
        if (Failed()) {
            return nullptr;
        }
        JsonNode lock = MakeThing(lockKind, &(*kind->locks)[static_cast<size_t>(lockid)], dic);
        if (lock) {
            GenLog(MemberText(targetobject, "Thing"), "を入れるロック生成：", lockKind);
            generator_json::Set(dic, "Locks", JsonValue::Array({lock}));
            RemoveEntryAndPartsStackWithGroup(dic);
            SetUid(lock);
            return lock;
        }
    }
    GenLogError("*** ロック生成失敗!:Lockable=", JsonPath::objectToJson(dic),
                "  target=", JsonPath::objectToJson(targetobject),
                "  paretn=", DumpParent(targetobject));
    return nullptr;
}

std::string Context::choiceLocks(const std::vector<ThingInfo::Entry>& locks, int32_t& lockid) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    int32_t lowest = std::numeric_limits<int32_t>::max();
    for (size_t e = 0; e < locks.size(); ++e) {
        if (!locks[e].things) {
            continue;
        }
        const std::vector<std::string>& kinds = *locks[e].things;
        for (size_t k = 0; k < kinds.size(); ++k) {
            auto used = UsedLock.find(kinds[k]);
            if (used == UsedLock.end()) {
                Fail(Concat("lock mount names \"", kinds[k], "\", which is not a lock kind"));
                return "";
            }
            if (used->second < lowest) {
                lowest = used->second;
                pairs.clear();
            }
            if (used->second == lowest) {
                pairs.emplace_back(static_cast<int32_t>(e), static_cast<int32_t>(k));
            }
        }
    }
    if (pairs.empty()) {
        Fail("a lock mount lists no lock kinds");
        return "";
    }
    auto [e, k] = pairs[static_cast<size_t>(random.Range(0, static_cast<int32_t>(pairs.size())))];
    lockid = e;
    return (*locks[static_cast<size_t>(e)].things)[static_cast<size_t>(k)];
}

int32_t Context::UsedKeyCount(std::string_view keyname) const {
    for (const auto& [name, count] : UsedKey) {
        if (name == keyname) {
            return count;
        }
    }
    return 0;
}

std::string Context::getMinUsedKey(const std::vector<std::string>& unlocks) {
    std::vector<const std::string*> least;
    int32_t lowest = std::numeric_limits<int32_t>::max();
    for (const std::string& key : unlocks) {
        int32_t used = UsedKeyCount(key);
        if (used < lowest) {
            lowest = used;
            least.clear();
        }
        if (used == lowest) {
            least.push_back(&key);
        }
    }
    if (least.empty()) {
        Fail("a lock kind lists no key kinds");
        return "";
    }
    return *least[static_cast<size_t>(random.Range(0, static_cast<int32_t>(least.size())))];
}

int32_t Context::countUsedLock(std::string_view lockname) {
    const ThingInfo* kind = master->Find(lockname);
    if (!kind || !kind->unlocks || kind->unlocks->empty()) {
        return 999;
    }
    int32_t lowest = std::numeric_limits<int32_t>::max();
    for (const std::string& key : *kind->unlocks) {
        lowest = std::min(lowest, UsedKeyCount(key));
    }
    return lowest;
}

JsonNode Context::MakeKeyThing(std::string_view thing, bool isPrimaryKye, int32_t level) {
    (void)level;
    JsonNode key = MakeReverseEntry(thing, isPrimaryKye, 0);
    if (key && isPrimaryKye) {
        JsonNode container = GetLockableInParent(key);
        if (container) {
            GenLog("RemoveEntryAndPartsStackWithGroup:", MemberText(container, "Thing"));
            RemoveEntryAndPartsStackWithGroup(container);
        } else {
            GenLogError("*** MakeKeyThing : GetLockableInParent失敗:", thing, " :",
                        DumpParent(key));
        }
    }
    return key;
}

std::optional<std::vector<JsonNode>> Context::MakeKeyList(const JsonNode& lockaobj,
                                                          bool isPrimaryKye, int32_t level) {
    const ThingInfo* lockKind = ThingOf(lockaobj);
    if (!lockKind || !lockKind->unlocks || lockKind->unlocks->empty()) {
        Fail(Concat("\"", MemberText(lockaobj, "Thing"),
                    "\" was made as a lock but has no key kinds (\"Unlocks\")"));
        return std::nullopt;
    }
    std::string K = getMinUsedKey(*lockKind->unlocks);
    int32_t n = JsonPath::getInt(lockKind->raw, "SlotNum", 0);
    std::vector<JsonNode> keys;

    if (StartsWith(K, "Number")) {
        std::vector<std::string> puzzle =
            GeneraterMath::MakeMath(random, n, normalizeLevel, [this] { return ValiableChar(); });
        JsonNode key = MakeKeyThing("String", isPrimaryKye, level);
        if (key) {
            for (size_t i = 1; i < puzzle.size(); ++i) {
                SetString(key, "String", puzzle[i]);
                keys.push_back(key);
                if (i + 1 < puzzle.size()) {
                    key = MakeKeyThing("String", false, level);
                    if (!key) {
                        GenLogError("*** SubKey生成失敗:", K);
                        return std::nullopt;
                    }
                }
            }
            SetString(lockaobj, "CodeType", K);
            SetString(lockaobj, "UnlockCode", puzzle.front());
        }
    } else if (StartsWith(K, "Code")) {
        int32_t s = static_cast<int32_t>(CodeSet.size());
        if (s == 0) {
            Fail(Concat("the code lock key \"", K, "\" needs an alphabet in \"CodeSets\""));
            return std::nullopt;
        }
        size_t b = static_cast<size_t>(random.Range(0, s));
        const std::vector<std::string>& glyphs = CodeGlyphs[b];
        std::string code = MakeRandomCode(n, static_cast<int32_t>(glyphs.size()), false);
        const std::string& font = master->codeSetInfo[b].font;
        JsonNode key = MakeKeyThing(font == "Pict" ? "Picture" : "String", isPrimaryKye, level);
        if (key) {
            std::string text;
            for (char digit : code) {
                text += glyphs[static_cast<size_t>(digit - '0')];
            }
            SetString(key, "String", text);
            SetString(lockaobj, "CodeType", K);
            SetString(lockaobj, "UnlockCode", text);
            SetString(lockaobj, "CodeSet", CodeSet[b]);
            if (!font.empty()) {
                SetString(lockaobj, "Font", font);
                SetString(key, "Font", font);
            }
            keys.push_back(key);
        } else {
            GenLogError("*** Key生成失敗:", K);
        }
    } else if (StartsWith(K, "Slider")) {
        std::string code = MakeRandomSlider(n);
        SetString(lockaobj, "CodeType", K);
        SetString(lockaobj, "UnlockCode", code);
        const std::vector<std::string>& hints = master->sliderHints;
        int32_t t = static_cast<int32_t>(hints.size());
        int32_t b = random.Range(0, t);
        for (int32_t i = 0; i < t; ++i) {
            const ThingInfo* hint = master->Find(hints[static_cast<size_t>((b + i) % t)]);
            if (hint->sliderHints() != n) {
                continue;
            }
            JsonNode key = MakeKeyThing(hint->name, isPrimaryKye, level);
            if (!key) {
                continue;
            }
            SetString(key, "Code", code);
            std::string shape = JsonPath::getString(hint->raw, "TempShape", "");
            const JsonNode& parts = Member(key, "Parts");
            for (size_t d = 0; d < code.size(); ++d) {
                if (!parts || d >= parts->asArray().size()) {
                    break;
                }
                std::string digitShape;
                for (char c : shape) {
                    if (c == '*') {
                        digitShape.push_back(code[d]);
                    } else {
                        digitShape.push_back(c);
                    }
                }
                SetString(parts->asArray()[d], "Shape", std::move(digitShape));
            }
            keys.push_back(key);
            break;
        }
    } else if (StartsWith(K, "Color")) {
        std::string code = MakeRandomCode(n, 6, false);
        SetString(lockaobj, "CodeType", K);
        SetString(lockaobj, "UnlockCode", code);
        JsonNode colours = MakeRandomColorSlot(6);
        generator_json::Set(lockaobj, "CodeColor", colours);
        const std::vector<std::string>& hints = master->colorHints;
        int32_t t = static_cast<int32_t>(hints.size());
        int32_t b = random.Range(0, t);
        for (int32_t i = 0; i < t; ++i) {
            const ThingInfo* hint = master->Find(hints[static_cast<size_t>((b + i) % t)]);
            if (hint->colorHints() != n) {
                continue;
            }
            JsonNode key = MakeKeyThing(hint->name, isPrimaryKye, level);
            if (!key) {
                continue;
            }
            SetString(key, "Code", code);
            const JsonNode& parts = Member(key, "Parts");
            const JsonArray& shown = colours->asArray();
            for (size_t d = 0; d < code.size(); ++d) {
                size_t index = static_cast<size_t>(code[d] - '0');
                if (!parts || d >= parts->asArray().size() || index >= shown.size()) {
                    break;
                }
                generator_json::Set(parts->asArray()[d], "Color", shown[index]);
            }
            keys.push_back(key);
            break;
        }
    } else if (StartsWith(K, "Mark")) {
        std::string name = Concat(K, level);
        SetString(lockaobj, "CodeType", K);
        SetString(lockaobj, "UnlockCode", name);
        const ThingInfo* mark = master->Find(K);
        SetString(lockaobj, "Slot", mark ? JsonPath::getString(mark->raw, "Slot", "") : "");
        for (int32_t i = 0; i < n; ++i) {
            // The first mark always goes where a lock can close it.
            JsonNode key = MakeKeyThing(K, i == 0, level);
            if (key) {
                SetString(key, "Name", name);
                keys.push_back(key);
            } else {
                GenLogError("Mark Fatal...", K);
            }
        }
    } else {
        JsonNode key = MakeKeyThing(K, isPrimaryKye, level);
        if (key) {
            std::string name = Concat(MemberText(key, "Thing"), level);
            SetString(key, "Name", name);
            SetString(lockaobj, "UnlockCode", name);
            SetString(lockaobj, "CodeType", "Item");
            keys.push_back(key);
        }
    }
    if (Failed()) {
        return std::nullopt;
    }

    if (keys.empty()) {
        GenLogError("fatal error : ", K);
        return keys;
    }
    JsonArray uids;
    std::string colour;
    for (size_t i = 0; i < keys.size(); ++i) {
        const JsonNode& key = keys[i];
        int32_t uid = SetUid(key);
        uids.push_back(JsonValue::Int(uid));
        Uids[static_cast<size_t>(uid)] = JsonValue::String(LockKeyText(key));
        if (i == 0) {
            int32_t c = 0;
            auto used = std::find_if(UsedKey.begin(), UsedKey.end(),
                                     [&](const auto& entry) { return entry.first == K; });
            if (used != UsedKey.end()) {
                used->second += 1;
                c = UsedColor[K] + 1;
            } else {
                UsedKey.emplace_back(K, 1);
                c = random.Range(0, 10);
            }
            UsedColor[K] = c;
            const JsonNode& lockColours = Member(ColorSet, "Locks");
            if (lockColours && lockColours->isArray() && !lockColours->asArray().empty()) {
                const JsonArray& names = lockColours->asArray();
                colour = generator_json::TextOf(names[static_cast<size_t>(c) % names.size()]);
            }
            SetString(lockaobj, "Color", colour);
            for (auto& [name, value] : UsedLock) {
                value = countUsedLock(name);
            }
        }
        if (!HasMember(key, "Color")) {
            SetString(key, "Color", colour);
        }
    }
    int32_t lockUid = JsonPath::objectToInt(Member(lockaobj, "Uid"), -1);
    if (lockUid >= 0 && static_cast<size_t>(lockUid) < Uids.size()) {
        JsonNode entry = JsonValue::Object();
        generator_json::Set(entry, "code", JsonValue::String(LockKeyText(lockaobj)));
        generator_json::Set(entry, "keys", JsonValue::Array(std::move(uids)));
        Uids[static_cast<size_t>(lockUid)] = entry;
    }
    return keys;
}

void Context::RemoveEntryAndPartsStack(const JsonNode& obj) {
    for (const char* member : {"Entrys", "Parts"}) {
        const JsonNode& children = Member(obj, member);
        if (children && children->isArray()) {
            for (const JsonNode& child : children->asArray()) {
                RemoveEntryAndPartsStack(child);
            }
        }
    }
    if (EntryStack.Find(obj.get())) {
        GenLog("RemoveEntry EntryStack:", MemberText(obj, "Thing"));
        EntryStack.Remove(obj.get());
    }
    if (PartsStack.erase(obj.get()) > 0) {
        GenLog("RemoveEntry PartsStack:", MemberText(obj, "Thing"));
    }
}

void Context::RemoveEntryAndPartsStackWithGroup(const JsonNode& obj) {
    if (!HasMember(obj, "Group")) {
        RemoveEntryAndPartsStack(obj);
        return;
    }
    int32_t g = JsonPath::objectToInt(Member(obj, "Group"), 0);
    JsonNode parent = ParentOf(obj);
    const JsonNode& parts = Member(parent, "Parts");
    if (!parts || !parts->isArray()) {
        return;
    }
    for (const JsonNode& part : parts->asArray()) {
        if (JsonPath::objectToInt(Member(part, "Group"), 0) == g) {
            RemoveEntryAndPartsStack(part);
        }
    }
}
