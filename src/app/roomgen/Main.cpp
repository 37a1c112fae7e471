// roomgen: prints the room dictionaries the generator makes from the game's
// catalogue, for looking at rooms, timing the generator and checking content.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppPaths.h"
#include "app/roomgen/RoomCheck.h"
#include "generator/Generater2.h"
#include "json/JsonPath.h"

using Kesto::Util::JsonNode;
using Kesto::Util::JsonPath;

namespace {

// Exit statuses as the last line of kUsage states them, so the numbers and that text have to
// change together.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

// Goes to standard output for --help and to standard error after a bad argument. The limits and
// defaults in it are written by hand and repeat those in Options and ParseArguments.
constexpr const char* kUsage =
    "usage: roomgen --level L --seed S [--count N] [--format json|yaml|pretty]\n"
    "               [--thing KIND] [--log] [--stats] [--check] [--assets DIR]\n"
    "       roomgen --version | --help\n"
    "\n"
    "Prints the room dictionary generated for level L (1 to 100; -1 for free play,\n"
    "the game's free-play rooms; 0 for the free-play depth of level 0)\n"
    "and seed S (a negative seed draws one).\n"
    "\n"
    "  --count N      make N rooms, for the seeds S, S+1, ... (default 1)\n"
    "  --format F     json: one room per line (default); yaml; pretty: indented JSON\n"
    "  --thing KIND   make rooms that contain a thing of that kind\n"
    "  --log          write the generator's log to standard error\n"
    "  --stats        write time, attempts and thing counts of each room to standard error\n"
    "  --check        check that every room can be escaped and is well placed; problems go\n"
    "                 to standard error and make the exit status 1\n"
    "  --assets DIR   read the catalogue from DIR/Data/masterJson.json\n"
    "                 (default: the installed content, else the source tree's; --version\n"
    "                 names it)\n"
    "\n"
    "Exit status: 0 done, 1 bad catalogue or failed generation (or check), 2 bad arguments.\n";

enum class Format { Json, Yaml, Pretty };

// The zeros for level and seed are not usable defaults: ParseArguments demands both options unless
// --version or --help is given.
struct Options {
    int32_t level = 0;
    int32_t seed = 0;
    int32_t count = 1;
    Format format = Format::Json;
    // Unset makes ordinary rooms; a kind name switches main to MakeDebugRoomDictionary.
    std::optional<std::string> thing;
    bool log = false;
    bool stats = false;
    bool check = false;
    bool version = false;
    std::string assets = DefaultAssetsFolder().string();
};

// Takes the text only if std::stoll consumes all of it: "12" gives 12, while "12x" stops after 2
// of 3 characters and gives nothing.
std::optional<int64_t> ParseInteger(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    size_t used = 0;
    try {
        long long value = std::stoll(std::string(text), &used, 10);
        if (used != text.size()) {
            return std::nullopt;
        }
        return value;
    } catch (const std::exception&) {
        // std::stoll throws both for text without a number and for one too large for long long;
        // callers see the same empty result for either.
        return std::nullopt;
    }
}

// Fills `options` from the command line; false (after a message on
// standard error) when an argument is wrong.
bool ParseArguments(int argc, char** argv, Options& options, bool& help) {
    bool haveLevel = false;
    bool haveSeed = false;
    // Returns false so that a caller can report a fault and leave in one statement.
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "roomgen: %s\n", message.c_str());
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Ends the parsing at once: faults after --help go unnoticed, but one before it has
        // already failed the run.
        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        }
        if (arg == "--version") {
            // Read on: --assets decides the content folder it names.
            options.version = true;
            continue;
        }
        if (arg == "--log") {
            options.log = true;
            continue;
        }
        if (arg == "--stats") {
            options.stats = true;
            continue;
        }
        if (arg == "--check") {
            options.check = true;
            continue;
        }
        // The name is checked before a value is looked for, so an unknown option at the end of the
        // line is reported as unknown and not as lacking a value.
        bool takesValue = arg == "--level" || arg == "--seed" || arg == "--count" ||
                          arg == "--format" || arg == "--thing" || arg == "--assets";
        if (!takesValue) {
            return fail("unknown argument \"" + std::string(arg) + "\"");
        }
        if (i + 1 >= argc) {
            return fail(std::string(arg) + " needs a value");
        }
        // The next argument is the value whatever it looks like, which is what lets "--level -1"
        // and "--seed -5" through.
        std::string_view value = argv[++i];
        // Compares in 64 bits before narrowing, so --seed 3000000000 is refused instead of
        // wrapping to a negative seed. On a fault `out` keeps its old value.
        auto integer = [&](int64_t lo, int64_t hi, int32_t& out) {
            std::optional<int64_t> n = ParseInteger(value);
            if (!n || *n < lo || *n > hi) {
                return fail(std::string(arg) + " wants a whole number from " + std::to_string(lo) +
                            " to " + std::to_string(hi) + ", not \"" + std::string(value) + "\"");
            }
            out = static_cast<int32_t>(*n);
            return true;
        };
        if (arg == "--level") {
            // The game's free play generates with level -1.
            if (!integer(-1, 100, options.level)) {
                return false;
            }
            haveLevel = true;
        } else if (arg == "--seed") {
            if (!integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                         options.seed)) {
                return false;
            }
            haveSeed = true;
        } else if (arg == "--count") {
            if (!integer(1, 1000000, options.count)) {
                return false;
            }
        } else if (arg == "--format") {
            if (value == "json") {
                options.format = Format::Json;
            } else if (value == "yaml") {
                options.format = Format::Yaml;
            } else if (value == "pretty") {
                options.format = Format::Pretty;
            } else {
                return fail("--format is json, yaml or pretty, not \"" + std::string(value) + "\"");
            }
        } else if (arg == "--thing") {
            if (value.empty()) {
                return fail("--thing needs a kind name");
            }
            options.thing = std::string(value);
        } else {
            if (value.empty()) {
                return fail("--assets needs a folder");
            }
            options.assets = std::string(value);
        }
    }
    // Naming the content folder needs no room, so level and seed may be missing here.
    if (options.version) {
        return true;
    }
    if (!haveLevel || !haveSeed) {
        return fail(std::string(!haveLevel ? "--level" : "--seed") + " is missing");
    }
    // The sum is made in 64 bits because it can pass the int32_t range. Seed 2147483647 with count
    // 1 ends exactly on the limit and passes; count 2 ends one past it and is refused. The seed
    // arithmetic in main relies on this check.
    if (options.seed >= 0 &&
        int64_t{options.seed} + options.count - 1 > std::numeric_limits<int32_t>::max()) {
        // Past the last seed the next one would be negative: a random room.
        return fail("--count " + std::to_string(options.count) + " from --seed " +
                    std::to_string(options.seed) + " runs past the last seed, " +
                    std::to_string(std::numeric_limits<int32_t>::max()));
    }
    if (options.seed < 0 && options.count > 1) {
        // Seeds S, S+1, ... would all be drawn anew; say what that means.
        std::fprintf(stderr, "roomgen: a negative seed draws a new one for every room\n");
    }
    return true;
}

