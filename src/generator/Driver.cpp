/*
 * Runs room generation from a level and a seed to a finished record. The coroutine
 * MakeRoomDictionaryAsunc steps the lock chain of the current attempt, passes progress below 1 to
 * its caller and starts over with the next seed when a chain ends early. Once the chain reaches 1
 * it prunes, fills empty walls, writes the room's summary members and yields a last time.
 * MakeRoomDictionary drives that routine to its end, and the debug form repeats it until a wanted
 * kind turns up. The result travels through the shared roomdic, which the next attempt overwrites.
 */
#include <cmath>
#include <memory>

#include "generator/Context.h"
#include "generator/GenLog.h"
#include "generator/JsonAccess.h"
#include "json/JsonAccess.h"
#include "json/JsonPath.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;
using Kesto::Util::JsonValue;

using Context = Generater2::Context;

// Set as soon as an attempt has its room, so a non-null value does not mean a finished one; a
// yielded value of 1 does.
JsonNode Generater2::roomdic;

namespace {

// Rooms the debug form generates, seed after seed, looking for one that holds
// the kind asked for, before it gives up; a kind the catalogue places at all
// turns up well within these.
constexpr int32_t kDebugRooms = 500;

// The seed after `seed`, without overflow; past the largest seed the next
// attempt draws one.
int32_t NextSeed(int32_t seed) {
    return static_cast<int32_t>(static_cast<uint32_t>(seed) + 1u);
}

// Starts one attempt: the room, its dummies and its lock chain.
void StartAttempt(std::unique_ptr<Context>& ctx, ProgressRoutine& chain, JsonNode& room,
                  int32_t level, int32_t seed) {
    // The old chain works on the old context by reference, so it has to go before that context is
    // replaced.
    chain = ProgressRoutine();
    ctx = std::make_unique<Context>(seed, static_cast<float>(level) / 100.0f);
    room = nullptr;
    Generater2::roomdic = nullptr;
    if (ctx->Failed()) {
        return;
    }
    room = ctx->MakeThing("Room", nullptr, nullptr);
    if (!room) {
        ctx->Fail("the kind \"Room\" could not be made");
        return;
    }
    Generater2::roomdic = room;
    ctx->SetUid(room);
    // Relies on the room being the first thing given a uid, which makes entry 0 its own.
    ctx->Uids[0] = JsonValue::String("Room");
    int32_t goalLevel = Generater2::GoalLevel(level, ctx->random);
    ctx->MakeDummyObjects(10);
    chain = Generater2::MakeLockAndKeys(*ctx, room, {Generater2::GoalInfo("Exit", goalLevel)});
}

void GiveUp(std::string message) {
    Generater2::LogError(message);
    Generater2::LogOut();
    Generater2::SetLastError(std::move(message));
    Generater2::roomdic = nullptr;
}

}  // namespace

int32_t Generater2::GoalLevel(int32_t level, IRandomizer& random) {
    // Only this branch draws, so a positive level leaves the random sequence untouched. Levels 1
    // to 4 give 2 to 5.
    if (level <= 0) {
        return random.Range(10, 15);
    }
    if (level <= 4) {
        return level + 1;
    }
    // From level 5 the count climbs steeply and then levels off: the share
    // 1 - (1 - l)^4 of the way from 5 to 25 locks. Past the last level the
    // curve would turn down again.
    double l = std::min(level, 100) / 100.0;
    // Level 5 gives 8 (8.71 cut down), level 50 gives 23 and level 100 gives 25.
    return static_cast<int32_t>((1.0 - std::pow(1.0 - l, 4.0)) * 20.0 + 5.0);
}

int32_t Generater2::DecorSeed(int32_t level, int32_t seed) {
    auto mix = [](uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        x ^= x >> 16;
        return x;
    };
    // The seed is mixed before the level joins it; a plain XOR would give seed 1 at level 2 and
    // seed 2 at level 1 the same value.
    const uint32_t h = mix(mix(static_cast<uint32_t>(seed)) ^ static_cast<uint32_t>(level));
    // Dropping the top bit keeps the result non-negative, as the palette index in Context needs.
    return static_cast<int32_t>(h & 0x7fffffffu);
}

