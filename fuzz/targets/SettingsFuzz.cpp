// An older settings file moved into the store: each key is either taken or
// left out, the file is never read twice, and whatever the store then saves
// reads back whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzEngine.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    static const fs::path folder = FuzzScratch() / "settings";
    return folder;
}

void Fail(const char* what) {
    std::fprintf(stderr, "settings fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    // Starts each input from an empty folder, since a settings.db left by an earlier input would
    // be opened instead of being filled from the older file. Errors of the removal are ignored
    // through ec.
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    const fs::path old = Folder() / "settings.json";
    const fs::path file = Folder() / "settings.db";
    {
        // The inner block closes the stream, so the whole input is on disk before the store looks
        // for it.
        std::ofstream out(old, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SettingsStore store(file);
    if (!store.setAsidePath().empty()) {
        Fail("the new store was set aside");
    }
    if (fs::exists(old)) {
        Fail("the older file is still in place after it was read");
    }
    std::string clear = store.GetString("Clear", "");
    int64_t mute = store.GetInt("MuteOption", 0);
    store.SetString("Clear", clear + "3");
    // Flips the value so that what is saved differs from what was read: 0 becomes 1, while 1 or 7
    // becomes 0.
    store.SetInt("MuteOption", mute == 0 ? 1 : 0);
    // Opened while the first store is still alive, so the setters alone must have brought the
    // values to disk.
    engine::SettingsStore again(file);
    if (!again.setAsidePath().empty()) {
        Fail("a saved file reads back as corrupt");
    }
    if (again.GetString("Clear") != clear + "3" || again.GetInt("MuteOption") != (mute == 0)) {
        Fail("a saved file reads back other values");
    }
    return 0;
}
