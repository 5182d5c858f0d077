#include "platform/core/Log.h"

namespace engine {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    FILE* sink = stderr;
    bool ownsSink = false;
    bool echoProblems = false;

    void closeSink() {
        if (ownsSink && sink) std::fclose(sink);
        ownsSink = false;
        sink = nullptr;
    }
    ~LogState() { closeSink(); }
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    s.lines.push_back({level, std::string(text)});
    if (s.sink) {
        std::fprintf(s.sink, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(s.sink);
    }
    if (s.echoProblems && level != LogLevel::Info && s.sink != stderr)
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::toStderr() {
    auto& s = state();
    s.closeSink();
    s.sink = stderr;
}

void Log::toStdout() {
    auto& s = state();
    s.closeSink();
    s.sink = stdout;
}

bool Log::toFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    auto& s = state();
    s.closeSink();
    s.sink = f;
    s.ownsSink = true;
    return true;
}

void Log::silence() { state().closeSink(); }

void Log::echoProblemsToStderr(bool on) { state().echoProblems = on; }

const std::vector<LogLine>& Log::lines() { return state().lines; }

void Log::clear() { state().lines.clear(); }

bool Log::contains(std::string_view fragment) {
    for (const auto& l : state().lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t Log::count(LogLevel level) {
    size_t n = 0;
    for (const auto& l : state().lines) n += l.level == level;
    return n;
}

}  // namespace engine
