/*
 * Keeps one record of the level being played and replays it onto a freshly built room. RoomBuilt
 * numbers the room's things, LevelStarted replays an armed record or drops an old one, and from
 * then on the hooks only note changes, which Step writes to the settings. All functions share the
 * single State behind S(), bound to one controller between Attach and Detach. Records name things
 * by number and locks by uid, so they fit only a room built the same way, which the fingerprint
 * checks.
 */
#include "game/LevelResume.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "game/GameScript.h"
#include "json/JsonPath.h"
#include "room/GetableScript.h"
#include "room/LockScript.h"
#include "room/OpenableScript.h"
#include "room/ThingScript.h"
#include "ui/tween/Tween.h"

namespace LevelResume {
namespace {

// Measured on the level's elapsed time: a save at 42 seconds sets the next one for 52.
constexpr float kClockSaveSeconds = 10;
// Far past the end of any "Unlock" animation.
constexpr float kTweenEnd = 1000;

struct State {
    GameScript* game = nullptr;
    // A level is being played and kept.
    bool live = false;
    // The game is quitting: what is stored stays.
    bool frozen = false;
    // Set by the hooks and cleared by SaveNow. Several changes between two Steps cost one write.
    bool dirty = false;
    // True while Apply runs. The hooks then record nothing, and Step does not save a half-replayed
    // room.
    bool replaying = false;
    float nextClockSave = 0;
    std::optional<ResumeRecord> armed;
    // The controller's genRoomSeed from before Arm, put back once the armed seed has been used or
    // given up.
    int32_t seedBeforeArm = -1;
    // The room as built.
    std::vector<engine::Ref<ThingScript>> things;
    // The reverse of `things`: a thing's index there. The pointers are only compared as keys,
    // never followed.
    std::map<const ThingScript*, int32_t> numbers;
    // The room's locks by uid (the uid table may outlive deleted things).
    std::map<int32_t, engine::Ref<ThingScript>> locks;
    // Built from `things` and stored in each record as its `room`.
    std::string fingerprint;
    int32_t roomSeed = -1;
    // What the level has done so far; `current` is the last capture.
    std::vector<int32_t> opened;
    // Thing numbers without duplicates. An item stays listed after it is held, placed or used up,
    // and Apply tells these cases apart.
    std::vector<int32_t> taken;
    ResumeRecord current;
};

State& S() {
    static State s;
    return s;
}

bool Contains(const std::vector<int32_t>& v, int32_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

void AddOnce(std::vector<int32_t>& v, int32_t x) {
    if (!Contains(v, x)) {
        v.push_back(x);
    }
}

// Hashes each thing's kind and uid in list order, so a changed, missing or reordered thing gives
// another result. Order matters because records refer to things by their index. The count is put
// in front, as in "12-" followed by sixteen hex digits.
std::string Fingerprint(const std::vector<engine::Ref<ThingScript>>& things) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&h](std::string_view s) {
        for (unsigned char c : s) {
            h = (h ^ c) * 1099511628211ull;
        }
    };
    for (const auto& t : things) {
        mix(t->kindName());
        mix(":" + std::to_string(t->uid) + ";");
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%zu-%016llx", things.size(),
                  static_cast<unsigned long long>(h));
    return buf;
}

// A room without a seed (-1) could not be built again, and debug or file-loaded rooms are left out
// too.
bool Resumable(const GameScript& game) {
    return !game.debugBoot && game.loadRoomPath.empty() && game.debugThing.empty() &&
           S().roomSeed >= 0 && !S().things.empty();
}

void Store(const ResumeRecord& r) {
    engine::Settings::SetString(ResumeRecord::kSettingsKey, r.ToJson());
}

void Forget() {
    if (engine::Settings::HasKey(ResumeRecord::kSettingsKey)) {
        engine::Settings::DeleteKey(ResumeRecord::kSettingsKey);
    }
}

void SaveNow(GameScript& game) {
    S().current = Capture(game);
    Store(S().current);
    S().dirty = false;
    S().nextClockSave = game.elpsedTime + kClockSaveSeconds;
}

// Time still waiting in addTime is folded into the stored time: 40 left with 15 to be added is
// stored as 55. Apply therefore sets addTime to zero, or the 15 would count twice.
void CopyCounters(const GameScript& game, ResumeRecord& r) {
    r.time = game.time + static_cast<float>(std::max(0, game.addTime));
    r.elapsed = game.elpsedTime;
    r.hintItem = std::max(0, game.hintItem);
    r.timeItem = std::max(0, game.timeItem);
    r.stars = game.GetStarCount();
}

// The clock of the last capture brought up to date, for a save when the
// room may already be partly torn down.
void SaveClockOnly(const GameScript& game) {
    ResumeRecord r = S().current;
    CopyCounters(game, r);
    Store(r);
}

// Numbers come from a stored record, so one out of range gives null instead of reading past the
// list.
ThingScript* ThingAt(int32_t n) {
    const auto& things = S().things;
    return n >= 0 && n < static_cast<int32_t>(things.size()) ? things[static_cast<size_t>(n)].get()
                                                             : nullptr;
}

GetableScript* ItemAt(int32_t n) {
    ThingScript* t = ThingAt(n);
    return t ? t->getable : nullptr;
}

LockScript* LockWithUid(int32_t uid) {
    auto it = S().locks.find(uid);
    ThingScript* t = it == S().locks.end() ? nullptr : it->second.get();
    return t ? t->locks : nullptr;
}

// Everything the record names must be in this room, each item in one place.
bool Check(const GameScript& game, const ResumeRecord& r, std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error) {
            *error = what;
        }
        return false;
    };
    // Level and seed come first, as they give the clearer message; the fingerprint then catches a
    // room that the same seed built differently.
    if (r.level != game.gameLevel || r.seed != S().roomSeed) {
        return fail("made for level " + std::to_string(r.level) + " seed " +
                    std::to_string(r.seed) + ", the room is level " +
                    std::to_string(game.gameLevel) + " seed " + std::to_string(S().roomSeed));
    }
    if (r.room != S().fingerprint) {
        return fail("made for another room (" + r.room + ", this one is " + S().fingerprint + ")");
    }
    // Shared by the held and placed loops, so an item named twice, or both held and placed, fails.
    // Items in `taken` are not added, since held and placed ones are listed there as well.
    std::set<int32_t> placedItems;
    for (int32_t n : r.taken) {
        if (!ItemAt(n)) {
            return fail("no item " + std::to_string(n) + " in the room");
        }
    }
    for (int32_t n : r.held) {
        GetableScript* g = ItemAt(n);
        if (!g || g->IsGem() || !placedItems.insert(n).second) {
            return fail("item " + std::to_string(n) + " cannot be held");
        }
    }
    for (int32_t uid : r.opened) {
        if (!LockWithUid(uid)) {
            return fail("no lock " + std::to_string(uid) + " in the room");
        }
    }
    for (const ResumeRecord::Placement& p : r.placed) {
        LockScript* lock = LockWithUid(p.lockUid);
        GetableScript* g = ItemAt(p.thing);
        // An item fits a Mark lock when the slot exists and the item's object name equals the
        // lock's UnlockCode.
        if (!lock || lock->Type != LockScript::LockType::Mark || !lock->Slots.count(p.slot) || !g ||
            g->gameObject().name() != lock->UnlockCode || !placedItems.insert(p.thing).second) {
            return fail("item " + std::to_string(p.thing) + " does not fit slot " +
                        std::to_string(p.slot) + " of lock " + std::to_string(p.lockUid));
        }
    }
    return true;
}

