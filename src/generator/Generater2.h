#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "generator/ProgressRoutine.h"
#include "json/JsonValue.h"

class IRandomizer;

// The room generator: the master catalogue of thing kinds, and the making of
// a room dictionary for a level number and a seed.
//
//   Generater2::LoadMasterFile("assets/Data/masterJson.json");
//   Kesto::Util::JsonNode room = Generater2::MakeRoomDictionary(level, seed);
//
// All state is process-wide and used from the main thread only.
class Generater2 {
  public:
    class ThingInfo;
    class EntrySlot;
    class Context;
    struct Catalogue;

    // One goal of a lock chain: the kind to reach and the number of locks.
    struct GoalInfo {
        GoalInfo(std::string t, int32_t l) : target(std::move(t)), level(l) {}
        std::string target;
        int32_t level;
    };

    // ---- Master catalogue ----

    // Parses the master JSON and replaces the catalogue. On malformed text or
    // a catalogue error the catalogue is left empty (unusable), the error is
    // logged and kept in LastError(), and the result is false.
    static bool LoadMaster(std::string_view masterJson,
                           std::string_view sourceName = "Data/masterJson");
    static bool LoadMasterFile(const std::string& path);
    static bool IsMasterLoaded();
    // The kind of that name, or null. The pointer keeps its catalogue alive
    // across later loads.
    static std::shared_ptr<const ThingInfo> GetThing(std::string_view name);
    // The whole current catalogue, or null before a successful load.
    static std::shared_ptr<const Catalogue> Master();

    // ---- Generation ----

    // Runs attempts until one succeeds, yielding progress values below 1
    // while the lock chain grows and 0.99 while walls are filled; the first
    // value of 1 or more means `roomdic` is complete, and the routine ends
    // at the next resumption. A negative seed draws one. When every attempt
    // fails (bounded by kMaxAttempts) or a catalogue error stops generation,
    // the routine ends without yielding 1, `roomdic` is null and LastError()
    // says why.
    static ProgressRoutine MakeRoomDictionaryAsunc(int32_t level, int32_t seed);
    // The same, run to the end: the room dictionary, or null.
    static Kesto::Util::JsonNode MakeRoomDictionary(int32_t level, int32_t seed);
    // A room that contains a thing of the kind `thingName` if at all
    // possible; a bare room holding just that thing when no full room does.
    static Kesto::Util::JsonNode MakeDebugRoomDictionary(std::string_view thingName, int32_t level,
                                                         int32_t seed);

    // The lock chain of one attempt; one step per resumption, ending with a
    // yield of 1 on success and ending early on failure.
    static ProgressRoutine MakeLockAndKeys(Context& ctx, Kesto::Util::JsonNode room,
                                           std::vector<GoalInfo> goals);
    // Number of locks in the chain for a level number; draws from `random`
    // only for levels of 0 or less.
    static int32_t GoalLevel(int32_t level, IRandomizer& random);
    // The number a room's look (palette, floor, rug, lamp, wall finish) is
    // drawn from: the same for a level and seed every time, and another for
    // each level of one seed. 0..2147483647.
    static int32_t DecorSeed(int32_t level, int32_t seed);
    // The smallest number of things on any wall of `roomdic` (10000 without
    // walls).
    static int32_t GetMinimamWallEntrys();
    // The same for any room dictionary.
    static int32_t MinimumWallEntrys(const Kesto::Util::JsonNode& room);

    // Most attempts one generation runs, and most dummies tried to fill the
    // walls of a finished chain, before it gives up.
    static constexpr int32_t kMaxAttempts = 1000;
    static constexpr int32_t kMaxWallDummies = 300;

    // The room dictionary of the latest attempt; null before the first and
    // after a generation that gave up.
    static Kesto::Util::JsonNode roomdic;

    // ---- Log buffer ----

    // The generator's log lines, written out once per frame by LogOut.
    static std::string logstr;
    static void Log(std::string_view mes);
    static void LogError(std::string_view mes);
    // Hands the whole buffer to the log sink as one message and empties it.
    static void LogOut();
    // Empties the buffer without writing it.
    static void LogClear();
    // Where LogOut writes; an empty function restores the default, standard
    // error.
    using LogSink = std::function<void(const std::string& message)>;
    static void SetLogSink(LogSink sink);

    // Why the last load or generation failed; empty after a success.
    static const std::string& LastError();
    static void SetLastError(std::string message);
};
