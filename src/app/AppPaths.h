#pragma once

#include <filesystem>
#include <string>

// Where the programs of this folder find their content, and what they are.

// The folder of the running executable; empty when it cannot be told.
std::filesystem::path ExecutableFolder();

// The content folder when none is given on the command line: the one an
// installation puts beside the executable (bin/../share/escape-room), or else
// the source tree's, for programs run from the build tree.
std::filesystem::path DefaultAssetsFolder();

// "<program> <version>" and, on a second line, the content folder in use:
// `assets` when given, else the default one.
std::string VersionText(const std::string& program, const std::filesystem::path& assets = {});