// The unlock the player saw, without waiting for its animation.
void OpenAtOnce(LockScript& lock) {
    // Already open, perhaps through the items just set into its slots.
    if (lock.unlock) {
        return;
    }
    if (!lock.unlocking) {
        lock.OnUnlock();
    }
    // Tested again because OnUnlock above may have started the unlock. A lock already unlocking
    // skips OnUnlock and is only finished here.
    if (lock.unlocking) {
        lock.OnUnlocked();
    }
    engine::GameObject* animated = &lock.gameObject();
    OpenableScript* target = lock.target.get();
    // For a "Fill" target the unlock label is played on the lock's parent instead of the lock
    // itself.
    if (target && target->Opened() == "Fill" && lock.transform().parent()) {
        animated = &lock.transform().parent()->gameObject();
    }
    Kesto::UI::Tween::TargetGotoAndPlayLabel(animated, kTweenEnd, LockScript::kUnlockLabel, true,
                                             false);
}

void FinishOpenables() {
    // Repeats because finishing one openable may leave or start others. The limit of ten passes
    // keeps one that stays in the list from hanging the resume.
    for (int pass = 0; pass < 10 && !OpenableScript::actionOpenables.empty(); ++pass) {
        // A copy, since a step may change the shared list while it is walked.
        const std::vector<OpenableScript*> moving = OpenableScript::actionOpenables;
        for (OpenableScript* o : moving) {
            o->UpdateStep(2);
        }
    }
}