// Writes by length, so the text is never taken as a format string and a zero byte would not cut it
// short.
void Write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// In YAML every room starts with its own "---" marker, which keeps the rooms of a --count run
// apart as separate documents.
void Print(const JsonNode& room, Format format) {
    switch (format) {
        case Format::Json:
            Write(JsonPath::objectToJson(room));
            Write("\n");
            break;
        case Format::Yaml:
            Write("---");
            Write(JsonPath::objectToYaml(room, 0));
            Write("\n");
            break;
        case Format::Pretty:
            Write(JsonPath::objectToFormatJson(room, 0));
            Write("\n");
            break;
    }
}

// Joins the counts with slashes: {3, 0, 2} becomes "3/0/2", and an empty list gives an empty
// string.
std::string WallText(const std::vector<int>& walls) {
    std::string text;
    for (int n : walls) {
        if (!text.empty()) {
            text.push_back('/');
        }
        text.append(std::to_string(n));
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    if (!ParseArguments(argc, argv, options, help)) {
        std::fputs(kUsage, stderr);
        return kBadArguments;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return kOk;
    }
    if (options.version) {
        std::fputs(VersionText("roomgen", options.assets).c_str(), stdout);
        return kOk;
    }

    // The sink is set before the catalogue is loaded, so that messages from the loading go through
    // it as well.
    if (options.log) {
        Generater2::SetLogSink([](const std::string& message) {
            std::fwrite(message.data(), 1, message.size(), stderr);
        });
    } else {
        // Without --log a sink that drops each message takes the place of the one writing to
        // standard error.
        Generater2::SetLogSink([](const std::string&) {});
    }

    std::string catalogue = options.assets + "/Data/masterJson.json";
    if (!Generater2::LoadMasterFile(catalogue)) {
        Generater2::LogOut();
        std::fprintf(stderr, "roomgen: %s\n", Generater2::LastError().c_str());
        return kFailed;
    }
    Generater2::LogOut();
    // Kinds are known only once the catalogue is loaded, so this argument is checked here and not
    // in ParseArguments. It still counts as a bad argument, with the usage text and status 2.
    if (options.thing && !Generater2::GetThing(*options.thing)) {
        std::fprintf(stderr, "roomgen: the catalogue %s has no kind \"%s\"\n", catalogue.c_str(),
                     options.thing->c_str());
        std::fputs(kUsage, stderr);
        return kBadArguments;
    }

    using Clock = std::chrono::steady_clock;
    double totalMs = 0.0;
    double maxMs = 0.0;
    int64_t totalAttempts = 0;
    int faulty = 0;
    for (int32_t n = 0; n < options.count; ++n) {
        // A negative seed is passed on unchanged for every room. Otherwise room n gets S + n: seed
        // 40 with count 3 makes 40, 41 and 42.
        int32_t seed = options.seed < 0
                           ? options.seed
                           : static_cast<int32_t>(static_cast<uint32_t>(options.seed) + n);
        // Only the generation is timed; log output, printing and checking fall outside the
        // measurement.
        Clock::time_point start = Clock::now();
        JsonNode room =
            options.thing ? Generater2::MakeDebugRoomDictionary(*options.thing, options.level, seed)
                          : Generater2::MakeRoomDictionary(options.level, seed);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        Generater2::LogOut();
        // One failed generation ends the whole run without the closing summary; rooms made earlier
        // are already written. Standard output is flushed first so that they come before the
        // message when both streams share a terminal.
        if (!room) {
            std::fflush(stdout);
            std::fprintf(stderr, "roomgen: no room for level %d, seed %d: %s\n", options.level,
                         seed, Generater2::LastError().c_str());
            return kFailed;
        }
        Print(room, options.format);

        RoomCheck check;
        // The facts for --stats come from the same check, so it runs for either option, but its
        // problems are reported only under --check.
        if (options.stats || options.check) {
            check = CheckRoom(room);
        }
        if (options.stats) {
            int32_t used = JsonPath::getInt(room, "Seed", seed);
            // The attempts are read from how far the room's recorded "Seed" lies past the one
            // asked for: asked 7, recorded 9 gives 3. With a drawn seed or with --thing the count
            // is shown as "?" and adds nothing to the total.
            std::string attempts =
                seed >= 0 && !options.thing
                    ? std::to_string(static_cast<int64_t>(static_cast<uint32_t>(used - seed)) + 1)
                    : "?";
            totalAttempts += attempts == "?" ? 0 : std::stoll(attempts);
            const RoomFacts& f = check.facts;
            std::fflush(stdout);
            std::fprintf(stderr,
                         "level %d seed %d: %.1f ms, %s attempt(s), seed used %d, %d things, "
                         "%d locks, %d keys, walls %s\n",
                         options.level, seed, ms, attempts.c_str(), used, f.things, f.locks, f.keys,
                         WallText(f.wallEntries).c_str());
        }
        // Counts rooms, not problems, and goes on, so one run reports the faults of all its rooms.
        if (options.check && !check.Ok()) {
            ++faulty;
            std::fflush(stdout);
            for (const std::string& problem : check.problems) {
                std::fprintf(stderr, "level %d seed %d: %s\n", options.level, seed,
                             problem.c_str());
            }
        }
        totalMs += ms;
        maxMs = std::max(maxMs, ms);
    }
    std::fflush(stdout);
    // A single room has its own line already, so the summary appears only from two rooms on.
    if (options.stats && options.count > 1) {
        std::fprintf(stderr, "%d rooms: %.1f ms in all, %.2f ms mean, %.1f ms slowest",
                     options.count, totalMs, totalMs / options.count, maxMs);
        // The total stays 0 when every count was "?", and then no mean is printed.
        if (totalAttempts > 0) {
            std::fprintf(stderr, ", %.2f attempts mean",
                         static_cast<double>(totalAttempts) / options.count);
        }
        std::fprintf(stderr, "\n");
    }
    if (options.check) {
        std::fprintf(stderr, "checked %d room(s): %d with problems\n", options.count, faulty);
    }
    // Without --check nothing raises `faulty`, so problems found while gathering --stats leave the
    // status at 0.
    return faulty > 0 ? kFailed : kOk;
}
