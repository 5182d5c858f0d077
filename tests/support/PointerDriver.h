#pragma once
// Drives the primary pointer the way a finger does, one frame per step.
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace pointer {

inline void press(engine::Engine& e, engine::Vector2 at) {
    e.input().setPointerPosition(at);
    e.input().setButton(0, true);
    e.step(0);
}

inline void hold(engine::Engine& e, engine::Vector2 at) {
    e.input().setPointerPosition(at);
    e.step(0);
}

inline void release(engine::Engine& e, engine::Vector2 at) {
    e.input().setPointerPosition(at);
    e.input().setButton(0, false);
    e.step(0);
}

}  // namespace pointer