// An item taken and since used up or collected: gone from the room.
void Discard(GameScript& game, GetableScript* g) {
    // Marked as got without DoGet, so it does not pass through the slot bar. The owner's
    // dependency is removed before the item itself goes.
    g->isGet = true;
    if (ThingScript* t = g->thing) {
        if (OpenableScript* owner = t->owner.get()) {
            owner->RemoveDependency(t);
        }
    }
    game.RemoveItem(g);
}

}  // namespace

// ---- hooks ----

void Attach(GameScript& game) {
    // Starts from a blank state, so nothing of an earlier controller carries over.
    S() = State{};
    S().game = &game;
}

void Detach(GameScript& game) {
    // A controller that is no longer the attached one must not wipe the state of its successor.
    if (S().game != &game) {
        return;
    }
    // A frozen state was already saved in full by Step if a level was live, so it is left alone.
    if (S().live && !S().frozen) {
        SaveClockOnly(game);
    }
    if (S().armed) {
        game.genRoomSeed = S().seedBeforeArm;
    }
    S() = State{};
}

void Step(GameScript& game) {
    State& s = S();
    if (s.game != &game || s.frozen) {
        return;
    }
    // Checked before the ordinary save. Once frozen is set, LevelEnded returns early, so closing
    // down the level does not delete the record just written.
    if (engine::Engine::current().quitRequested()) {
        if (s.live) {
            SaveNow(game);
            engine::Log::Info("resume: level " + std::to_string(game.gameLevel) + " kept on quit");
        }
        s.frozen = true;
        return;
    }
    if (s.live && !s.replaying && (s.dirty || game.elpsedTime >= s.nextClockSave)) {
        SaveNow(game);
    }
}

// Must run before LevelStarted, which needs the seed, numbers, locks and fingerprint gathered
// here. The entry with key 0 serves as the room's root; without it the seed stays -1 and the room
// counts as not resumable.
void RoomBuilt(GameScript& game) {
    State& s = S();
    s.things.clear();
    s.numbers.clear();
    s.locks.clear();
    s.roomSeed = -1;
    engine::GameObject* root = nullptr;
    if (game.keylockarr) {
        auto it = game.keylockarr->find(0);
        if (it != game.keylockarr->end() && it->second) {
            root = &it->second->gameObject();
            s.roomSeed = Kesto::Util::JsonPath::getInt(it->second->raw, "Seed", -1);
        }
    }
    if (root) {
        for (ThingScript* t : root->GetComponentsInChildren<ThingScript>(true)) {
            // The number is the index the thing is about to get, so the first one is 0.
            s.numbers[t] = static_cast<int32_t>(s.things.size());
            s.things.emplace_back(t);
        }
    }
    if (game.keylockarr) {
        // Taken while every thing of the new room is alive.
        for (const auto& [uid, t] : *game.keylockarr) {
            if (t && t->locks) {
                s.locks[uid] = t;
            }
        }
    }
    s.fingerprint = Fingerprint(s.things);
    if (s.armed) {
        // The armed seed served this room only.
        game.genRoomSeed = s.seedBeforeArm;
    }
}

