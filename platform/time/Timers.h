#pragma once
// One-shot and repeating timers on the game clock, each registered with an owner (a scene
// object or a component), driven by the engine once a frame after the timed sequences.
//
//   auto h = engine.timers().every(this, 0.1f, [this] { ChangeIntensity(); });
//   engine.timers().after(this, 5, [this] { engine().destroy(this); });
//
// - Time is the frame's game time: a time scale of 0 holds every timer.
// - A one-shot of S seconds fires in the first frame that brings its count to S (within
//   1e-5 s); a repeating one every INTERVAL seconds from then on, once for each interval a
//   frame passes. Timers registered during a frame start counting in the next one, so a
//   timer of S seconds fires in the first frame at least S after the time it was made at.
// - A timer ends, without firing, once its owner is destroyed. While the owner's object is
//   inactive in the hierarchy its timers wait: they neither count nor fire, and go on
//   where they were when it is active again. A component's enabled flag does not matter
//   (as with timed sequences). A null owner is the engine's own: such a timer runs until
//   it is cancelled.
// - Cancelling (by handle, or every timer of an owner) is safe at any moment, from inside
//   an action too; a handle of a timer that ended is ignored.
//
// Timers live in a pool of slots reused with a generation count, so once the pool has
// grown nothing is allocated per frame (an action is a std::function: one that captures
// no more than two pointers is stored in place).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/time/Time.h"

namespace engine {

class GameObject;
class Component;

struct TimerHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return slot != UINT32_MAX; }
};

class Timers {
public:
    using Action = std::function<void()>;

    // Room for the timers a scene usually has running at once, so setting one up in play
    // does not allocate the pool.
    explicit Timers(const Time& time) : time_(time) {
        slots_.reserve(kStartSlots);
        free_.reserve(kStartSlots);
    }
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    TimerHandle after(GameObject* owner, float seconds, Action action);
    TimerHandle after(Component* owner, float seconds, Action action);
    // The first firing comes INTERVAL seconds from now; INTERVAL is above 0.
    TimerHandle every(GameObject* owner, float interval, Action action);
    TimerHandle every(Component* owner, float interval, Action action);
    // Timers of no owner.
    TimerHandle after(std::nullptr_t, float seconds, Action action) {
        return after(static_cast<GameObject*>(nullptr), seconds, std::move(action));
    }
    TimerHandle every(std::nullptr_t, float interval, Action action) {
        return every(static_cast<GameObject*>(nullptr), interval, std::move(action));
    }

    void cancel(TimerHandle h);
    void cancelAll(const Object* owner);
    bool isActive(TimerHandle h) const;
    // Seconds until H fires next (0 for a timer that ended).
    float remaining(TimerHandle h) const;
    size_t activeCount() const { return slots_.size() - free_.size(); }

    // Counts the frame's game time and fires what is due; the engine calls it once a frame.
    void advance(float gameSeconds);
    // Ends every timer (the engine's teardown).
    void clear();

private:
    enum class OwnerKind : uint8_t { None, Object, Component };
    struct Slot {
        Ref<Object> owner;
        Action action;
        double left = 0;      // seconds until the next firing
        float interval = 0;   // 0 for a one-shot
        uint32_t generation = 0;  // odd while the slot holds a timer
        int64_t bornInFrame = 0;  // the frame that registered it, which does not count it
        OwnerKind kind = OwnerKind::None;
    };

    TimerHandle add(Object* owner, OwnerKind kind, float first, float interval, Action action);
    bool live(const Slot& s) const { return (s.generation & 1u) != 0; }
    // Whether the owner still exists (false ends the timer) and whether its object is active.
    bool ownerState(const Slot& s, bool& active) const;
    void end(uint32_t slot);

    static constexpr size_t kStartSlots = 64;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;  // never outgrows slots_'s capacity
    const Time& time_;
};

}  // namespace engine
