/*
 * Supplies the pieces from which the tools build their pointer handlers: events whose subscriber
 * lists may change while being called, the pointer's world point, the area test, shared tweens and
 * wiring reports. A drag depends on its press, because pressed stores the offset that dragTarget
 * later adds to the pointer. Likewise insideDropArea answers false until findCorners has filled
 * the corners.
 */
#include "cooking/DragTool.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

// During a raise callbacks_ must not grow, since a reallocation would move the callback that is
// running. The id is valid at once, even while the subscriber waits in joining_.
int ToolEvent::add(Callback callback) {
    (raising_ ? joining_ : callbacks_).push_back({next_, std::move(callback)});
    return next_++;
}

void ToolEvent::remove(int subscription) {
    // A subscriber that joined during the current raise is still in this list, which no raise
    // walks, so it can be erased at once.
    std::erase_if(joining_, [subscription](const Subscriber& c) { return c.id == subscription; });
    if (!raising_) {
        std::erase_if(callbacks_, [subscription](const Subscriber& c) { return c.id == subscription; });
        return;
    }
    // Erasing here would shift the entries under the index in raise and could destroy the callback
    // that is running, so the entry is only marked.
    for (Subscriber& c : callbacks_)
        if (c.id == subscription) c.left = true;
}

void ToolEvent::raise() const {
    const size_t count = callbacks_.size();
    ++raising_;
    for (size_t i = 0; i < count; ++i)
        if (callbacks_[i].callback) callbacks_[i].callback();
    // Raises can nest, and only the outermost one settles: when an inner raise ends, the count
    // drops from 2 to 1 and the lists stay as they are for the outer loop.
    if (--raising_ == 0) settle();
}

void ToolEvent::settle() const {
    std::erase_if(callbacks_, [](const Subscriber& c) { return c.left; });
    for (Subscriber& c : joining_) callbacks_.push_back(std::move(c));
    joining_.clear();
}

bool DragTool::insideArea(engine::Vector3 p, const engine::GameObject* bl, const engine::GameObject* tr) {
    if (!bl || !tr) return false;
    engine::Vector3 a = bl->position(), b = tr->position();
    return p.x > a.x && p.y > a.y && p.x < b.x && p.y < b.y;
}

bool DragTool::insideArea(engine::Vector3 p, const engine::GameObject* area) {
    if (!area) return false;
    return insideArea(p, area->findChild("BL"), area->findChild("TR"));
}

void DragTool::showCursor() { engine().input().setCursorVisible(true); }

void DragTool::pressed() {
    // Keeps the tool from jumping to the finger: with the tool at x 3 and the pointer at 1 the
    // offset is 2, so a pointer dragged to 4 puts the tool at 6.
    offset = gameObject()->position() - pointerWorld();
    showCursor();
    ActionDownEvent.raise();
}

void DragTool::released() {
    showCursor();
    ActionUpEvent.raise();
}

void DragTool::followPointer(bool gateOpen, float depth) {
    engine::Vector3 target = dragTarget(depth);
    ActionMoveEvent.raise();
    if (gateOpen) gameObject()->setPosition(target);
}

bool DragTool::dragOnChange(bool gateOpen, engine::Vector3& current, float depth, engine::Vector3& target) {
    target = dragTarget(depth);
    ActionMoveEvent.raise();
    return gateOpen && pointerMoved(current);
}

engine::Vector3 DragTool::pointerScreen() const { return engine().input().mousePosition(); }

// Without a camera the tool stays where it is.
engine::Vector3 DragTool::pointerWorld() const {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) {
        reportWiring("no main camera to follow the pointer with");
        // dragTarget adds the offset back, so the sum is the tool's own position; in pressed the
        // same formula leaves the offset unchanged.
        return gameObject()->position() - offset;
    }
    engine::Vector3 screen = pointerScreen();
    return camera->screenToWorldPoint({screen.x, screen.y, 0});
}

bool DragTool::pointerMoved(engine::Vector3& current) const {
    engine::Vector3 now = pointerScreen();
    if (samePoint(now, current)) return false;
    // Updated only on a real change, so movements too small to count add up against the last
    // accepted point instead of being lost.
    current = now;
    return true;
}

void DragTool::findCorners(engine::GameObject* area, const char* field, Corners slots) {
    if (!area) {
        reportWiring(std::string(field) + " is not set");
        return;
    }
    const char* names[] = {"BL", "BR", "TR", "TL"};
    for (int i = 0; i < 4; ++i) {
        *slots[i] = area->findChild(names[i]);
        // The slot is written even when the child is missing, so a repeated search leaves no
        // corner of an earlier area behind.
        if (!*slots[i]) reportWiring(std::string(field) + " \"" + area->path() + "\" has no child \"" + names[i] + "\"");
    }
}

void DragTool::startPulse(engine::TweenId id) {
    engine().tweens().punchScale(gameObject(), {0.1f, 0.1f, 0.1f}, 0.5f, 0, 0,
                                 {.ease = engine::Ease::Linear,
                                  .loops = -1,
                                  .loopType = engine::LoopType::Yoyo,
                                  .relative = true,
                                  .id = id});
}

void DragTool::stopPulse(engine::TweenId id) {
    engine::TweenManager& tw = engine().tweens();
    // Paused first, so the endless pulse no longer writes the scale while the settling tween runs.
    tw.pause(id);
    tw.localScale(gameObject(), engine::Vector3::one(), 0.25f);
}

void DragTool::returnHome(engine::Vector3 home) { engine().tweens().localMove(gameObject(), home, 0.5f); }

void DragTool::handOver(engine::GameObject* next, const std::string& event, const engine::MessageArg& arg) {
    if (next) engine().sendMessage(next, event, arg, true);
}

void DragTool::reportWiring(std::string_view what) const {
    engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": " + std::string(what));
}

bool DragTool::requireWiring(std::initializer_list<std::pair<const char*, const void*>> required) const {
    bool all = true;
    for (const auto& [field, reference] : required) {
        if (reference) continue;
        reportWiring(std::string(field) + " is not set");
        all = false;
    }
    return all;
}
