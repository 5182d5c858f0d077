/*
 * Keeps a bounded in-memory ring of recent log lines and sends each line on to a stream, which may
 * be a file. All of it hangs on one LogState shared by the static Log functions. A write first
 * updates counts and watched fragments, then makes room in the ring and stores the line, then asks
 * the file sink whether it takes the line, and last logs a notice if the file had trouble. The
 * byte total, the unseen count and the file size are running tallies, so code that changes what
 * they count must adjust them too.
 */
#include "platform/core/Log.h"

#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>

#include "platform/device/NewFile.h"

namespace engine {

LogLines::LogLines(size_t slots) : slots_(slots) {
    for (LogLine& l : slots_) l.text.reserve(kSlotText);
}

void LogLines::push(LogLevel level, std::string_view text) {
    assert(count_ < slots_.size());
    // The slot after the newest line, wrapping round: with 4096 slots, head 4095 and 3 lines held,
    // it is slot 2. On a full ring this would be the oldest line's slot, hence the assert.
    LogLine& slot = slots_[(head_ + count_) % slots_.size()];
    slot.level = level;
    slot.text.assign(text);
    ++count_;
}

// Needs at least one line held, since the count is lowered unchecked.
void LogLines::popFront() {
    release(slots_[head_]);
    head_ = (head_ + 1) % slots_.size();
    --count_;
}

void LogLines::clear() {
    while (count_ > 0) popFront();
    head_ = 0;
}

// A slot keeps everyday room; what a rare long line took goes back to the heap.
void LogLines::release(LogLine& slot) {
    // With 128 characters kept per slot, storage above 1024 is given up. The swap is needed
    // because clear() alone keeps the capacity.
    if (slot.text.capacity() > 8 * kSlotText) {
        std::string().swap(slot.text);
        slot.text.reserve(kSlotText);
    }
    slot.text.clear();
}

namespace {

struct Watch {
    int watchers = 0;
    bool seen = false;
};

struct LogState {
    LogLines lines{Log::kRecentLines};
    std::string composing;  // Log::compose()
    size_t bytes = 0;  // text held by LINES
    uint64_t written = 0;
    size_t counts[3] = {};
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, Watch, std::less<>> watches;
    // Must equal the number of entries whose seen is false.
    size_t unseen = 0;  // watches not seen yet: lines are matched only while there are some
    // Null means lines go only to the ring.
    FILE* sink = stderr;
    // True only for a file from openFile, so stderr and stdout are never closed here.
    bool ownsSink = false;
    bool echoProblems = false;

    // The file sink (ownsSink): its path, what it holds, and when its folder's free space
    // is looked at next.
    std::string filePath;
    size_t fileBytes = 0;
    size_t nextSpaceCheck = 0;
    size_t fileLimit = Log::kFileBytes;
    uint64_t keepFree = Log::kFileKeepFree;

    LogState() { composing.reserve(LogLines::kSlotText); }

    void closeSink() {
        if (ownsSink && sink) std::fclose(sink);
        ownsSink = false;
        sink = nullptr;
    }
    ~LogState() { closeSink(); }