void LevelStarted(GameScript& game) {
    State& s = S();
    if (s.game != &game || s.frozen) {
        return;
    }
    s.live = false;
    s.opened.clear();
    s.taken.clear();
    s.dirty = false;
    std::optional<ResumeRecord> armed = std::move(s.armed);
    // A moved-from optional still holds a value, so without the reset Armed would go on reporting
    // a record.
    s.armed.reset();
    if (!Resumable(game)) {
        if (armed) {
            engine::Log::Warning("settings \"Resume\": this room cannot be resumed; dropped");
            Forget();
        }
        return;
    }
    // Set before the replay, so a record that fails to apply still leaves the fresh level being
    // kept.
    s.live = true;
    // Gives Detach a full record to bring up to date even if the level is left before the first
    // save.
    s.current = Capture(game);
    s.nextClockSave = game.elpsedTime + kClockSaveSeconds;
    if (!armed) {
        // A new level: an older record is abandoned.
        Forget();
        return;
    }
    std::string error;
    if (Apply(game, *armed, &error)) {
        engine::Log::Info("resume: level " + std::to_string(armed->level) + " resumed");
        SaveNow(game);
    } else {
        engine::Log::Warning("settings \"Resume\": " + error + "; dropped");
        Forget();
    }
}

void LevelEnded(GameScript& game) {
    State& s = S();
    // When no level is live the stored record is kept, as it may be waiting to be resumed.
    if (s.game != &game || s.frozen || !s.live) {
        return;
    }
    s.live = false;
    s.dirty = false;
    Forget();
}

void ItemTaken(GameScript& game, GetableScript* item) {
    State& s = S();
    if (s.game != &game || !s.live || s.replaying || !item) {
        return;
    }
    // A thing that is not part of the numbered room gives -1. It is not listed, but the change
    // still triggers a save.
    const int32_t n = ThingNumber(item->thing);
    if (n >= 0) {
        AddOnce(s.taken, n);
    }
    s.dirty = true;
}

void LockOpened(int32_t uid) {
    State& s = S();
    if (!s.live || s.replaying) {
        return;
    }
    AddOnce(s.opened, uid);
    s.dirty = true;
}

void Changed() {
    if (S().live && !S().replaying) {
        S().dirty = true;
    }
}

bool Replaying() {
    return S().replaying;
}

// ---- title ----

std::optional<ResumeRecord> Stored() {
    if (S().live) {
        // The level being played (the title can be uncovered a moment
        // before the level's screen is gone).
        return std::nullopt;
    }
    const std::string text = engine::Settings::GetString(ResumeRecord::kSettingsKey, "");
    if (text.empty()) {
        return std::nullopt;
    }
    std::string error;
    if (std::optional<ResumeRecord> r = ResumeRecord::FromJson(text, &error)) {
        // Negative levels pass, as they stand for free play; zero and levels above LEVEL_MAX are
        // refused.
        if (r->level != 0 && r->level <= GameScript::LEVEL_MAX) {
            return r;
        }
        error = "no level " + std::to_string(r->level);
    }
    engine::Log::Warning("settings \"Resume\": " + error + "; dropped");
    Forget();
    return std::nullopt;
}

bool Arm(GameScript& game) {
    std::optional<ResumeRecord> r = Stored();
    if (!r) {
        return false;
    }
    State& s = S();
    // Arming twice must not take the first record's seed for the controller's own.
    if (!s.armed) {
        s.seedBeforeArm = game.genRoomSeed;
    }
    game.gameLevel = r->level;
    game.genRoomSeed = r->seed;
    s.armed = std::move(r);
    return true;
}

void Disarm(GameScript& game) {
    State& s = S();
    if (s.armed) {
        game.genRoomSeed = s.seedBeforeArm;
        s.armed.reset();
    }
}

const ResumeRecord* Armed() {
    // Points into the shared state, so it is valid only until the record is disarmed, started or
    // detached.
    return S().armed ? &*S().armed : nullptr;
}

std::string ButtonText(const ResumeRecord& record, bool japanese) {
    if (record.level <= 0) {
        return japanese ? "フリープレイを再開" : "RESUME FREE PLAY";
    }
    const std::string n = std::to_string(record.level);
    return japanese ? "レベル " + n + " を再開" : "RESUME LEVEL " + n;
}

