#pragma once
// The engine's log: levelled lines to stderr and to any sinks added (tests read it through LogCapture).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel
{
    Info,
    Warning,
    Error
};

std::string_view LogLevelName(LogLevel level);

class Log
{
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Sinks receive every line; the id removes the sink again.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Lines below this level are not written to stderr (sinks still get them).
    static LogLevel stderr_level;
};

// Collects every line written while it lives; for tests.
class LogCapture
{
public:
    struct Line
    {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    int Count(LogLevel level) const;
    // Lines of the level that contain the text.
    int Count(LogLevel level, std::string_view contains) const;
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int sink_id_ = 0;
};

} // namespace engine
