/*
 * Set-up shared by fuzz targets, kept in function-local statics that are made on first use.
 * Building the engine silences the log first, then makes the scratch folder, named after the
 * process id, for its settings.
 */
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

const fs::path& FuzzScratch() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("kesto-fuzz-" + std::to_string(getpid()));
        fs::create_directories(f);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(FuzzScratch(), ec);
        });
        return f;
    }();
    return folder;
}

engine::Engine& FuzzEngine(const fs::path& assets) {
    // Only the first call's `assets` counts; later calls return the same engine whatever they
    // pass.
    static std::unique_ptr<engine::Engine> engine = [&] {
        DropLogLines();
        engine::EngineOptions options;
        options.assetsRoot = assets;
        options.settingsFile = FuzzScratch() / "settings.json";
        options.language = "en";
        return std::make_unique<engine::Engine>(options);
    }();
    return *engine;
}
