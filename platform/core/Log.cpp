#include "platform/core/Log.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {

struct Watch {
    int watchers = 0;
    bool seen = false;
};

struct LogState {
    std::deque<LogLine> lines;
    size_t bytes = 0;  // text held by LINES
    uint64_t written = 0;
    size_t counts[3] = {};
    std::map<std::string, Watch, std::less<>> watches;
    size_t unseen = 0;  // watches not seen yet: lines are matched only while there are some
    FILE* sink = stderr;
    bool ownsSink = false;
    bool echoProblems = false;

    void closeSink() {
        if (ownsSink && sink) std::fclose(sink);
        ownsSink = false;
        sink = nullptr;
    }
    ~LogState() { closeSink(); }

    void markSeen(std::string_view text) {
        for (auto& [fragment, w] : watches)
            if (!w.seen && text.find(fragment) != std::string_view::npos) {
                w.seen = true;
                --unseen;
            }
    }
    bool recentHolds(std::string_view fragment) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
    }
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
    ++s.written;
    ++s.counts[static_cast<int>(level)];
    if (s.unseen > 0) s.markSeen(text);
    s.lines.push_back({level, std::string(text)});
    s.bytes += text.size();
    while (s.lines.size() > 1 && (s.lines.size() > kRecentLines || s.bytes > kRecentBytes)) {
        s.bytes -= s.lines.front().text.size();
        s.lines.pop_front();
    }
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
    FILE* f = std::fopen(path.c_str(), "ae");  // e: O_CLOEXEC
    if (!f) return false;
    auto& s = state();
    s.closeSink();
    s.sink = f;
    s.ownsSink = true;
    return true;
}

void Log::silence() { state().closeSink(); }

void Log::echoProblemsToStderr(bool on) { state().echoProblems = on; }

const std::deque<LogLine>& Log::lines() { return state().lines; }

void Log::clear() {
    auto& s = state();
    s.lines.clear();
    s.bytes = 0;
    s.written = 0;
    std::fill(std::begin(s.counts), std::end(s.counts), 0);
    for (auto& [fragment, w] : s.watches) w.seen = false;
    s.unseen = s.watches.size();
}

bool Log::contains(std::string_view fragment) {
    auto& s = state();
    auto it = s.watches.find(fragment);
    if (it != s.watches.end() && it->second.seen) return true;
    return s.recentHolds(fragment);
}

size_t Log::count(LogLevel level) { return state().counts[static_cast<int>(level)]; }

uint64_t Log::written() { return state().written; }

void Log::watch(std::string_view fragment) {
    auto& s = state();
    auto it = s.watches.find(fragment);
    if (it == s.watches.end()) {
        it = s.watches.emplace(std::string(fragment), Watch{}).first;
        it->second.seen = s.recentHolds(fragment);
        if (!it->second.seen) ++s.unseen;
    }
    ++it->second.watchers;
}

void Log::unwatch(std::string_view fragment) {
    auto& s = state();
    auto it = s.watches.find(fragment);
    if (it == s.watches.end()) return;
    if (--it->second.watchers > 0) return;
    if (!it->second.seen) --s.unseen;
    s.watches.erase(it);
}

}  // namespace engine
