// roomgen's command line, read by its own parser (the program's source is
// taken in whole, its main renamed). Arguments are separated by NUL bytes.
#include <cstdint>
#include <string>
#include <vector>

#define main RoomgenMain
#include "app/roomgen/Main.cpp"
#undef main

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = {"roomgen", ""};
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    Options options;
    bool help = false;
    (void)ParseArguments(static_cast<int>(args.size()), argv.data(), options, help);
    return 0;
}
