/*
 * Builds chains of locks and keys backwards from each goal. A goal is placed, the container around
 * it gets a lock, keys are made for that lock, and the first key becomes the next thing to be
 * locked away, once per level. MakeKeyList picks the key kind, hands over to one maker per key
 * family and then registers the result. The use counts kept in UsedKey and UsedLock steer later
 * choices towards kinds used least. A lock needs its Uid before its keys are registered, because
 * its code and key list are stored in Uids under that number.
 */
#include <algorithm>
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

// The "LockKeys" text of a lock or key: kind, code and shown text.
std::string LockKeyText(const JsonNode& thing) {
    return Concat(MemberText(thing, "Thing"), ":", MemberText(thing, "UnlockCode"),
                  MemberText(thing, "String"));
}

void SetString(const JsonNode& thing, std::string_view key, std::string value) {
    generator_json::Set(thing, key, JsonValue::String(std::move(value)));
}

}  // namespace

// `goals` is taken by value, so it lives in the coroutine frame between resumes. `ctx` is only a
// reference and must outlive the routine. Failure ends the routine early without the final 1.0, so
// reaching 1.0 means that all goals got their full chains.
ProgressRoutine Generater2::MakeLockAndKeys(Context& ctx, JsonNode room,
                                            std::vector<GoalInfo> goals) {
    (void)room;
    int32_t total = 0;
    for (const GoalInfo& goal : goals) {
        total += goal.level;
    }
    int32_t count = 0;
    // `count` is the number of finished lock steps over all goals. With goal levels 2 and 1 the
    // total is 3, so the middle of the second step reports (1 + 0.5) / 3 = 0.5. If every level is
    // 0 the inner loop never runs and the division is not reached.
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
            // Every level but the last asks for a primary key, since that key has to sit in
            // something the next round can lock. With level 3 the flags are true, true, false.
            std::optional<std::vector<JsonNode>> keys =
                ctx.MakeKeyList(lock, j + 1 < goal.level, j);
            if (!keys || keys->empty() || ctx.Failed()) {
                GenLogError("** MakeKeyList失敗！", MemberText(lock, "Thing"));
                co_return;
            }
            // The chain goes on from the first key only; further keys of the same lock are not
            // locked away by this loop.
            keyobj = keys->front();
            co_yield progress(0.9f);
            count += 1;
        }
    }
    co_yield 1.0f;
}

// Returns the lock that closes the nearest lockable found around the target. Either the lockable
// itself is the lock, because its kind has an unlocks member, or a new lock thing is made on one
// of its lock mounts. Both paths call SetUid, which RegisterKeys relies on later. Null means that
// no lock could be made.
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
        // `lockid` is the mount that choiceLocks drew the kind from, so the lock is made with the
        // data of a mount that lists it.
        JsonNode lock = MakeThing(lockKind, &(*kind->locks)[static_cast<size_t>(lockid)], dic);
        if (lock) {
            GenLog(MemberText(targetobject, "Thing"), "を入れるロック生成：", lockKind);
            generator_json::Set(dic, "Locks", JsonValue::Array({lock}));
            // Takes the locked container, with the rest of its group, off both stacks now that its
            // lock exists.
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

// Picks at random among the lock kinds with the lowest count in UsedLock and writes the index of
// its mount to `lockid`. A kind listed on two mounts counts as two candidates. On failure `lockid`
// is left as it was, so callers check Failed() before using it.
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
            // A lower count discards the candidates gathered so far. For counts 2, 0, 0 the first
            // is dropped at the second, and the last two remain to draw from.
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

// A key kind gets its entry in UsedKey on first use, so a name that is not found has been used 0
// times.
int32_t Context::UsedKeyCount(std::string_view keyname) const {
    for (const auto& [name, count] : UsedKey) {
        if (name == keyname) {
            return count;
        }
    }
    return 0;
}

// Same selection as choiceLocks, but over key kinds: gathers the ones tied for the fewest uses and
// draws one. `least` points into `unlocks`, so the list must not change before the return copies
// the name.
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

// A lock kind counts as used as often as its least used key kind: with keys used 3 and 1 times the
// result is 1. A kind that is unknown or has no keys gets 999, which ranks it behind the others
// until their counts grow that high.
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

// Places a key of the given kind. For a primary key, the lockable around it is taken off the
// stacks right away, because MakeLock will look for a lockable around this key in the next round.
// A missing lockable is only logged here and the key is still returned; the next MakeLock then
// finds nothing to lock and ends the chain.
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
    // Prefers the least used key kind, so that puzzles vary from lock to lock.
    const std::string K = getMinUsedKey(*lockKind->unlocks);
    const KeyRequest request{lockaobj, K, JsonPath::getInt(lockKind->raw, "SlotNum", 0),
                             isPrimaryKye, level};
    std::optional<std::vector<JsonNode>> keys;
    switch (KeyFamilyOf(K)) {
        case KeyFamily::Number:
            keys = MakeNumberKeys(request);
            break;
        case KeyFamily::Code:
            keys = MakeCodeKeys(request);
            break;
        case KeyFamily::Slider:
            keys = MakeSliderKeys(request);
            break;
        case KeyFamily::Color:
            keys = MakeColorKeys(request);
            break;
        case KeyFamily::Mark:
            keys = MakeMarkKeys(request);
            break;
        case KeyFamily::Item:
            keys = MakeItemKeys(request);
            break;
    }
    // Registration comes after this check and the empty one below, so a failed attempt does not
    // raise the use counts or advance the lock colours.
    if (!keys || Failed()) {
        return std::nullopt;
    }
    if (keys->empty()) {
        GenLogError("fatal error : ", K);
        return keys;
    }
    RegisterKeys(lockaobj, K, *keys);
    return keys;
}

