// Several games share one settings store: processes writing their own keys at
// the same time, a game left open while the others write, and games starting
// in the middle of it all must neither lose a key nor read a torn one.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/All.h"

namespace fs = std::filesystem;

namespace {

constexpr int kProcesses = 8;
constexpr int kWrites = 100;

std::string Key(int process, int write) {
    return "p" + std::to_string(process) + ".k" + std::to_string(write);
}

// Values differ in length, so a torn one cannot pass for a whole one.
std::string Value(int process, int write) {
    return std::string(static_cast<size_t>((process * 31 + write) % 200 + 1),
                       static_cast<char>('a' + process)) +
           ":" + std::to_string(write);
}

[[noreturn]] void Write(const fs::path& file, int process) {
    engine::Log::SetQuiet(true);
    engine::SettingsStore store(file);
    bool failed = false;
    for (int w = 0; w < kWrites; ++w) {
        store.SetString(Key(process, w), Value(process, w));
        store.SetInt("p" + std::to_string(process) + ".last", w);
        failed = !store.Save() || failed;
    }
    _exit(failed ? 2 : 0);
}

TEST(SettingsConcurrency, ProcessesWritingAtOnceLoseNoKeyAndTearNone) {
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("kesto-writers-" + std::to_string(getpid()));
        Folder() { fs::remove_all(path); }
        ~Folder() { fs::remove_all(path); }
    } scratch;
    const fs::path file = scratch.path / "escape-room" / "settings.db";
    // A game left open from before the writes, which writes after them.
    engine::SettingsStore early(file);
    early.SetInt("MuteOption", 1);

    std::vector<pid_t> writers;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Write(file, p);
        }
        writers.push_back(child);
    }
    // Games starting during the writes read whole values and set nothing aside.
    std::vector<int> statuses(writers.size(), 0);
    std::vector<bool> ended(writers.size(), false);
    int starts = 0;
    int startsSettingAside = 0;
    int startsComplaining = 0;
    int tornOrLost = 0;
    for (bool running = true; running; ++starts) {
        engine::LogCapture log;
        engine::SettingsStore during(file);
        startsSettingAside += !during.setAsidePath().empty();
        startsComplaining += !log.messages(engine::LogLevel::Warning).empty() ||
                             !log.messages(engine::LogLevel::Error).empty();
        for (int p = 0; p < kProcesses; ++p) {
            const int64_t last = during.GetInt("p" + std::to_string(p) + ".last", -1);
            for (int w = 0; w <= last; ++w) {
                tornOrLost += during.GetString(Key(p, w), "(lost)") != Value(p, w);
            }
        }
        running = false;
        for (size_t i = 0; i < writers.size(); ++i) {
            if (!ended[i]) {
                ended[i] = waitpid(writers[i], &statuses[i], WNOHANG) == writers[i];
                running = running || !ended[i];
            }
        }
    }
    EXPECT_EQ(startsSettingAside, 0) << "of " << starts << " starts during the writes";
    EXPECT_EQ(startsComplaining, 0) << "of " << starts << " starts during the writes";
    EXPECT_EQ(tornOrLost, 0) << "values read during the writes";
    int failedWriters = 0;
    for (int status : statuses) {
        failedWriters += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    EXPECT_EQ(failedWriters, 0) << "writers had a save fail";
    early.SetString("Clear", "3");

    engine::LogCapture log;
    engine::SettingsStore after(file);
    EXPECT_TRUE(after.setAsidePath().empty());
    EXPECT_EQ(after.GetInt("MuteOption"), 1);
    EXPECT_EQ(after.GetString("Clear"), "3");
    int lost = 0;
    for (int p = 0; p < kProcesses; ++p) {
        EXPECT_EQ(after.GetInt("p" + std::to_string(p) + ".last", -1), kWrites - 1);
        for (int w = 0; w < kWrites; ++w) {
            lost += after.GetString(Key(p, w), "(lost)") != Value(p, w);
        }
    }
    EXPECT_EQ(lost, 0) << "of " << kProcesses * kWrites << " keys";
    std::printf("%d processes x %d writes of two keys each, %d starts during the writes\n",
                kProcesses, kWrites, starts);
}

}  // namespace
