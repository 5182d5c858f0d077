/*
 * Counts timers down in a pool of slots and runs their actions when they fall due. add() takes a
 * slot from free_ or grows the pool, and end() gives it back; both raise the slot's generation by
 * one, so it is odd while a timer is held and older handles stop matching. advance() walks the
 * slots by index, asks ownerState() about the owner, then subtracts the frame's time and fires.
 */
#include "platform/time/Timers.h"

#include <cassert>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {

TimerHandle Timers::after(GameObject* owner, float seconds, Action action) {
    return add(owner, owner ? OwnerKind::Object : OwnerKind::None, seconds, 0, std::move(action));
}
TimerHandle Timers::after(Component* owner, float seconds, Action action) {
    return add(owner, owner ? OwnerKind::Component : OwnerKind::None, seconds, 0, std::move(action));
}
TimerHandle Timers::every(GameObject* owner, float interval, Action action) {
    assert(interval > 0);
    return add(owner, owner ? OwnerKind::Object : OwnerKind::None, interval, interval, std::move(action));
}
TimerHandle Timers::every(Component* owner, float interval, Action action) {
    assert(interval > 0);
    return add(owner, owner ? OwnerKind::Component : OwnerKind::None, interval, interval, std::move(action));
}

TimerHandle Timers::add(Object* owner, OwnerKind kind, float first, float interval, Action action) {
    assert(action);
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        // Keeps room in free_ for every slot, so the push_back in end() does not allocate.
        free_.reserve(slots_.capacity());
    }
    Slot& s = slots_[slot];
    s.owner = Ref<Object>(owner);
    s.kind = kind;
    s.action = std::move(action);
    s.left = first;
    s.interval = interval;
    s.bornInFrame = time_.frameCount();
    ++s.generation;
    return {slot, s.generation};
}

void Timers::end(uint32_t slot) {
    Slot& s = slots_[slot];
    ++s.generation;
    s.owner = nullptr;
    s.action = nullptr;
    free_.push_back(slot);
}

bool Timers::isActive(TimerHandle h) const {
    // A default handle has slot UINT32_MAX and fails the range check; a handle whose slot was
    // reused fails on the generation.
    return h.slot < slots_.size() && slots_[h.slot].generation == h.generation && live(slots_[h.slot]);
}

float Timers::remaining(TimerHandle h) const {
    return isActive(h) ? static_cast<float>(slots_[h.slot].left) : 0;
}

void Timers::cancel(TimerHandle h) {
    if (isActive(h)) end(h.slot);
}

void Timers::cancelAll(const Object* owner) {
    // Null would match the ownerless timers and those whose owner is gone, so it cancels nothing.
    if (!owner) return;
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (live(slots_[i]) && slots_[i].owner.get() == owner) end(i);
}

void Timers::clear() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (live(slots_[i])) end(i);
}

bool Timers::ownerState(const Slot& s, bool& active) const {
    active = true;
    if (s.kind == OwnerKind::None) return true;
    Object* o = s.owner.get();
    if (!o) return false;
    // The overload that took the owner fixed the kind, so the cast fits the owner's real type.
    const GameObject* go =
        s.kind == OwnerKind::Object ? static_cast<const GameObject*>(o) : static_cast<const Component*>(o)->gameObject();
    active = go->activeInHierarchy();
    return true;
}

void Timers::advance(float gameSeconds) {
    if (gameSeconds <= 0) return;
    const int64_t frame = time_.frameCount();
    // Summed float frame times can miss the due time by a hair, which without the slack would
    // delay the firing by a frame.
    constexpr double kDueSlack = 1e-5;
    // Slots added during this frame lie beyond N or carry this frame's number.
    const uint32_t n = static_cast<uint32_t>(slots_.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (!live(slots_[i]) || slots_[i].bornInFrame == frame) continue;
        bool active;
        if (!ownerState(slots_[i], active)) {
            end(i);
            continue;
        }
        if (!active) continue;
        slots_[i].left -= gameSeconds;
        const uint32_t generation = slots_[i].generation;
        // With interval 0.1 and 0.02 left, a 0.25 s frame gives -0.23, then -0.13, -0.03 and 0.07:
        // three firings.
        while (slots_[i].left <= kDueSlack) {
            // The action may add timers (moving the slots) or cancel this one: it runs from
            // a local and goes back only while its timer lives on.
            Action action = std::move(slots_[i].action);
            const bool repeats = slots_[i].interval > 0;
            if (repeats) slots_[i].left += slots_[i].interval;
            else end(i);
            action();
            // After a cancel the slot may already hold a new timer, whose action must not be
            // overwritten.
            if (!repeats || slots_[i].generation != generation) break;
            slots_[i].action = std::move(action);
            bool stillActive;
            if (!ownerState(slots_[i], stillActive) || !stillActive) break;
        }
    }
}

}  // namespace engine