// A puzzle written on several "String" keys: each shows one line, and the
// lock's code is the answer.
std::optional<std::vector<JsonNode>> Context::MakeNumberKeys(const KeyRequest& request) {
    // The first text is the answer and the rest are the lines to show. A plain code gives one key,
    // a one-variable equation two and a two-variable equation three.
    std::vector<std::string> puzzle = GeneraterMath::MakeMath(random, request.slots, normalizeLevel,
                                                              [this] { return ValiableChar(); });
    std::vector<JsonNode> keys;
    JsonNode key = MakeKeyThing("String", request.isPrimaryKye, request.level);
    if (!key) {
        return keys;
    }
    // Only the key with the first line can be primary; the keys that give variable values are made
    // with false. If one of those cannot be placed the puzzle has no solution, so the whole list
    // is given up.
    for (size_t i = 1; i < puzzle.size(); ++i) {
        SetString(key, "String", puzzle[i]);
        keys.push_back(key);
        if (i + 1 < puzzle.size()) {
            key = MakeKeyThing("String", false, request.level);
            if (!key) {
                GenLogError("*** SubKey生成失敗:", request.keyName);
                return std::nullopt;
            }
        }
    }
    SetString(request.lock, "CodeType", request.keyName);
    SetString(request.lock, "UnlockCode", puzzle.front());
    return keys;
}

// One key showing the code in the glyphs of a random alphabet; a pictorial
// alphabet is drawn on a "Picture" rather than written on a "String".
std::vector<JsonNode> Context::MakeCodeKeys(const KeyRequest& request) {
    const int32_t alphabets = static_cast<int32_t>(CodeSet.size());
    if (alphabets == 0) {
        Fail(Concat("the code lock key \"", request.keyName,
                    "\" needs an alphabet in \"CodeSets\""));
        return {};
    }
    // One index serves CodeSet, CodeGlyphs and codeSetInfo, so the three lists must stay in the
    // same order.
    const size_t b = static_cast<size_t>(random.Range(0, alphabets));
    const std::vector<std::string>& glyphs = CodeGlyphs[b];
    const std::string code =
        MakeRandomCode(request.slots, static_cast<int32_t>(glyphs.size()), false);
    const std::string& font = master->codeSetInfo[b].font;
    JsonNode key =
        MakeKeyThing(font == "Pict" ? "Picture" : "String", request.isPrimaryKye, request.level);
    if (!key) {
        GenLogError("*** Key生成失敗:", request.keyName);
        return {};
    }
    // Each digit of the code is an index into the glyphs: "203" becomes glyphs 2, 0 and 3. The
    // lock stores this glyph text as its code, not the digits.
    std::string text;
    for (char digit : code) {
        text += glyphs[static_cast<size_t>(digit - '0')];
    }
    SetString(key, "String", text);
    SetString(request.lock, "CodeType", request.keyName);
    SetString(request.lock, "UnlockCode", text);
    SetString(request.lock, "CodeSet", CodeSet[b]);
    // Lock and key get the same font, so that the glyphs look alike on both.
    if (!font.empty()) {
        SetString(request.lock, "Font", font);
        SetString(key, "Font", font);
    }
    return {key};
}

