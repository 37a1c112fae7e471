// Runs a fuzz target's entry point over files and folders of inputs, without
// libFuzzer: the normal build replays the kept corpora with it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    inputs.push_back(entry.path());
                }
            }
        } else if (fs::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    using Clock = std::chrono::steady_clock;
    double slowest = 0;
    fs::path slowestInput;
    Clock::time_point all = Clock::now();
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        Clock::time_point start = Clock::now();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (ms > slowest) {
            slowest = ms;
            slowestInput = input;
        }
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - all).count();
    std::printf("replayed %zu input(s) in %.0f ms; slowest %.1f ms (%s)\n", inputs.size(), ms,
                slowest, slowestInput.string().c_str());
    return 0;
}
