#pragma once
// The debug log: diagnostics only. Behaviours write their exact lines; tests and
// automation scripts read them back from the in-memory capture.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Where lines go besides the capture: stderr (the default), a file, or nowhere.
    static void toStderr();
    static void toStdout();
    static bool toFile(const std::string& path);
    static void silence();
    // Warnings and errors also go to stderr when the sink is not stderr, so the terminal
    // shows what needs attention while the whole debug log goes to a file. Off by default.
    static void echoProblemsToStderr(bool on);

    // In-memory capture, on by default; tests clear it between cases.
    static const std::vector<LogLine>& lines();
    static void clear();
    static bool contains(std::string_view fragment);
    static size_t count(LogLevel level);
};

}  // namespace engine
