#pragma once
// Runs the timed sequences of the components: resumes them after the every-frame hooks
// (frame waits and time waits that are due) and after drawing (end-of-frame waits).
#include <coroutine>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/Sequence.h"
#include "platform/time/Time.h"

namespace engine {

class Component;

class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs TASK at once up to its first wait.
    SequenceHandle start(Component* owner, std::string name, Task task);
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
        std::string name;
        uint32_t generation = 0;
        bool alive = false;
        bool running = false;
        bool stopRequested = false;
    };
    enum class WaitKind : uint8_t { Frames, GameTime, RealTime };
    struct Waiter {
        uint32_t slot;
        uint32_t generation;
        WaitKind kind;
        std::coroutine_handle<> handle;
        double until;  // frame number or seconds
    };

    void resume(uint32_t slot, std::coroutine_handle<> h);
    void finish(uint32_t slot);
    bool due(const Waiter& w) const;

    const Time& time_;
    std::vector<Record> records_;
    std::vector<uint32_t> free_;
    std::vector<Waiter> waiting_, resuming_;
    std::vector<Waiter> endOfFrame_, endOfFrameResuming_;
    uint32_t runningSlot_ = UINT32_MAX;
};

}  // namespace engine
