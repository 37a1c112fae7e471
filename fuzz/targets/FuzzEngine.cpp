#include "FuzzEngine.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace fs = std::filesystem;

void DropLogLines() {
    struct Drop : engine::ILogSink {
        void Write(engine::LogLevel, std::string_view) override {}
    };
    static Drop drop;
    engine::Log::SetSink(&drop);
}

namespace {
fs::path ScratchFolder() {
    return fs::temp_directory_path() / ("kesto-fuzz-" + std::to_string(getpid()));
}
void RemoveScratch() {
    std::error_code ec;
    fs::remove_all(ScratchFolder(), ec);
}
}  // namespace

// Exit handlers run last registered first, and each static's destructor is
// registered once it is made: the handlers name the folder afresh.
const fs::path& FuzzScratch() {
    static const fs::path folder = [] {
        fs::path f = ScratchFolder();
        fs::create_directories(f);
        std::atexit(RemoveScratch);
        return f;
    }();
    return folder;
}

namespace {
std::unique_ptr<engine::Engine> g_engine;
}  // namespace

engine::Engine& FuzzEngine(const fs::path& assets) {
    if (!g_engine) {
        DropLogLines();
        engine::EngineOptions options;
        options.assetsRoot = assets;
        options.settingsFile = FuzzScratch() / "settings.json";
        options.language = "en";
        g_engine = std::make_unique<engine::Engine>(options);
        // The engine saves its settings as it goes: it must be gone before
        // the scratch folder is removed (handlers run last registered first).
        std::atexit([] {
            g_engine.reset();
            RemoveScratch();
        });
    }
    return *g_engine;
}
