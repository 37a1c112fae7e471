/*
 * Sends log lines to a single current sink, under one mutex shared by writing, sink changes and
 * the quiet flag. Without a sink set, a built-in one prints to stderr. LogCapture puts itself in
 * as the sink for its lifetime and stores the lines under its own mutex, so they can be read while
 * other threads log.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

class StderrSink : public ILogSink {
  public:
    void Write(LogLevel level, std::string_view message) override {
        if (level == LogLevel::Info && quiet) {
            return;
        }
        const char* tag = level == LogLevel::Info      ? "info"
                          : level == LogLevel::Warning ? "warning"
                                                       : "error";
        // The view need not end in a null character, so its length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
    }
    bool quiet = false;
};

// Built on first use, so logging works even from the constructors of other static objects.
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
StderrSink& DefaultSink() {
    static StderrSink s;
    return s;
}
ILogSink* g_sink = nullptr;

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // Held through the sink's Write, so a sink must not log from there: the mutex is not recursive
    // and the call would block itself.
    std::lock_guard<std::mutex> lock(SinkMutex());
    ILogSink* sink = g_sink != nullptr ? g_sink : &DefaultSink();
    sink->Write(level, message);
}
void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

ILogSink* Log::SetSink(ILogSink* sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    ILogSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    DefaultSink().quiet = quiet;
}

LogCapture::LogCapture() {
    previous_ = Log::SetSink(this);
}
LogCapture::~LogCapture() {
    // Captures can nest, and must then end in reverse order for the right sink to come back.
    Log::SetSink(previous_);
}

void LogCapture::Write(LogLevel level, std::string_view message) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back({level, std::string(message)});
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::messages(LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        if (l.level == level) {
            out.push_back(l.message);
        }
    }
    return out;
}

std::vector<std::string> LogCapture::messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        out.push_back(l.message);
    }
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& l : lines_) {
        // An empty text matches as soon as one line exists.
        if (l.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace engine
