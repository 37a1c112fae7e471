/*
 * Works out the content folder from where the running executable sits, through Linux's /proc link,
 * and falls back to the folder compiled in when that link cannot be read or no installed Data
 * folder is found.
 */
#include "app/AppPaths.h"

#include <system_error>

namespace fs = std::filesystem;

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path DefaultAssetsFolder() {
    fs::path folder = ExecutableFolder();
    if (!folder.empty()) {
        std::error_code ec;
        fs::path installed = (folder / KESTO_INSTALLED_ASSETS).lexically_normal();
        // Looks for Data inside, so a folder without it is passed over.
        if (fs::is_directory(installed / "Data", ec)) {
            return installed;
        }
    }
    return KESTO_ASSETS_DIR;
}

std::string VersionText(const std::string& program, const fs::path& assets) {
    const fs::path folder = assets.empty() ? DefaultAssetsFolder() : assets;
    std::error_code ec;
    return program + " " KESTO_VERSION "\ncontent folder: " + folder.string() +
           (fs::is_directory(folder, ec) ? "" : " (not found)") + "\n";
}
