#pragma once
// Whole-file writes done off the main thread (the photo of the finished cake), each on a
// short-lived thread of its own that makes the bytes (encoding a picture is slow enough to
// drop frames), waits a moment and then writes them through writeFileWhole, so the file
// appears whole or not at all. The outcome is written to the
// debug log on the main thread, at the end of the first frame after the write finished:
// "File written: PATH", or a warning "File not written: ERROR" (the old file stays).
// Destroying the service waits for the writes under way.
// In a run on the frames' clock (a script, headless: frames that stand for 1/60 s whatever
// they take) the moment's wait is counted on that clock instead: a write is finished (the
// main thread waits for it if need be) and reported at the end of the frame that reaches its
// time, so a run replays the same whatever the machine's speed.
// Where the host has no threads (a page), the bytes are made at once on the main thread
// (one slow frame) and written by the first report() after the delay.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class BackgroundWrites {
public:
    BackgroundWrites() = default;
    ~BackgroundWrites();
    BackgroundWrites(const BackgroundWrites&) = delete;
    BackgroundWrites& operator=(const BackgroundWrites&) = delete;

    // Makes the bytes on the writer's thread: false with ERROR when they cannot be made.
    using Maker = std::function<bool(std::string& bytes, std::string& error)>;
    // Starts a thread that makes the bytes with MAKE, sleeps DELAYSECONDS and then writes
    // them as PATH. MAKE runs on that thread alone: what it reads is the thread's.
    void write(std::string path, Maker make, float delaySeconds);
    // Main thread: logs the writes that finished since the last call and lets their
    // threads go.
    void report();
    // Waits for every write under way, then reports them (tests, shutting down).
    void waitAll();
    // Writes started and not yet reported.
    size_t pending() const;
    // From now on the writes wait on NOW's clock (seconds) rather than sleeping: see above.
    void followFrames(std::function<double()> now) { frames_ = std::move(now); }

private:
    void reportFinished(bool all);

    struct Job {
        std::thread thread;
        std::string path;
        std::string error;
        bool done = false;  // under mutex_
        bool ok = false;
        double due = 0;  // on the frames' clock, when followed
        // Without threads: the bytes made, waiting until WALLDUE to be written.
        std::string bytes;
        std::chrono::steady_clock::time_point wallDue;
        bool waiting = false;
    };
    void finishWaiting(bool all);
    std::function<double()> frames_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace engine
