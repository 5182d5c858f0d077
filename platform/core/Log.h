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
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The recent lines, oldest first: a ring of Log::kRecentLines slots that keep their text's
// storage (room for kSlotText characters from the start), so writing a line of everyday
// length allocates nothing. Only the log adds and drops lines.
class LogLines {
public:
    static constexpr size_t kSlotText = 128;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LogLine;
        using difference_type = std::ptrdiff_t;
        using pointer = const LogLine*;
        using reference = const LogLine&;
        const_iterator(const LogLines* lines, size_t i) : lines_(lines), i_(i) {}
        reference operator*() const { return (*lines_)[i_]; }
        pointer operator->() const { return &(*lines_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++i_;
            return was;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_ && lines_ == o.lines_; }

    private:
        const LogLines* lines_;
        size_t i_;
    };

    explicit LogLines(size_t slots);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const LogLine& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    const LogLine& front() const { return (*this)[0]; }
    const LogLine& back() const { return (*this)[count_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

    // The log's own: a new newest line (the oldest must have been dropped when full), the
    // oldest dropped, all dropped.
    void push(LogLevel level, std::string_view text);
    void popFront();
    void clear();

private:
    void release(LogLine& slot);

    std::vector<LogLine> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

class Log {
public:
    static constexpr size_t kRecentLines = 4096;
    static constexpr size_t kRecentBytes = 1u << 20;

    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);
    // Storage the log keeps for putting a line together in play without allocating, emptied
    // by each call: fill it, then write it. Nothing else may compose before it is written.
    //   std::string& line = Log::compose();
    //   object->appendPath(line);
    //   line += " comes on stage";
    //   Log::info(line);
    static std::string& compose();

    // Where lines go besides the capture: stderr (the default), a file, or nowhere.
    static void toStderr();
    static void toStdout();
    // The file PATH, emptied, opened as every file the game writes is (never through a link,
    // only a regular file, close-on-exec) and held locked; false with REASON ("it is a
    // link", "another game is writing it", ...) and the sink unchanged when it cannot be.
    // The file stays bounded: once it would pass kFileBytes it is renamed PATH.1 (replacing
    // the one before) and PATH starts anew. When its folder has less than kFileKeepFree
    // bytes free, one warning says so and the file takes no more lines, so the progress and
    // the photos keep their room.
    static bool toFile(const std::string& path, std::string& reason);
    static constexpr size_t kFileBytes = 4u << 20;
    static constexpr uint64_t kFileKeepFree = 32u << 20;
    // Tests: other bounds for the file (the defaults are the constants above).
    static void setFileBounds(size_t fileBytes, uint64_t keepFree);
    static void silence();
    // Warnings and errors also go to stderr when the sink is not stderr, so the terminal
    // shows what needs attention while the whole debug log goes to a file. Off by default.
    static void echoProblemsToStderr(bool on);

    // The recent lines, oldest first; tests clear them between cases.
    static const LogLines& lines();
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
