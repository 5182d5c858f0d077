#include "platform/device/BackgroundWrites.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/device/Host.h"
#include "platform/device/NewFile.h"

namespace engine {

BackgroundWrites::~BackgroundWrites() { waitAll(); }

void BackgroundWrites::write(std::string path, Maker make, float delaySeconds) {
    auto job = std::make_unique<Job>();
    job->path = std::move(path);
    if (frames_) {
        job->due = frames_() + delaySeconds;
        delaySeconds = 0;
    }
    Job* j = job.get();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    if (!host::threads()) {
        j->ok = make(j->bytes, j->error);
        j->wallDue = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<float>(std::max(0.f, delaySeconds)));
        j->waiting = j->ok;
        j->done = !j->ok;
        return;
    }
    // The thread owns the maker; the job's path and results are read back only once done.
    j->thread = std::thread([this, j, make = std::move(make), delaySeconds] {
        std::string bytes, error;
        bool ok = make(bytes, error);
        if (ok && delaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<float>(delaySeconds));
        if (ok) ok = writeFileWhole(j->path, bytes, error);
        std::lock_guard lock(mutex_);
        j->ok = ok;
        j->error = std::move(error);
        j->done = true;
    });
}

// Writes the made bytes of the jobs waiting without a thread whose time has come (ALL: every one).
void BackgroundWrites::finishWaiting(bool all) {
    const auto now = std::chrono::steady_clock::now();
    for (auto& j : jobs_) {
        if (!j->waiting || (!all && now < j->wallDue)) continue;
        j->ok = writeFileWhole(j->path, j->bytes, j->error);
        j->bytes = {};
        j->waiting = false;
        j->done = true;
    }
}

void BackgroundWrites::report() { reportFinished(false); }

void BackgroundWrites::reportFinished(bool all) {
    if (jobs_.empty()) return;  // only the main thread changes the list
    finishWaiting(all);
    std::vector<std::unique_ptr<Job>> finished;
    {
        // On the frames' clock a write is due by its time, finished or not (the join below
        // waits for it), and not before, however soon its thread is done.
        constexpr double kSlack = 1e-6;  // a sum of steps a hair short of the time
        const double now = frames_ ? frames_() + kSlack : 0;
        std::lock_guard lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (all || (frames_ ? (*it)->due <= now : (*it)->done)) {
                finished.push_back(std::move(*it));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& j : finished) {
        if (j->thread.joinable()) j->thread.join();
        if (j->ok) {
            Log::info("File written: " + j->path);
            host::fileWritten(j->path);
        } else Log::warning("File not written: " + j->error);
    }
}

void BackgroundWrites::waitAll() {
    // Only the main thread adds or removes jobs, so the list can be walked unlocked here.
    for (auto& j : jobs_)
        if (j->thread.joinable()) j->thread.join();
    reportFinished(true);
}

size_t BackgroundWrites::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

}  // namespace engine