// One hint whose parts show the slider positions: each part's shape is the
// hint's "TempShape" with the digit in place of '*'.
std::vector<JsonNode> Context::MakeSliderKeys(const KeyRequest& request) {
    const std::string code = MakeRandomSlider(request.slots);
    SetString(request.lock, "CodeType", request.keyName);
    SetString(request.lock, "UnlockCode", code);
    const ThingInfo* hint = nullptr;
    // `hint` is set only when a key is returned, so it may be read only after the null check.
    JsonNode key = MakeHintKey(request, master->sliderHints, &ThingInfo::sliderHints, code, hint);
    if (!key) {
        return {};
    }
    const std::string shape = JsonPath::getString(hint->raw, "TempShape", "");
    const JsonNode& parts = Member(key, "Parts");
    for (size_t d = 0; d < code.size(); ++d) {
        if (!parts || d >= parts->asArray().size()) {
            break;
        }
        // Starts from a fresh copy of the template for each part, because the replacement uses up
        // the '*'. A template "S*" with digit 3 gives "S3".
        std::string digitShape = shape;
        std::replace(digitShape.begin(), digitShape.end(), '*', code[d]);
        SetString(parts->asArray()[d], "Shape", std::move(digitShape));
    }
    return {key};
}

// One hint whose parts show the code's colours, from six drawn for the lock.
std::vector<JsonNode> Context::MakeColorKeys(const KeyRequest& request) {
    const std::string code = MakeRandomCode(request.slots, kColorLockColours, false);
    SetString(request.lock, "CodeType", request.keyName);
    SetString(request.lock, "UnlockCode", code);
    // The code's digits are indexes into this list, which the lock keeps as "CodeColor". Digit 2
    // puts the third colour on its part, so the order must not change between lock and hint.
    JsonNode colours = MakeRandomColorSlot(kColorLockColours);
    generator_json::Set(request.lock, "CodeColor", colours);
    const ThingInfo* hint = nullptr;
    JsonNode key = MakeHintKey(request, master->colorHints, &ThingInfo::colorHints, code, hint);
    if (!key) {
        return {};
    }
    const JsonNode& parts = Member(key, "Parts");
    const JsonArray& shown = colours->asArray();
    for (size_t d = 0; d < code.size(); ++d) {
        const size_t index = static_cast<size_t>(code[d] - '0');
        if (!parts || d >= parts->asArray().size() || index >= shown.size()) {
            break;
        }
        generator_json::Set(parts->asArray()[d], "Color", shown[index]);
    }
    return {key};
}

// Tries each hint kind once, from a random start and wrapping around, until one shows exactly as
// many digits as the lock has slots and can be placed. With 4 hints and start 3 the order is 3, 0,
// 1, 2. Returns null, leaving `hint` untouched, when none fits.
JsonNode Context::MakeHintKey(const KeyRequest& request, const std::vector<std::string>& hints,
                              int32_t (ThingInfo::*digitsShown)() const, const std::string& code,
                              const ThingInfo*& hint) {
    const int32_t count = static_cast<int32_t>(hints.size());
    const int32_t first = random.Range(0, count);
    for (int32_t i = 0; i < count; ++i) {
        const ThingInfo* candidate = master->Find(hints[static_cast<size_t>((first + i) % count)]);
        if ((candidate->*digitsShown)() != request.slots) {
            continue;
        }
        JsonNode key = MakeKeyThing(candidate->name, request.isPrimaryKye, request.level);
        if (!key) {
            continue;
        }
        SetString(key, "Code", code);
        hint = candidate;
        return key;
    }
    return nullptr;
}

