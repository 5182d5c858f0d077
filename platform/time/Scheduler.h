#pragma once
// Runs the timed sequences of the components: resumes them after the every-frame hooks
// (frame waits and time waits that are due) and after drawing (end-of-frame waits).
#include <coroutine>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ScratchLists.h"
#include "platform/time/Sequence.h"
#include "platform/time/Time.h"

namespace engine {

class Component;

class Scheduler {
public:
    explicit Scheduler(const Time& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs TASK at once up to its first wait.
    SequenceHandle start(Component* owner, std::string_view name, Task task);
    bool isRunning(SequenceHandle h) const;
    void stop(SequenceHandle h);
    void stop(Component* owner, std::string_view name);
    void stopAll(Component* owner);
    size_t runningCount() const { return records_.size() - free_.size(); }

    void resumeDue();         // after the every-frame hooks
    void resumeEndOfFrame();  // after the frame is drawn

    // Used by the waits: the scheduler of the sequence running now, or null.
    static Scheduler* current();
    void waitFrames(std::coroutine_handle<> h, int frames);
    void waitSeconds(std::coroutine_handle<> h, float seconds, bool realTime);
    void waitEndOfFrame(std::coroutine_handle<> h);

private:
    struct Record {
        Task::Handle top;
        Component* owner = nullptr;
        uint32_t nextOfOwner = UINT32_MAX;  // the owner's sequences form a doubly linked list
        uint32_t prevOfOwner = UINT32_MAX;
    };
    enum class WaitKind : uint8_t { Frames, GameTime, RealTime };
    struct Waiter {
        uint32_t slot;
        uint32_t generation;
        WaitKind kind;
        std::coroutine_handle<> handle;
        double until;  // frame number or seconds
    };

    // A slot's generation is odd while its sequence is alive; every end bumps it.
    bool alive(uint32_t slot, uint32_t generation) const {
        return slot < generations_.size() && generations_[slot] == generation && (generation & 1u);
    }
    void resume(uint32_t slot, std::coroutine_handle<> h);        // from anywhere
    void resumeInPass(uint32_t slot, uint32_t generation, std::coroutine_handle<> h);  // inside resumeDue / resumeEndOfFrame
    void afterEnd(uint32_t slot, bool finished);
    void beginPass();
    void endPass();
    void finish(uint32_t slot);
    bool due(const Waiter& w) const;
    // The slot lists and the wait lists grow together: each sequence waits on one thing at
    // a time, so while the slots have room, waiting, ending and stopping allocate nothing.
    void reserveSlots(size_t n);
    void reserveResuming(size_t n);
    void collectSlotsOf(Component* owner, std::vector<uint32_t>& out) const;

    static constexpr size_t kStartSlots = 64;

    const Time& time_;
    std::vector<Record> records_;
    std::vector<uint32_t> generations_;  // by slot, apart from the records to keep wake-ups dense
    std::vector<std::string> names_;     // by slot, each with room for a name this long
    static constexpr size_t kNameRoom = 31;
    std::vector<uint32_t> free_;
    WaitQueue queue_;                               // one-frame waits registered now
    std::vector<WaitQueue::Entry> nextFrameResuming_;
    std::vector<Waiter> waiting_, resuming_;        // longer frame waits and time waits
    std::vector<Waiter> endOfFrame_, endOfFrameResuming_;
    ScratchLists<uint32_t> ownerSlots_;  // an owner's sequences while they are stopped
    bool inPass_ = false;                // resumeDue or resumeEndOfFrame under way
    // One-frame waits pushed by sequences started outside a pass (from a hook) in frame
    // heldFrame_ lie in the queue from heldFrom_ on: that frame's pass keeps them for the
    // next, so they wait a whole frame like every other.
    int64_t heldFrame_ = -1;
    size_t heldFrom_ = 0;
    size_t roomAfterPass_ = 0;           // room the resuming lists get when the pass ends
};

}  // namespace engine
