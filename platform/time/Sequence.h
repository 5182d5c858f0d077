#pragma once
// Timed sequences: C++20 coroutines driven by the engine between frames.
//
//   Task blink(GameObject* o) {
//       co_await WaitSeconds{0.5f};    // game time: stands still at time scale 0
//       co_await WaitRealSeconds{1};   // real time
//       co_await NextFrame{};          // one frame
//       co_await WaitFrames{3};
//       co_await WaitEndOfFrame{};     // after this frame is drawn
//       co_await other(o);             // a nested sequence, as part of this one
//   }
//   startSequence("blink", blink(obj));
//
// A started sequence runs at once up to its first wait. Waits allocate nothing.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace engine {

// What a wait needs to register itself: the queue of the scheduler running the current
// sequence, and which sequence that is. Set by the scheduler around each resume.
struct WaitQueue {
    struct Entry {
        uint32_t slot;
        uint32_t generation;
        std::coroutine_handle<> handle;
    };
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    // How the running sequence ended, if it did: its outermost body returned, or it was
    // stopped from inside itself. One byte, so a resume is checked with one test.
    static constexpr uint8_t kFinished = 1, kStopped = 2;
    uint8_t ended = 0;

    WaitQueue() = default;
    WaitQueue(const WaitQueue&) = delete;  // the cursors point into its own storage
    WaitQueue& operator=(const WaitQueue&) = delete;

    // A one-frame wait of the running sequence, resumed in the next frame's sequence pass.
    // The common case is a store and a bump: growing is out of line, so the sequences'
    // bodies need no registers kept for it.
    void push(std::coroutine_handle<> h) {
        if (free_ == end_) [[unlikely]] return grow(h);
        *free_++ = {slot, generation, h};
    }
    // Waits pushed so far, and a wait pushed again as it was (kept for a later pass).
    size_t size() const { return static_cast<size_t>(free_ - storage_.data()); }
    void pushEntry(const Entry& e) {
        if (free_ == end_) [[unlikely]] {
            const uint32_t s = slot, g = generation;
            slot = e.slot;
            generation = e.generation;
            grow(e.handle);
            slot = s;
            generation = g;
            return;
        }
        *free_++ = e;
    }
    // Hands the waits pushed so far to the caller: the first COUNT of OUT, whose storage
    // the queue takes in exchange for the next ones.
    size_t take(std::vector<Entry>& out);
    // Room for N waits before the queue grows.
    void reserve(size_t n);

private:
    [[gnu::noinline]] void grow(std::coroutine_handle<> h);
    std::vector<Entry> storage_;  // always as long as it can hold; entries below free_ are pushed
    Entry* free_ = nullptr;
    Entry* end_ = nullptr;
};

// Sequences run on the main thread only, so a plain global serves.
inline WaitQueue* tRunningQueue = nullptr;

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto next = h.promise().continuation;
            if (next) return next;
            if (tRunningQueue) tRunningQueue->ended |= WaitQueue::kFinished;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from size-class pools, so sequences stay close in memory.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a task from another runs it inside the same sequence.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct SequenceHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return slot != UINT32_MAX; }
};

// Registers the waiting coroutine with the scheduler of the running sequence.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitFrames {
    int frames;
    bool await_ready() const noexcept { return frames <= 0; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// The most common wait, kept on the shortest path.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        if (tRunningQueue) tRunningQueue->push(h);
        else WaitFrames{1}.await_suspend(h);  // reports the misuse
    }
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
