// Runs a fuzz target's entry point over files and folders of inputs, without
// libFuzzer: the normal build replays the kept corpora with it. A file whose
// name ends in ".b64" is a bundle: one input a line, in base64.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Defined by the fuzz target that is linked with this main.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so a target without its own initializer still links and the symbol's address is then null.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

// Collects six bits per character and emits a byte once eight are waiting. For "TWFu", T and W
// (19, 22) give 12 bits, 1238; shifted right by 4 that is 77, 'M', with 4 bits left over.
// Characters outside the alphabet, such as '=' padding or a carriage return, are skipped, and
// leftover bits at the end are dropped.
std::vector<uint8_t> FromBase64(const std::string& line) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : line) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0) {
            continue;
        }
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            // Bits already emitted are still above `count` in `bits`; the cast to one byte cuts
            // them off.
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

// The inputs a file holds: itself, or each line of a bundle.
std::vector<std::vector<uint8_t>> InputsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::vector<uint8_t>> inputs;
    if (file.extension() == ".b64") {
        for (std::string line; std::getline(in, line);) {
            // A blank line becomes an empty input, so an input's position still matches its line
            // in the bundle.
            inputs.push_back(FromBase64(line));
        }
    } else {
        inputs.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        fs::path arg = argv[i];
        std::error_code ec;
        // With the error code overloads a path that does not exist yields false and reaches the
        // message below, where the plain ones could throw.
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
    // Directory iteration has no fixed order; sorting makes each replay run the inputs in the same
    // sequence.
    std::sort(inputs.begin(), inputs.end());
    using Clock = std::chrono::steady_clock;
    double slowest = 0;
    std::string slowestInput;
    size_t count = 0;
    Clock::time_point all = Clock::now();
    for (const fs::path& file : inputs) {
        std::vector<std::vector<uint8_t>> bytes = InputsOf(file);
        for (size_t i = 0; i < bytes.size(); ++i) {
            Clock::time_point start = Clock::now();
            LLVMFuzzerTestOneInput(bytes[i].data(), bytes[i].size());
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            ++count;
            if (ms > slowest) {
                slowest = ms;
                // Names the input by its 1-based position when the file held several, as in
                // "corpus.b64:3".
                slowestInput =
                    file.string() + (bytes.size() > 1 ? ":" + std::to_string(i + 1) : "");
            }
        }
    }
    // The total includes reading and decoding the files, which the per-input times leave out.
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - all).count();
    std::printf("replayed %zu input(s) in %.0f ms; slowest %.1f ms (%s)\n", count, ms, slowest,
                slowestInput.c_str());
    return 0;
}
