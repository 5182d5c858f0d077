/*
 * Runs coroutine sequences for the main thread: starts them, parks them on frame, time or
 * end-of-frame waits, and resumes them when those fall due. start() runs a task at once up to its
 * first wait; the awaiters at the end find the running scheduler through current() and register
 * the coroutine under the slot and generation held in queue_. resumeDue() and resumeEndOfFrame()
 * go through these lists and skip entries whose generation no longer matches. A slot's generation
 * is odd while its sequence lives and even otherwise, so handles and waits go stale without anyone
 * searching for them.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>
#include <new>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SizePool.h"

namespace engine {
namespace {
Scheduler* tCurrentScheduler = nullptr;  // main thread only, like the sequences
}
}  // namespace engine

namespace engine {
namespace {
// Game-time waits end at the frame whose clock reaches the target, within float noise.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Swaps buffers instead of copying, so the two vectors keep trading their room. Only the first
// count entries of out are real: after 3 pushes into room for 64, out.size() is 64 and the result
// is 3.
size_t WaitQueue::take(std::vector<Entry>& out) {
    size_t count = static_cast<size_t>(free_ - storage_.data());
    std::swap(out, storage_);
    storage_.resize(storage_.capacity());
    free_ = storage_.data();
    end_ = free_ + storage_.size();
    return count;
}

void WaitQueue::reserve(size_t n) {
    if (storage_.size() >= n) return;
    // Measured before the resize, which may move the storage and leave free_ pointing into the old
    // block.
    size_t used = static_cast<size_t>(free_ - storage_.data());
    storage_.resize(n);
    free_ = storage_.data() + used;
    end_ = storage_.data() + storage_.size();
}

void WaitQueue::grow(std::coroutine_handle<> h) {
    size_t used = static_cast<size_t>(free_ - storage_.data());
    // Room goes 0, 64, 128, 256 and so on; the entry that did not fit is then stored under the
    // current slot and generation.
    storage_.resize(std::max<size_t>(64, 2 * storage_.size()));
    free_ = storage_.data() + used;
    end_ = storage_.data() + storage_.size();
    *free_++ = {slot, generation, h};
}

Scheduler::Scheduler(const Time& time) : time_(time) {
    sequenceFramePool();  // made with the first scheduler, so no sequence's start pays for it
    reserveSlots(kStartSlots);
}

Scheduler::~Scheduler() {
    for (size_t i = 0; i < records_.size(); ++i)
        if ((generations_[i] & 1u) && records_[i].top) records_[i].top.destroy();
}

Scheduler* Scheduler::current() {
    // The queue is the first thing a scheduler is asked for; map it back.
    return tRunningQueue ? tCurrentScheduler : nullptr;
}

SequenceHandle Scheduler::start(Component* owner, std::string_view name, Task task) {
    Task::Handle h = task.release();
    if (!h) return {};
    sequenceFramePool().topUp();
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        if (records_.size() == records_.capacity()) reserveSlots(2 * records_.size());
        records_.emplace_back();
        generations_.push_back(0);
        // reserveSlots() fills names_ ahead of records_, so an entry for this slot usually exists
        // already.
        if (names_.size() == slot) names_.emplace_back();
    }
    Record& r = records_[slot];
    r.top = h;
    r.owner = owner;
    names_[slot].assign(name);  // a slot keeps the room of the names it held
    ++generations_[slot];  // now odd: alive
    r.prevOfOwner = UINT32_MAX;
    r.nextOfOwner = UINT32_MAX;
    if (owner) {
        // New sequences go to the head of the owner's list, which is linked by slot number because
        // records_ may move when it grows.
        r.nextOfOwner = owner->firstSequence_;
        if (r.nextOfOwner != UINT32_MAX) records_[r.nextOfOwner].prevOfOwner = slot;
        owner->firstSequence_ = slot;
    }
    // Taken before the first resume: the sequence may end inside it and its slot be reused. A slot
    // started at generation 1, ended at 2 and restarted at 3 must not answer to the handle with 1.
    SequenceHandle handle{slot, generations_[slot]};
    // Marks where this frame's out-of-pass pushes begin; later starts in the same frame keep the
    // first mark. With 5 entries queued, a start now gives heldFrom_ = 5, and a resumeDue() in
    // this same frame resumes entries 0 to 4 and holds back the rest. If the frame count moves on
    // first, the mark no longer matches and nothing is held.
    if (!inPass_ && heldFrame_ != time_.frameCount()) {
        heldFrame_ = time_.frameCount();
        heldFrom_ = queue_.size();
    }
    resume(slot, h);
    return handle;
}

bool Scheduler::isRunning(SequenceHandle h) const { return alive(h.slot, h.generation); }

void Scheduler::stop(SequenceHandle h) {
    if (!alive(h.slot, h.generation)) return;
    // A running coroutine cannot have its frame destroyed under it, so it is only flagged here;
    // resume() or resumeInPass() finishes it once it suspends.
    if (tRunningQueue == &queue_ && queue_.slot == h.slot) queue_.ended |= WaitQueue::kStopped;
    else finish(h.slot);
}

void Scheduler::reserveSlots(size_t n) {
    records_.reserve(n);
    generations_.reserve(n);
    names_.reserve(n);
    while (names_.size() < n) names_.emplace_back().reserve(kNameRoom);
    free_.reserve(n);
    waiting_.reserve(n);
    endOfFrame_.reserve(n);
    queue_.reserve(n);
    ownerSlots_.reserve(4, n);
    // A pass goes through the lists it resumes from: they get their room when it ends.
    if (inPass_) roomAfterPass_ = std::max(roomAfterPass_, n);
    else reserveResuming(n);
}

void Scheduler::reserveResuming(size_t n) {
    resuming_.reserve(n);
    endOfFrameResuming_.reserve(n);
    nextFrameResuming_.reserve(n);
}

void Scheduler::collectSlotsOf(Component* owner, std::vector<uint32_t>& out) const {
    for (uint32_t s = owner->firstSequence_; s != UINT32_MAX; s = records_[s].nextOfOwner) out.push_back(s);
}

void Scheduler::stop(Component* owner, std::string_view name) {
    if (!owner) return;
    // A copy of the owner's list: finish() edits it, and an ending sequence's frame may
    // stop sequences as it goes.
    ScratchLists<uint32_t>::Lease slots(ownerSlots_);
    collectSlotsOf(owner, *slots);
    for (uint32_t s : *slots)
        if (names_[s] == name) stop({s, generations_[s]});
}

void Scheduler::stopAll(Component* owner) {
    if (!owner || owner->firstSequence_ == UINT32_MAX) return;
    ScratchLists<uint32_t>::Lease slots(ownerSlots_);
    collectSlotsOf(owner, *slots);
    for (uint32_t s : *slots) stop({s, generations_[s]});
}

void Scheduler::resume(uint32_t slot, std::coroutine_handle<> h) {
    // Sequences may start sequences: keep the outer one's state around this resume.
    WaitQueue* prevQueue = tRunningQueue;
    Scheduler* prevScheduler = tCurrentScheduler;
    // Saved by value, as a nested start overwrites the same queue_ fields. Without this the outer
    // sequence's next wait would be registered under the inner one's slot.
    uint32_t prevSlot = queue_.slot, prevGen = queue_.generation;
    uint8_t prevEnded = queue_.ended;
    tRunningQueue = &queue_;
    tCurrentScheduler = this;
    queue_.slot = slot;
    queue_.generation = generations_[slot];
    queue_.ended = 0;
    h.resume();
    uint8_t ended = queue_.ended;
    tRunningQueue = prevQueue;
    tCurrentScheduler = prevScheduler;
    queue_.slot = prevSlot;
    queue_.generation = prevGen;
    queue_.ended = prevEnded;
    // Runs with the outer state back in place, since destroying the frame may stop other
    // sequences.
    if (ended) afterEnd(slot, ended & WaitQueue::kFinished);
}

// The cheaper resume for passes: beginPass() has already set the current scheduler and there is no
// outer sequence to restore.
void Scheduler::resumeInPass(uint32_t slot, uint32_t generation, std::coroutine_handle<> h) {
    // ended is 0 between resumes; only an ending sequence sets it.
    queue_.slot = slot;
    queue_.generation = generation;
    h.resume();
    if (uint8_t ended = queue_.ended) [[unlikely]] {
        queue_.ended = 0;
        afterEnd(slot, ended & WaitQueue::kFinished);
    }
}

void Scheduler::afterEnd(uint32_t slot, bool finished) {
    {
        Task::Handle top = records_[slot].top;
        // The exception lives in the promise, inside the frame, so it is logged before finish()
        // destroys that frame and clears the name. It goes no further than the log, and the other
        // sequences carry on.
        if (finished && top.promise().error) {
            try {
                std::rethrow_exception(top.promise().error);
            } catch (const std::exception& e) {
                Log::error("Sequence \"" + names_[slot] + "\" failed: " + e.what());
            } catch (...) {
                Log::error("Sequence \"" + names_[slot] + "\" failed");
            }
        }
        finish(slot);
    }
}

// Does nothing on a slot that has already ended, so a second call is harmless.
void Scheduler::finish(uint32_t slot) {
    if (!(generations_[slot] & 1u)) return;
    Record& r = records_[slot];
    Task::Handle top = r.top;
    r.top = {};
    ++generations_[slot];  // even: ended; stale waits are skipped
    if (r.owner) {
        // With an owner's list of 7 then 3, finishing 7 makes 3 the first and clears its back
        // link; finishing 3 only ends the list at 7.
        if (r.prevOfOwner != UINT32_MAX) records_[r.prevOfOwner].nextOfOwner = r.nextOfOwner;
        else r.owner->firstSequence_ = r.nextOfOwner;
        if (r.nextOfOwner != UINT32_MAX) records_[r.nextOfOwner].prevOfOwner = r.prevOfOwner;
    }
    r.owner = nullptr;
    r.prevOfOwner = r.nextOfOwner = UINT32_MAX;
    names_[slot].clear();
    free_.push_back(slot);
    // Last, because destructors in the frame may call back into the scheduler: by now the slot is
    // unlinked, marked ended and free, and r may no longer be valid.
    if (top) top.destroy();
}

void Scheduler::waitFrames(std::coroutine_handle<> h, int frames) {
    // One-frame waits skip the due() check and go to the compact queue. Others store a target: 3
    // frames from frame 10 is due at frame 13.
    if (frames == 1) {
        queue_.push(h);
        return;
    }
    waiting_.push_back({queue_.slot, queue_.generation, WaitKind::Frames, h,
                        static_cast<double>(time_.frameCount() + frames)});
}

void Scheduler::waitSeconds(std::coroutine_handle<> h, float seconds, bool realTime) {
    double now = realTime ? time_.realtimeSinceStartup() : time_.time();
    waiting_.push_back({queue_.slot, queue_.generation, realTime ? WaitKind::RealTime : WaitKind::GameTime, h,
                        now + seconds});
}

void Scheduler::waitEndOfFrame(std::coroutine_handle<> h) {
    // The 0 is never compared: resumeEndOfFrame() resumes every live entry without asking due().
    endOfFrame_.push_back({queue_.slot, queue_.generation, WaitKind::Frames, h, 0});
}

bool Scheduler::due(const Waiter& w) const {
    switch (w.kind) {
        case WaitKind::Frames: return static_cast<double>(time_.frameCount()) >= w.until;
        // With a target of 2.5, a clock at 2.499995 already counts as reached.
        case WaitKind::GameTime: return time_.time() + kTimeEpsilon >= w.until;
        case WaitKind::RealTime: return time_.realtimeSinceStartup() + kTimeEpsilon >= w.until;
    }
    return true;
}

void Scheduler::beginPass() {
    tRunningQueue = &queue_;
    tCurrentScheduler = this;
    inPass_ = true;
}

void Scheduler::endPass() {
    // Cleared rather than restored, so a pass must not begin inside a running sequence.
    tRunningQueue = nullptr;
    tCurrentScheduler = nullptr;
    queue_.slot = UINT32_MAX;
    inPass_ = false;
    // Growth asked for during the pass is made up here, when no loop holds references into these
    // lists any more.
    if (roomAfterPass_ > 0) {
        reserveResuming(roomAfterPass_);
        roomAfterPass_ = 0;
    }
}

void Scheduler::resumeDue() {
    beginPass();
    // One-frame waits registered before this pass; those made during it wait for the next.
    size_t n = queue_.take(nextFrameResuming_);
    if (heldFrame_ == time_.frameCount()) {
        // Pushed in this frame's hooks: on to the next pass, ahead of this pass's own.
        for (size_t i = heldFrom_; i < n; ++i) queue_.pushEntry(nextFrameResuming_[i]);
        n = std::min(n, heldFrom_);
        heldFrame_ = -1;
    }
    for (size_t i = 0; i < n; ++i) {
        const WaitQueue::Entry& w = nextFrameResuming_[i];
        // Pushed by a running sequence: its slot exists and its generation was odd then, so
        // an equal generation is all it takes to be alive still.
        if (generations_[w.slot] == w.generation) resumeInPass(w.slot, w.generation, w.handle);
    }

    resuming_.clear();
    // Waits registered by the loop above are already in waiting_ and are checked in this pass;
    // those registered below land in the emptied list and wait for the next.
    std::swap(resuming_, waiting_);
    for (const Waiter& w : resuming_) {
        if (!alive(w.slot, w.generation)) continue;  // stopped meanwhile
        if (!due(w)) {
            waiting_.push_back(w);
            continue;
        }
        resumeInPass(w.slot, w.generation, w.handle);
    }
    endPass();
}

void Scheduler::resumeEndOfFrame() {
    endOfFrameResuming_.clear();
    // A sequence that waits for the end of frame again while being resumed goes into the emptied
    // list, so it cannot run twice in one call.
    std::swap(endOfFrameResuming_, endOfFrame_);
    beginPass();
    for (const Waiter& w : endOfFrameResuming_)
        if (alive(w.slot, w.generation)) resumeInPass(w.slot, w.generation, w.handle);
    endPass();
}

// Awaiting a timed wait with no scheduler running ends the process, so callers get a valid
// reference or do not return.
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


// The language looks up these operators for the coroutine's whole frame, so each sequence's frame
// comes from the pool that start() tops up, and goes back with its size.
void* Task::promise_type::operator new(std::size_t size) { return sequenceFramePool().allocate(size); }

void Task::promise_type::operator delete(void* ptr, std::size_t size) noexcept { sequenceFramePool().release(ptr, size); }

}  // namespace engine