// "SlotNum" marks of the key's kind, all named alike; the lock opens when
// every one is in place.
std::vector<JsonNode> Context::MakeMarkKeys(const KeyRequest& request) {
    // All marks and the lock share this one name, made of the key kind and the level: kind "Mark"
    // at level 2 gives "Mark2".
    const std::string name = Concat(request.keyName, request.level);
    SetString(request.lock, "CodeType", request.keyName);
    SetString(request.lock, "UnlockCode", name);
    const ThingInfo* mark = master->Find(request.keyName);
    SetString(request.lock, "Slot", mark ? JsonPath::getString(mark->raw, "Slot", "") : "");
    std::vector<JsonNode> keys;
    for (int32_t i = 0; i < request.slots; ++i) {
        // The first mark always goes where a lock can close it.
        JsonNode key = MakeKeyThing(request.keyName, i == 0, request.level);
        if (key) {
            SetString(key, "Name", name);
            keys.push_back(key);
        } else {
            GenLogError("Mark Fatal...", request.keyName);
        }
    }
    return keys;
}

// A thing of the key's kind, named after itself and the level.
std::vector<JsonNode> Context::MakeItemKeys(const KeyRequest& request) {
    JsonNode key = MakeKeyThing(request.keyName, request.isPrimaryKye, request.level);
    if (!key) {
        return {};
    }
    // The key's "Name" and the lock's "UnlockCode" must be the same text, as this is what ties the
    // item to its lock. The lock is written only once the key exists.
    const std::string name = Concat(MemberText(key, "Thing"), request.level);
    SetString(key, "Name", name);
    SetString(request.lock, "UnlockCode", name);
    SetString(request.lock, "CodeType", "Item");
    return {key};
}

// Counts one more use of the key kind and returns the colour for its lock. The first use starts at
// a random index and each later one moves a step on, so consecutive locks of one key kind get
// neighbouring palette entries. With 4 lock colours, a start of 7 gives entry 3 and the next use
// entry 0.
std::string Context::RecordKeyUse(const std::string& K) {
    int32_t c = 0;
    auto used = std::find_if(UsedKey.begin(), UsedKey.end(),
                             [&](const auto& entry) { return entry.first == K; });
    if (used != UsedKey.end()) {
        used->second += 1;
        c = UsedColor[K] + 1;
    } else {
        UsedKey.emplace_back(K, 1);
        // Any start will do: the index wraps around the palette's lock colours.
        c = random.Range(0, 10);
    }
    UsedColor[K] = c;
    const JsonNode& lockColours = Member(ColorSet, "Locks");
    if (!lockColours || !lockColours->isArray() || lockColours->asArray().empty()) {
        return "";
    }
    const JsonArray& names = lockColours->asArray();
    return generator_json::TextOf(names[static_cast<size_t>(c) % names.size()]);
}

// Gives the keys their Uids, colours lock and keys, and records both in Uids. It has to run after
// the key maker, since the stored texts include the code and the shown text that the maker wrote.
void Context::RegisterKeys(const JsonNode& lockaobj, const std::string& K,
                           const std::vector<JsonNode>& keys) {
    JsonArray uids;
    std::string colour;
    for (size_t i = 0; i < keys.size(); ++i) {
        const JsonNode& key = keys[i];
        int32_t uid = SetUid(key);
        uids.push_back(JsonValue::Int(uid));
        Uids[static_cast<size_t>(uid)] = JsonValue::String(LockKeyText(key));
        // A use is counted once per lock, however many keys it has. UsedLock is derived from the
        // key counts, so it is recomputed here, before the next choiceLocks reads it.
        if (i == 0) {
            colour = RecordKeyUse(K);
            SetString(lockaobj, "Color", colour);
            for (auto& [name, value] : UsedLock) {
                value = countUsedLock(name);
            }
        }
        // A colour the key already has is kept.
        if (!HasMember(key, "Color")) {
            SetString(key, "Color", colour);
        }
    }
    // The lock's own record holds its text and the Uids of its keys. A lock without a valid "Uid"
    // gets no record.
    int32_t lockUid = JsonPath::objectToInt(Member(lockaobj, "Uid"), -1);
    if (lockUid >= 0 && static_cast<size_t>(lockUid) < Uids.size()) {
        JsonNode entry = JsonValue::Object();
        generator_json::Set(entry, "code", JsonValue::String(LockKeyText(lockaobj)));
        generator_json::Set(entry, "keys", JsonValue::Array(std::move(uids)));
        Uids[static_cast<size_t>(lockUid)] = entry;
    }
}

// Takes obj and everything nested under its "Entrys" and "Parts" off both stacks. The thing tree
// itself is not changed. Entries are matched by node address, so an equal copy would not be found.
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

// Parts of one parent that share a "Group" number are taken off together, so locking one of them
// covers its partners too. A part without the member is read as group 0.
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
