// A process that saves the clear record and the resume state over and over is
// killed with SIGKILL at random moments; what is read back must always be the
// last record it finished saving or the one it was saving, never a damaged or
// lost one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/All.h"
#include "game/ResumeRecord.h"

namespace fs = std::filesystem;

namespace {

// Records differ in length, so a torn or half-written file cannot pass for a
// whole one.
std::string Record(int64_t k) {
    return std::string(static_cast<size_t>(k % 97 + 3), static_cast<char>('0' + k % 4)) + ":" +
           std::to_string(k);
}

int64_t NumberOf(const std::string& record) {
    size_t colon = record.find(':');
    if (colon == std::string::npos || record != Record(std::stoll(record.substr(colon + 1)))) {
        return -1;
    }
    return std::stoll(record.substr(colon + 1));
}

// A level in progress whose numbers say which save it was.
std::string Resume(int64_t k) {
    ResumeRecord r;
    r.level = static_cast<int32_t>(k % 100 + 1);
    r.seed = static_cast<int32_t>(k);
    r.room = std::string(static_cast<size_t>(k % 53 + 8), 'r');
    r.time = 300;
    r.opened.assign(static_cast<size_t>(k % 7), 4);
    r.held.assign(static_cast<size_t>(k % 5), 9);
    return r.ToJson();
}

// The saved resume state's number; -1 when it is not a whole record.
int64_t NumberOfResume(const std::string& text) {
    std::string error;
    const std::optional<ResumeRecord> r = ResumeRecord::FromJson(text, &error);
    if (!r || r->ToJson() != Resume(r->seed)) {
        return -1;
    }
    return r->seed;
}

// The saving process: from record `from` on, saves each next clear record
// and resume state and reports the number on `done` once both saves have
// returned.
[[noreturn]] void SaveForever(const fs::path& file, int64_t from, int done) {
    engine::Log::SetQuiet(true);
    engine::SettingsStore store(file);
    for (int64_t k = from;; ++k) {
        store.SetString("Clear", Record(k));
        store.SetString(ResumeRecord::kSettingsKey, Resume(k));
        if (write(done, &k, sizeof k) != sizeof k) {
            _exit(3);
        }
    }
}

TEST(SettingsKill, TheRecordIsTheOldOrTheNewOneAfterEveryKill) {
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("kesto-kill-" + std::to_string(getpid()));
        Folder() { fs::remove_all(path); }
        ~Folder() { fs::remove_all(path); }
    } scratch;
    const fs::path& folder = scratch.path;
    const fs::path file = folder / "escape-room" / "settings.db";
    // A save waits for the disk, so its length is measured: the kills fall
    // anywhere in the first few saves of each run (or of its start).
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    {
        engine::SettingsStore first(file);
        first.SetInt("MuteOption", 1);
        for (int k = 0; k < 5; ++k) {
            first.SetString("Clear", Record(0));
            first.SetString(ResumeRecord::kSettingsKey, Resume(0));
        }
    }
    const auto save = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start) /
                      11;
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int64_t> delayMicroseconds(0, 8 * save.count() + 200);
    int64_t confirmed = 0;
    int kills = 0;
    int inFlightKept = 0;
    for (int round = 0; round < 150; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(file, confirmed + 1, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Every other run is killed only after its first save: a loaded
        // machine may take longer to start the process and open the store
        // than any delay drawn, and the runs must still get on.
        if (round % 2 == 1) {
            int64_t k = 0;
            ASSERT_EQ(read(pipeFds[0], &k, sizeof k), static_cast<ssize_t>(sizeof k))
                << "round " << round << ": the saving process did not save";
            confirmed = k;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself: " << status;
        ++kills;
        for (int64_t k = 0; read(pipeFds[0], &k, sizeof k) == sizeof k;) {
            confirmed = k;
        }
        close(pipeFds[0]);

        engine::LogCapture log;
        engine::SettingsStore after(file);
        ASSERT_TRUE(after.setAsidePath().empty())
            << "round " << round << ": the file read as corrupt: " << log.messages()[0];
        const std::string record = after.GetString("Clear", "(lost)");
        const int64_t k = NumberOf(record);
        ASSERT_TRUE(k == confirmed || k == confirmed + 1)
            << "round " << round << ": read back \"" << record << "\" after record " << confirmed;
        ASSERT_EQ(after.GetInt("MuteOption", -1), 1) << "round " << round;
        // The resume state is saved after the clear record of the same number.
        const std::string resume = after.GetString(ResumeRecord::kSettingsKey, "(lost)");
        const int64_t r = NumberOfResume(resume);
        ASSERT_TRUE(r == confirmed || (r == confirmed + 1 && k == r))
            << "round " << round << ": resume state \"" << resume << "\" after record " << confirmed
            << ", clear record " << k;
        if (k == confirmed + 1) {
            ++inFlightKept;
        }
        // The next run starts after the last pair saved whole.
        confirmed = r;
    }
    EXPECT_EQ(kills, 150);
    // Runs got through saves (at least one in every other run), and kills
    // fell both before and after a save's rename took effect.
    EXPECT_GE(confirmed, 75);
    EXPECT_GT(inFlightKept, 0);
    EXPECT_LT(inFlightKept, kills);
}

}  // namespace
