#include <cstdio>
#include <utility>

#include "generator/Generater2.h"

std::string Generater2::logstr;

namespace {

Generater2::LogSink& Sink() {
    static Generater2::LogSink sink;
    return sink;
}

std::string& LastErrorText() {
    static std::string text;
    return text;
}

}  // namespace

void Generater2::Log(std::string_view mes) {
    logstr.append(mes);
    logstr.push_back('\n');
}

// Error lines end with a line break like every other line, so that an error
// never runs into the line after it.
void Generater2::LogError(std::string_view mes) {
    Log(mes);
}

void Generater2::LogOut() {
    if (logstr.empty()) {
        return;
    }
    std::string message = std::exchange(logstr, std::string());
    if (Sink()) {
        Sink()(message);
    } else {
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fflush(stderr);
    }
}

void Generater2::LogClear() {
    logstr.clear();
}

void Generater2::SetLogSink(LogSink sink) {
    Sink() = std::move(sink);
}

const std::string& Generater2::LastError() {
    return LastErrorText();
}

void Generater2::SetLastError(std::string message) {
    LastErrorText() = std::move(message);
}
