// The stored resume record ("Resume" in the settings) as the title screen
// reads it: a malformed one is dropped, a well-formed one writes back the
// same and is replayed onto the room it names when it fits, or refused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzEngine.h"
#include "FuzzGame.h"
#include "game/LevelResume.h"
#include "game/ResumeRecord.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "resume fuzz: %s\n", what);
    std::abort();
}

// What the room of level 1, seed 1 is recorded as.
ResumeRecord fitting;

void BuildRoom() {
    GameScript& game = FuzzGame();
    game.gameLevel = 1;
    game.genRoomSeed = 1;
    game.debugBoot = true;
    game.loadRoomPath.clear();
    game.GameStart();
    // Between levels, where the title reads the record.
    LevelResume::LevelEnded(game);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    BuildRoom();
    fitting = LevelResume::Capture(FuzzGame());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Settings::SetString(ResumeRecord::kSettingsKey, text);
    GameScript& game = FuzzGame();
    std::optional<ResumeRecord> stored = LevelResume::Stored();
    if (!stored) {
        if (!text.empty() && engine::Settings::HasKey(ResumeRecord::kSettingsKey)) {
            Fail("a record that cannot be read was kept");
        }
        return 0;
    }
    std::string error;
    std::optional<ResumeRecord> again = ResumeRecord::FromJson(stored->ToJson(), &error);
    if (!again || !(*again == *stored)) {
        Fail("a record reads back other than it was written");
    }
    // As stored, and made to name the room that is built, so that the replay
    // of its locks, items and clock is reached too.
    ResumeRecord fitted = *stored;
    fitted.level = fitting.level;
    fitted.seed = fitting.seed;
    fitted.room = fitting.room;
    for (const ResumeRecord& r : {*stored, fitted}) {
        if (LevelResume::Apply(game, r, &error)) {
            FuzzEngine().Tick(3, 0.25f);
            BuildRoom();
        }
    }
    return 0;
}
