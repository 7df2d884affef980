/*
 * Sends each log line to stderr, if its level is high enough, and then to every registered sink in
 * the order they were added. LogCapture is such a sink: it registers itself on construction,
 * stores copies of the lines, and unregisters on destruction.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <utility>

namespace engine {

namespace {

struct SinkEntry
{
    int id;
    Log::Sink sink;
};

std::vector<SinkEntry>& Sinks()
{
    // Built on first use, so a sink can be added while other static objects are still being
    // initialised.
    static std::vector<SinkEntry> sinks;
    return sinks;
}

int next_sink_id = 1;

} // namespace

LogLevel Log::stderr_level = LogLevel::Info;

std::string_view LogLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message)
{
    // Relies on LogLevel being declared from least to most severe. The lengths are passed to
    // fprintf because a string_view need not end in a null character.
    if (level >= stderr_level) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()), LogLevelName(level).data(),
                     static_cast<int>(message.size()), message.data());
    }
    // A sink may add or remove sinks while it runs; walk a copy.
    const auto sinks = Sinks();
    // A sink removed during this walk still receives the current line; one added gets the next.
    for (const auto& entry : sinks) {
        entry.sink(level, message);
    }
}

int Log::AddSink(Sink sink)
{
    const int id = next_sink_id++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id)
{
    auto& sinks = Sinks();
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

LogCapture::LogCapture()
{
    // The sink holds this, so the object must stay at its address until the destructor removes the
    // sink. The text is copied because the view may not outlast the call.
    sink_id_ = Log::AddSink([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sink_id_); }

int LogCapture::Count(LogLevel level) const
{
    int n = 0;
    for (const auto& line : lines_) {
        n += line.level == level ? 1 : 0;
    }
    return n;
}

int LogCapture::Count(LogLevel level, std::string_view contains) const
{
    int n = 0;
    for (const auto& line : lines_) {
        n += (line.level == level && line.text.find(contains) != std::string::npos) ? 1 : 0;
    }
    return n;
}

bool LogCapture::Contains(std::string_view text) const
{
    for (const auto& line : lines_) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace engine
