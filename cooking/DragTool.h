#pragma once
// What every kitchen tool shares: the press / drag / release protocol with a pointer
// offset, the three tool events, the drop area's corners and the strict drop test, the
// hint pulse, the 0.5 s return home and the hand-over message. A tool derives from
// DragTool and writes its three pointer hooks from these pieces, so each tool reads as
// its departures from the protocol (which gate covers what, its drag depth, what a drop
// does).
//
//   void DragForEggs::onPointerDown() { pressed(); if (isDragWork) DeActivateTheHint(); }
//   void DragForEggs::onPointerDrag() { followPointer(isDragWork, kDragDepth); }
//   void DragForEggs::onPointerUp() {
//       released();
//       if (!isDragWork) return;
//       if (!insideDropArea(gameObject()->position())) { returnHome(oldPosInScene); ActivateTheHint(); return; }
//       ... the tool's own sequence, its steps chained with .onComplete(then(&DragForEggs::Step)) ...
//   }
//
// The world point of the pointer is the main camera's screen-to-world conversion at depth
// 0; with the kitchen's orthographic camera its x and y do not depend on that depth.
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/tween/TweenAction.h"
#include "platform/tween/TweenTypes.h"
#include "ui/HandHint.h"

// An event without arguments that other components subscribe to. A copy (a cloned tool)
// starts without subscribers.
class ToolEvent {
public:
    using Callback = std::function<void()>;
    ToolEvent() = default;
    ToolEvent(const ToolEvent&) {}
    ToolEvent& operator=(const ToolEvent&) = delete;

    // Returns the subscription to pass to remove().
    int add(Callback callback);
    void remove(int subscription);
    // Calls every subscriber in subscription order; one subscribing or leaving meanwhile
    // takes effect from the next raise.
    void raise() const;
    bool empty() const { return callbacks_.empty() && joining_.empty(); }

private:
    struct Subscriber {
        int id;
        Callback callback;
        bool left = false;  // left during a raise: taken out once it ends
    };
    void settle() const;

    // A raise calls the subscribers in place (no copy, so a drag frame makes no
    // allocation); what changes meanwhile waits in `joining_` and `left` until it ends.
    mutable std::vector<Subscriber> callbacks_;
    mutable std::vector<Subscriber> joining_;
    mutable int raising_ = 0;
    int next_ = 1;
};

class DragTool : public engine::Behaviour {
public:
    // The init hook every tool with InitiateObject calls at its end when set.
    using InitDelegate = std::function<void()>;

    // The integer id of the hint pulse of DragDual, DragKnife, DragPacket and
    // DragMultipleObjs; the hand hint's click pulse carries the same one, so pausing or
    // rewinding it anywhere reaches all of them.
    static constexpr int kSharedPulseId = HandHint::kClickPulseId;

    // Subscriptions to the three events; remove takes what add returned.
    int addActionDownEvent(ToolEvent::Callback c) { return ActionDownEvent.add(std::move(c)); }
    void removeActionDownEvent(int s) { ActionDownEvent.remove(s); }
    int addActionMoveEvent(ToolEvent::Callback c) { return ActionMoveEvent.add(std::move(c)); }
    void removeActionMoveEvent(int s) { ActionMoveEvent.remove(s); }
    int addActionUpEvent(ToolEvent::Callback c) { return ActionUpEvent.add(std::move(c)); }
    void removeActionUpEvent(int s) { ActionUpEvent.remove(s); }

    // The strict drop test: inside when BL.x < p.x < TR.x and BL.y < p.y < TR.y; z is
    // ignored. A missing corner makes every point outside.
    static bool insideArea(engine::Vector3 p, const engine::GameObject* bl, const engine::GameObject* tr);
    // The same with "BL" and "TR" looked up under AREA now (tools that keep no corners).
    static bool insideArea(engine::Vector3 p, const engine::GameObject* area);
    // Screen positions compare equal when their squared distance is below 1e-10.
    static bool samePoint(engine::Vector3 a, engine::Vector3 b) { return (a - b).sqrLength() < 1e-10f; }

protected:
    DragTool() = default;
    DragTool(const DragTool&) = default;

    // Press: offset to the pointer, cursor shown, ActionDownEvent.
    void pressed();
    // Release: cursor shown, ActionUpEvent (tools that raise it elsewhere call showCursor).
    void released();
    void showCursor();
    // The pointer's world point plus the offset; DEPTH, when given, replaces its z.
    engine::Vector3 dragTarget() const { return pointerWorld() + offset; }
    engine::Vector3 dragTarget(float depth) const {
        engine::Vector3 t = dragTarget();
        t.z = depth;
        return t;
    }
    engine::Vector3 pointerWorld() const;
    // The drag frame of the tools that move on every frame: ActionMoveEvent, then, while
    // GATEOPEN, the tool goes to the target with DEPTH as its z.
    void followPointer(bool gateOpen, float depth);
    // A frame of a tool that moves on change: ActionMoveEvent, then true (and the target in
    // TARGET, at DEPTH) while GATEOPEN and the pointer left CURRENT since the last move.
    bool dragOnChange(bool gateOpen, engine::Vector3& current, float depth, engine::Vector3& target);
    // The pointer's screen position, for the tools that move only when it changed.
    engine::Vector3 pointerScreen() const;
    // True, and CURRENT updated, when the pointer left CURRENT since the last moved frame.
    bool pointerMoved(engine::Vector3& current) const;

    // Finds "BL", "BR", "TR", "TL" under AREA into bowlBL..bowlTL; a missing one is
    // reported against FIELD (the tool's name for its area parent).
    void findCorners(engine::GameObject* area, const char* field) { findCorners(area, field, corners()); }
    // The same into four other slots, BL, BR, TR, TL in that order (a tool's second area).
    using Corners = std::array<engine::Ref<engine::GameObject>*, 4>;
    void findCorners(engine::GameObject* area, const char* field, Corners into);
    Corners corners() { return {&bowlBL, &bowlBR, &bowlTR, &bowlTL}; }
    bool insideDropArea(engine::Vector3 p) const { return insideArea(p, bowlBL.get(), bowlTR.get()); }

    // The punch-scale pulse: (0.1, 0.1, 0.1) over 0.5 s, no vibrato or elasticity, yoyo
    // for ever, linear, relative, with ID. Each call makes a new pulse; old ones are only
    // ever paused.
    void startPulse(engine::TweenId id);
    // Pauses every tween with ID and settles the tool's scale back to one over 0.25 s.
    void stopPulse(engine::TweenId id);
    // Back to the home local position over 0.5 s.
    void returnHome(engine::Vector3 home);
    // Sends EVENT to NEXT (a receiver is required: a missing one is logged); nothing
    // when NEXT is unset.
    void handOver(engine::GameObject* next, const std::string& event, const engine::MessageArg& arg = {});

    // A completion action that calls FN on this tool while it lives.
    template <class T>
    engine::TweenAction then(void (T::*fn)()) {
        engine::Ref<T> self(static_cast<T*>(this));
        return [self, fn] {
            if (T* t = self.get()) (t->*fn)();
        };
    }

    // Logs one error per unset reference in REQUIRED ({field name, reference}) and
    // returns whether all were set; tools call it once at creation for their scene wiring.
    bool requireWiring(std::initializer_list<std::pair<const char*, const void*>> required) const;
    void reportWiring(std::string_view what) const;

    engine::Vector3 offset;
    ToolEvent ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    engine::Ref<engine::GameObject> bowlBL, bowlBR, bowlTR, bowlTL;
};
