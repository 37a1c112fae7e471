#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Logging: information, warning and error lines to one sink. Thread-safe,
// so calls from worker threads are fine.
namespace engine {

enum class LogLevel { Info, Warning, Error };

class ILogSink {
  public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

class Log {
  public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Replaces the sink (null = the default, which prints to stderr);
    // returns the previous one. Not owned.
    static ILogSink* SetSink(ILogSink* sink);
    // Drops information lines from the default sink (warnings and errors
    // still print).
    static void SetQuiet(bool quiet);
};

// Captures log lines while it lives (and restores the previous sink).
class LogCapture : public ILogSink {
  public:
    struct Line {
        LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view message) override;

    std::vector<Line> lines() const;
    // Messages of one level, in order.
    std::vector<std::string> messages(LogLevel level) const;
    std::vector<std::string> messages() const;
    // Whether some line of any level contains `text`.
    bool Contains(std::string_view text) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    ILogSink* previous_;
};

}  // namespace engine