    // PATH emptied as the file sink; false with REASON. The file is held locked, so a
    // second game started on the same folder leaves the first one's log alone.
    bool openFile(const std::string& path, std::string& reason) {
        // Opened for appending, so the contents survive until the lock is won; only then does
        // ftruncate empty the file.
        int fd = openForWriting(path, WriteMode::Append, reason);
        if (fd < 0) return false;
        int r;
        do r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0 && errno == EWOULDBLOCK) {
            reason = "another game is writing it";
            ::close(fd);
            return false;
        }
        if (::ftruncate(fd, 0) != 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        FILE* f = ::fdopen(fd, "a");
        if (!f) {
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        // The old sink is closed only once nothing more can fail, so a failed open leaves it in
        // use.
        closeSink();
        sink = f;
        ownsSink = true;
        filePath = path;
        fileBytes = 0;
        nextSpaceCheck = 0;
        return true;
    }

    // Before a line of BYTES goes to the file: rolls it over when it would grow past its
    // bound, and stops it when the folder runs short of room. False when the line must not
    // be written there; NOTICE is then what to log about it (empty when it is said).
    bool fileTakes(size_t bytes, std::string& notice) {
        // An empty file takes a line of any length; otherwise an oversized line would roll the
        // file over for nothing. With the default bound of 4194304, a file of 4194300 bytes rolls
        // before a 13-byte line.
        if (fileBytes > 0 && fileBytes + bytes > fileLimit) {
            const std::string path = filePath, older = path + ".1";
            // Closing comes first because it drops the lock: if the rename fails, openFile meets
            // the same file again and our own lock would refuse it. Clearing the sink keeps
            // closeSink from closing it twice.
            std::fclose(sink);
            sink = nullptr;
            ownsSink = false;
            std::string why;
            if (::rename(path.c_str(), older.c_str()) != 0) why = "cannot keep it as " + older + ": " + std::strerror(errno);
            std::string reason;
            if (!openFile(path, reason)) {
                notice = "the debug log file " + path + " cannot be started anew (" + reason + "); the debug log is off";
                return false;
            }
            if (!why.empty()) notice = "the debug log file " + path + " reached its bound and " + why;
        }
        // Free space is looked at on the first line of a new file and then about every 64 KiB, not
        // on each line. If the query fails, writing goes on.
        if (fileBytes >= nextSpaceCheck) {
            nextSpaceCheck = fileBytes + (64u << 10);
            struct statvfs fs{};
            if (::fstatvfs(::fileno(sink), &fs) == 0) {
                const uint64_t free = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
                if (free < keepFree) {
                    std::string line = "warning: the folder of " + filePath + " has only " +
                                       std::to_string(free >> 10) + " KiB free; the debug log stops writing to " +
                                       "the file so the progress and the photos keep their room";
                    std::fprintf(sink, "%s\n", line.c_str());
                    closeSink();
                    // Drops the 9 characters of "warning: ", which write() puts in front again.
                    notice = line.substr(9);
                    return false;
                }
            }
        }
        return true;
    }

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
    // Built on first use, so logging works even from another file's static initialisers.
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
    if (s.lines.size() == kRecentLines) {
        // Subtracted before the drop, because popFront empties the text.
        s.bytes -= s.lines.front().text.size();
        s.lines.popFront();
    }
    s.lines.push(level, text);
    s.bytes += text.size();
    // The newest line stays even when it alone exceeds the byte bound.
    while (s.lines.size() > 1 && s.bytes > kRecentBytes) {
        s.bytes -= s.lines.front().text.size();
        s.lines.popFront();
    }
    std::string notice;
    // The size passed counts prefix, text and newline: a warning "abc" is 9 + 3 + 1 = 13 bytes.
    if (s.sink && (!s.ownsSink || s.fileTakes(std::strlen(prefix(level)) + text.size() + 1, notice))) {
        const int n = std::fprintf(s.sink, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
        // Flushed per line, so a later crash does not lose it.
        std::fflush(s.sink);
        if (n > 0 && s.ownsSink) s.fileBytes += static_cast<size_t>(n);
    }
    if (s.echoProblems && level != LogLevel::Info && s.sink != stderr)
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    // Comes last, so the notice follows the line that caused it. When the file was stopped the
    // sink is already null, so the nested write does not ask it again.
    if (!notice.empty()) write(LogLevel::Warning, notice);
}

std::string& Log::compose() {
    std::string& line = state().composing;
    line.clear();
    return line;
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

bool Log::toFile(const std::string& path, std::string& reason) { return state().openFile(path, reason); }

void Log::setFileBounds(size_t fileBytes, uint64_t keepFree) {
    auto& s = state();
    s.fileLimit = fileBytes;
    s.keepFree = keepFree;
}

void Log::silence() { state().closeSink(); }

void Log::echoProblemsToStderr(bool on) { state().echoProblems = on; }

const LogLines& Log::lines() { return state().lines; }

void Log::clear() {
    auto& s = state();
    s.lines.clear();
    s.bytes = 0;
    s.written = 0;
    std::fill(std::begin(s.counts), std::end(s.counts), 0);
    for (auto& [fragment, w] : s.watches) w.seen = false;
    // Watches outlive a clear, so each one counts as unseen again.
    s.unseen = s.watches.size();
}

bool Log::contains(std::string_view fragment) {
    auto& s = state();
    auto it = s.watches.find(fragment);
    // A seen watch answers even after its line has left the ring.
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
        // A fragment already in the ring starts as seen and never enters the unseen count.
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
    // An unseen watch leaves the tally before it is erased, or every later write would go on
    // matching for nothing.
    if (!it->second.seen) --s.unseen;
    s.watches.erase(it);
}

}  // namespace engine