// ---- replay and capture ----

bool Apply(GameScript& game, const ResumeRecord& r, std::string* error) {
    // Everything is checked before the first change, as there is no way back from a partial
    // replay.
    if (!Check(game, r, error)) {
        return false;
    }
    State& s = S();
    s.replaying = true;
    // Items set into locks go through the slot bar first, before anything is
    // held: taken onto the stack of a held item of the same kind, one would
    // not be its first and stay in the bar as well as in the lock.
    for (const ResumeRecord::Placement& p : r.placed) {
        GetableScript* g = ItemAt(p.thing);
        LockScript* lock = LockWithUid(p.lockUid);
        if (g && lock) {
            // An item that is already got is not taken a second time.
            if (!g->isGet) {
                g->DoGet(false);
            }
            lock->OnSwitch(p.slot, g);
        }
    }
    for (int32_t n : r.held) {
        GetableScript* g = ItemAt(n);
        if (g && !g->isGet) {
            g->DoGet(false);
        }
    }
    // Locks come after the items, so those opened by their slots are already under way and
    // OpenAtOnce only completes them.
    for (int32_t uid : r.opened) {
        if (LockScript* lock = LockWithUid(uid)) {
            OpenAtOnce(*lock);
        }
    }
    FinishOpenables();
    if (game.focusItem >= 0) {
        game.setItemFocus(nullptr, false);
    }
    game.setItemUse(-1);
    // What was taken but is neither held nor placed has been used up. With taken 3, 5 and 8, held
    // 5 and placed 8, only 3 is discarded.
    for (int32_t n : r.taken) {
        GetableScript* g = ItemAt(n);
        if (g && !Contains(r.held, n) &&
            std::none_of(r.placed.begin(), r.placed.end(),
                         [n](const ResumeRecord::Placement& p) { return p.thing == n; })) {
            Discard(game, g);
        }
    }
    // Written after the replay, so the stored values override whatever getting items and opening
    // locks did to them.
    game.time = r.time;
    game.addTime = 0;
    game.elpsedTime = r.elapsed;
    game.hintItem = r.hintItem;
    game.timeItem = r.timeItem;
    game.starNum = r.stars;
    game.isTimeOver = false;
    game.StepCamera(1);
    // The hooks ignored the replay, so the lists are copied by hand. Otherwise the next capture
    // would lose everything done before the resume.
    s.opened = r.opened;
    s.taken = r.taken;
    s.replaying = false;
    return true;
}

// Reads the slot bar and the locks as they are now, but takes opened and taken from the lists kept
// by the hooks.
ResumeRecord Capture(GameScript& game) {
    const State& s = S();
    ResumeRecord r;
    r.level = game.gameLevel;
    r.seed = s.roomSeed;
    r.room = s.fingerprint;
    CopyCounters(game, r);
    if (game.focusGem) {
        // A gem on display counts once it is dismissed; a replay does not
        // show it again.
        (game.focusGem->IsHourglass() ? r.timeItem : r.hintItem) += 1;
    }
    r.opened = s.opened;
    r.taken = s.taken;
    for (const auto& slot : game.items) {
        for (GetableScript* g : slot) {
            const int32_t n = g ? ThingNumber(g->thing) : -1;
            if (n >= 0) {
                r.held.push_back(n);
            }
        }
    }
    // Only Mark locks are read for placed items, matching what Check accepts.
    for (const auto& [uid, ref] : s.locks) {
        LockScript* lock = ref ? ref->locks : nullptr;
        if (!lock || lock->Type != LockScript::LockType::Mark) {
            continue;
        }
        for (const auto& [slot, item] : lock->SlotsEntry) {
            const int32_t n = item ? ThingNumber(item->thing) : -1;
            if (n >= 0) {
                r.placed.push_back({uid, slot, n});
            }
        }
    }
    return r;
}

// Null and things outside the built room give -1.
int32_t ThingNumber(const ThingScript* thing) {
    auto it = S().numbers.find(thing);
    return it == S().numbers.end() ? -1 : it->second;
}

}  // namespace LevelResume
