#pragma once
// The debug log: diagnostics only. Behaviours write their exact lines; tests and
// automation scripts read them back.
//
// Memory stays flat however long the game runs: the log keeps only a ring of the most
// recent lines (kRecentLines, at most kRecentBytes of text besides the newest line), and
// for each watched fragment (an automation script's `expect log` texts) whether a line
// holding it was written since the watch began.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static constexpr size_t kRecentLines = 4096;
    static constexpr size_t kRecentBytes = 1u << 20;

    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Where lines go besides the capture: stderr (the default), a file, or nowhere. The file
    // is appended to and held close-on-exec.
    static void toStderr();
    static void toStdout();
    static bool toFile(const std::string& path);
    static void silence();
    // Warnings and errors also go to stderr when the sink is not stderr, so the terminal
    // shows what needs attention while the whole debug log goes to a file. Off by default.
    static void echoProblemsToStderr(bool on);

    // The recent lines, oldest first; tests clear them between cases.
    static const std::deque<LogLine>& lines();
    // Forgets the recent lines, the counts and what the watched fragments have seen.
    static void clear();
    // Whether a line holding FRAGMENT was written since the last clear: exact for a fragment
    // watched since then, else among the recent lines.
    static bool contains(std::string_view fragment);
    // Lines of LEVEL, and lines in all, written since the last clear.
    static size_t count(LogLevel level);
    static uint64_t written();

    // From now on, remembers whether a line holding FRAGMENT is written (a recent line
    // holding it counts). Watches nest: each watch is ended by one unwatch.
    static void watch(std::string_view fragment);
    static void unwatch(std::string_view fragment);
};

}  // namespace engine
