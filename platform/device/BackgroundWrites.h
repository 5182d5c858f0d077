#pragma once
// Whole-file writes done off the main thread (the photo of the finished cake), each on a
// short-lived thread of its own that waits a moment and then writes through
// writeFileWhole, so the file appears whole or not at all. The outcome is written to the
// debug log on the main thread, at the end of the first frame after the write finished:
// "File written: PATH", or a warning "File not written: ERROR" (the old file stays).
// Destroying the service waits for the writes under way.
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

    // Starts a thread that sleeps DELAYSECONDS and then writes BYTES as PATH.
    void write(std::string path, std::string bytes, float delaySeconds);
    // Main thread: logs the writes that finished since the last call and lets their
    // threads go.
    void report();
    // Waits for every write under way, then reports them (tests, shutting down).
    void waitAll();
    // Writes started and not yet reported.
    size_t pending() const;

private:
    struct Job {
        std::thread thread;
        std::string path;
        std::string error;
        bool done = false;  // under mutex_
        bool ok = false;
    };
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace engine
