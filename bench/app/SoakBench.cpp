// bench_soak [LEVELS]: plays LEVELS levels (200) in one process with the
// autoplayer and prints, after each, what the session holds, then the last
// figures next to those after the first round of ten levels (the baseline),
// with ratios. Options meant for the other benchmarks ("--...") are ignored.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "SoakRun.h"

int main(int argc, char** argv) {
    int count = 200;
    for (int i = 1; i < argc; ++i) {
        // The last argument without a leading dash wins. atoi turns a word into 0, which the check
        // below rejects, while -5 counts as an option and leaves 200 in place.
        if (argv[i][0] != '-') {
            count = std::atoi(argv[i]);
        }
    }
    // Eleven is the smallest count whose last level comes after the baseline level; with ten, base
    // and last would be the same sample.
    if (count < 11) {
        std::fprintf(stderr, "usage: bench_soak [LEVELS of at least 11]\n");
        return 2;
    }
    SoakSample base;
    int n = 0;
    int escaped = 0;
    auto start = std::chrono::steady_clock::now();
    // A baseline of zero gives 0.0 instead of a division by zero, so a printed ratio of 0 can also
    // mean that nothing was held after level 10.
    auto ratio = [](size_t now, size_t then) {
        return then > 0 ? static_cast<double>(now) / static_cast<double>(then) : 0.0;
    };
    std::printf("%5s %5s %6s %7s %8s %9s %6s %10s\n", "#", "level", "frames", "escaped", "objects",
                "resources", "files", "heap KiB");
    const auto samples = RunSoak(SoakLevels(count), [&](const SoakSample& s) {
        ++n;
        escaped += s.escaped ? 1 : 0;
        if (n == 10) {
            base = s;
        }
        std::printf("%5d %5d %6d %7s %8zu %9zu %6zu %10zu\n", n, s.played.level, s.frames,
                    s.escaped ? "yes" : "no", s.objects, s.resources, s.openFiles,
                    s.heapBytes / 1024);
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // This has to come before samples.back(), which is undefined on an empty vector.
    if (samples.size() != static_cast<size_t>(count)) {
        std::fprintf(stderr, "bench_soak: the game scene did not open\n");
        return 1;
    }
    const SoakSample& last = samples.back();
    std::printf("\n%d levels in %.1f s (%.2f s a level), %d escaped\n", count, seconds,
                seconds / count, escaped);
    std::printf("after level %d vs after level 10 (baseline):\n", count);
    std::printf("  scene objects  %8zu vs %8zu  ratio %.3f\n", last.objects, base.objects,
                ratio(last.objects, base.objects));
    std::printf("  resources      %8zu vs %8zu  ratio %.3f\n", last.resources, base.resources,
                ratio(last.resources, base.resources));
    std::printf("  open files     %8zu vs %8zu  ratio %.3f\n", last.openFiles, base.openFiles,
                ratio(last.openFiles, base.openFiles));
    // The KiB figures are whole divisions but the ratio uses the bytes: 2047 against 1024 bytes
    // prints 1 vs 1 with ratio 1.999.
    std::printf("  heap KiB       %8zu vs %8zu  ratio %.3f\n", last.heapBytes / 1024,
                base.heapBytes / 1024, ratio(last.heapBytes, base.heapBytes));
    return 0;
}
