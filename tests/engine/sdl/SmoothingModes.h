// The smoothing modes a GL test runs in, and their names in test output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/GlRenderer.h"

namespace engine::sdl {

inline auto SmoothingModes() {
    return testing::Values(Antialiasing::Off, Antialiasing::Multisample, Antialiasing::EdgeFilter);
}

inline std::string SmoothingName(const testing::TestParamInfo<Antialiasing>& info) {
    return info.param == Antialiasing::Off           ? "Off"
           : info.param == Antialiasing::Multisample ? "Multisample"
                                                     : "EdgeFilter";
}

}  // namespace engine::sdl