ProgressRoutine Generater2::MakeRoomDictionaryAsunc(int32_t level, int32_t seed) {
    SetLastError("");
    // Declared before `chain` so that it is destroyed after it.
    std::unique_ptr<Context> ctx;
    ProgressRoutine chain;
    JsonNode room;
    StartAttempt(ctx, chain, room, level, seed);
    int32_t firstSeed = ctx->seed;
    int32_t attempts = 1;
    while (true) {
        // Tested ahead of the chain because a failed start leaves the chain empty. There is no
        // retry, as another seed would read the same catalogue.
        if (ctx->Failed()) {
            GiveUp(Concat("Room generation stopped at level ", level, ", seed ", ctx->seed,
                          ": catalogue error: ", ctx->fatalError));
            co_return;
        }
        if (!chain.Next()) {
            // A chain can also end because of a catalogue error; going round again lets the check
            // above report it.
            if (ctx->Failed()) {
                continue;
            }
            GenLogError("**************** room 生成失敗！再生成を試みる **************** Seed:",
                        ctx->seed);
            LogClear();
            if (attempts >= kMaxAttempts) {
                GiveUp(Concat("Room generation gave up at level ", level, ": ", attempts,
                              " attempts failed, seeds ", firstSeed, " to ", ctx->seed));
                co_return;
            }
            // Counts on from the seed really used, so a drawn seed of 7 is followed by 8 and 9.
            StartAttempt(ctx, chain, room, level, NextSeed(ctx->seed));
            attempts += 1;
            continue;
        }
        float v = chain.Value();
        GenLog("Making...:", v);
        if (v < 1.0f) {
            LogOut();
            co_yield v;
            continue;
        }

        // Pruning comes first because it can take things off a wall; the loop then adds one dummy
        // at a time until no wall is empty.
        ctx->RemoveUnnecessaryThings();
        for (int32_t dummies = 0; MinimumWallEntrys(room) == 0; ++dummies) {
            if (ctx->Failed()) {
                GiveUp(Concat("Room generation stopped at level ", level, ", seed ", ctx->seed,
                              ": catalogue error: ", ctx->fatalError));
                co_return;
            }
            if (dummies >= kMaxWallDummies) {
                GiveUp(Concat("Room generation gave up at level ", level, ", seed ", ctx->seed,
                              ": a wall stayed empty after ", dummies, " dummies"));
                co_return;
            }
            LogOut();
            // Stays below 1, which callers take as the sign of a finished room.
            co_yield 0.99f;
            ctx->MakeDummyObjects(1);
        }

        // The two values add up to 1: an r of 0.4 gives Ambient 0.6 and Intensity 0.4.
        double r = ctx->random.Range(0.3, 0.5);
        generator_json::Set(room, "Ambient", JsonValue::Float(static_cast<float>(1.0 - r)));
        generator_json::Set(room, "Intensity", JsonValue::Float(static_cast<float>(r)));
        generator_json::Set(room, "LockKeys", JsonValue::Array(ctx->Uids));
        // The seed of the attempt that succeeded, which after retries or a drawn seed is not the
        // `seed` passed in.
        generator_json::Set(room, "Seed", JsonValue::Int(ctx->seed));
        generator_json::Set(room, "Decor", JsonValue::Int(ctx->decorSeed));
        JsonNode usedLock = JsonValue::Object();
        for (const auto& [name, value] : ctx->UsedLock) {
            // UsedLock holds a zero for each unused lock kind; those are left out.
            if (value >= 1) {
                generator_json::Set(usedLock, name, JsonValue::Int(value));
            }
        }
        generator_json::Set(room, "UsedLock", usedLock);
        JsonNode usedKey = JsonValue::Object();
        for (const auto& [name, value] : ctx->UsedKey) {
            generator_json::Set(usedKey, name, JsonValue::Int(value));
        }
        generator_json::Set(room, "UsedKey", usedKey);
        roomdic = room;
        LogOut();
        co_yield v;
        // The room is complete; a new generation needs a new routine.
        co_return;
    }
}

JsonNode Generater2::MakeRoomDictionary(int32_t level, int32_t seed) {
    ProgressRoutine routine = MakeRoomDictionaryAsunc(level, seed);
    while (routine.Next()) {
        // Returns without resuming the routine again, so everything must be in roomdic by that
        // last yield. A routine that gives up ends instead, and the result is null.
        if (routine.Value() >= 1.0f) {
            return roomdic;
        }
    }
    return nullptr;
}

JsonNode Generater2::MakeDebugRoomDictionary(std::string_view thingName, int32_t level,
                                             int32_t seed) {
    // The quotes make the search match a whole JSON string, so "Box" is not found inside "BoxRed".
    std::string quoted = Concat("\"", thingName, "\"");
    for (int32_t i = 0; i < kDebugRooms; ++i) {
        JsonNode d = MakeRoomDictionary(level, seed);
        if (d && JsonPath::objectToJson(d).find(quoted) != std::string::npos) {
            return d;
        }
        if (d) {
            GenLogError("Room生成成功：指定things生成失敗 ", thingName);
        } else {
            GenLogError("Room生成失敗：再生成 ", seed);
            // Every attempt of a whole generation failed: more rooms from the
            // next seeds would fail the same way.
            break;
        }
        // A negative seed stays as it is and draws a new one for each room.
        if (seed >= 0) {
            seed = NextSeed(seed);
        }
    }

    // Fallback: a bare room without dummies or a lock chain, into which the kind is placed
    // directly.
    Context ctx(seed, static_cast<float>(level) / 100.0f);
    if (ctx.Failed()) {
        LogOut();
        return nullptr;
    }
    JsonNode dic = ctx.MakeThing("Room", nullptr, nullptr);
    if (!dic) {
        LogOut();
        return nullptr;
    }
    ctx.SetUid(dic);
    ctx.Uids[0] = JsonValue::String("Room");
    JsonNode t = ctx.MakeReverseEntry(thingName, false, 0);
    // The room is returned even when the thing could not be made, so a non-null result does not
    // prove that it is there.
    if (t) {
        ctx.SetUid(t);
        if (thingName == "String") {
            generator_json::Set(t, "String", JsonValue::String("XXXX"));
        }
    }
    generator_json::Set(dic, "Ambient",
                        JsonValue::Float(static_cast<float>(ctx.random.Range(0.05, 0.25))));
    LogOut();
    return dic;
}
