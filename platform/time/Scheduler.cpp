#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace engine {
namespace {
thread_local Scheduler* tCurrent = nullptr;
// Game-time waits end at the frame whose clock reaches the target, within float noise.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Scheduler::~Scheduler() {
    for (auto& r : records_)
        if (r.alive && r.top) r.top.destroy();
}

Scheduler* Scheduler::current() { return tCurrent; }

SequenceHandle Scheduler::start(Component* owner, std::string name, Task task) {
    Task::Handle h = task.release();
    if (!h) return {};
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[slot];
    r.top = h;
    r.owner = owner;
    r.name = std::move(name);
    r.alive = true;
    r.running = false;
    r.stopRequested = false;
    if (owner) owner->sequenceSlots_.push_back(slot);
    SequenceHandle handle{slot, r.generation};
    resume(slot, h);
    return handle;
}

bool Scheduler::isRunning(SequenceHandle h) const {
    return h.slot < records_.size() && records_[h.slot].alive && records_[h.slot].generation == h.generation;
}

void Scheduler::stop(SequenceHandle h) {
    if (!isRunning(h)) return;
    Record& r = records_[h.slot];
    if (r.running) r.stopRequested = true;
    else finish(h.slot);
}

void Scheduler::stop(Component* owner, std::string_view name) {
    if (!owner) return;
    auto slots = owner->sequenceSlots_;  // finish() edits the owner's list
    for (uint32_t s : slots)
        if (records_[s].alive && records_[s].name == name) stop({s, records_[s].generation});
}

void Scheduler::stopAll(Component* owner) {
    if (!owner) return;
    auto slots = owner->sequenceSlots_;
    for (uint32_t s : slots)
        if (records_[s].alive) stop({s, records_[s].generation});
}

void Scheduler::resume(uint32_t slot, std::coroutine_handle<> h) {
    Scheduler* prevScheduler = tCurrent;
    uint32_t prevSlot = runningSlot_;
    tCurrent = this;
    runningSlot_ = slot;
    records_[slot].running = true;
    h.resume();
    Record& r = records_[slot];  // resume may have grown records_
    r.running = false;
    tCurrent = prevScheduler;
    runningSlot_ = prevSlot;
    if (r.top.done() || r.stopRequested) {
        if (r.top.done() && r.top.promise().error) {
            try {
                std::rethrow_exception(r.top.promise().error);
            } catch (const std::exception& e) {
                Log::error("Sequence \"" + r.name + "\" failed: " + e.what());
            } catch (...) {
                Log::error("Sequence \"" + r.name + "\" failed");
            }
        }
        finish(slot);
    }
}

void Scheduler::finish(uint32_t slot) {
    Record& r = records_[slot];
    if (!r.alive) return;
    Task::Handle top = r.top;
    r.top = {};
    r.alive = false;
    ++r.generation;
    if (r.owner) {
        auto& v = r.owner->sequenceSlots_;
        v.erase(std::remove(v.begin(), v.end(), slot), v.end());
    }
    r.owner = nullptr;
    r.name.clear();
    free_.push_back(slot);
    if (top) top.destroy();
}

void Scheduler::waitFrames(std::coroutine_handle<> h, int frames) {
    waiting_.push_back({runningSlot_, records_[runningSlot_].generation, WaitKind::Frames, h,
                        static_cast<double>(time_.frameCount() + frames)});
}

void Scheduler::waitSeconds(std::coroutine_handle<> h, float seconds, bool realTime) {
    double now = realTime ? time_.realtimeSinceStartup() : time_.time();
    waiting_.push_back({runningSlot_, records_[runningSlot_].generation,
                        realTime ? WaitKind::RealTime : WaitKind::GameTime, h, now + seconds});
}

void Scheduler::waitEndOfFrame(std::coroutine_handle<> h) {
    endOfFrame_.push_back({runningSlot_, records_[runningSlot_].generation, WaitKind::Frames, h, 0});
}

bool Scheduler::due(const Waiter& w) const {
    switch (w.kind) {
        case WaitKind::Frames: return static_cast<double>(time_.frameCount()) >= w.until;
        case WaitKind::GameTime: return time_.time() + kTimeEpsilon >= w.until;
        case WaitKind::RealTime: return time_.realtimeSinceStartup() + kTimeEpsilon >= w.until;
    }
    return true;
}

void Scheduler::resumeDue() {
    resuming_.clear();
    std::swap(resuming_, waiting_);
    for (const Waiter& w : resuming_) {
        const Record& r = records_[w.slot];
        if (!r.alive || r.generation != w.generation) continue;  // stopped meanwhile
        if (!due(w)) {
            waiting_.push_back(w);
            continue;
        }
        resume(w.slot, w.handle);
    }
}

void Scheduler::resumeEndOfFrame() {
    endOfFrameResuming_.clear();
    std::swap(endOfFrameResuming_, endOfFrame_);
    for (const Waiter& w : endOfFrameResuming_) {
        const Record& r = records_[w.slot];
        if (!r.alive || r.generation != w.generation) continue;
        resume(w.slot, w.handle);
    }
}

static Scheduler& requireCurrent() {
    Scheduler* s = Scheduler::current();
    if (!s) {
        Log::error("A wait was awaited outside a timed sequence");
        std::terminate();
    }
    return *s;
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const { requireCurrent().waitSeconds(h, seconds, false); }
void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) const {
    requireCurrent().waitSeconds(h, seconds, true);
}
void WaitFrames::await_suspend(std::coroutine_handle<> h) const { requireCurrent().waitFrames(h, frames); }
void WaitEndOfFrame::await_suspend(std::coroutine_handle<> h) const { requireCurrent().waitEndOfFrame(h); }

}  // namespace engine
