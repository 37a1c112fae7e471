#pragma once

// Frame benchmarks give figures for Mesa's software renderer in a virtual
// display, whatever the machine has: the program re-runs itself under
// xvfb-run unless it already runs there.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

inline void EnsureVirtualDisplay(int argc, char** argv) {
    if (std::getenv("KESTO_BENCH_IN_XVFB")) {
        return;
    }
    setenv("KESTO_BENCH_IN_XVFB", "1", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::vector<char*> args;
    std::string xvfb = "xvfb-run";
    std::string autoNumber = "-a";
    std::string serverFlag = "-s";
    std::string server = "-screen 0 1280x1400x24";
    args.push_back(xvfb.data());
    args.push_back(autoNumber.data());
    args.push_back(serverFlag.data());
    args.push_back(server.data());
    for (int i = 0; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "bench: xvfb-run is not available; using the current display\n");
}

}  // namespace bench
