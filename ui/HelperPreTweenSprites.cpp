/*
 * Plays a world object's entrance with two local moves started together on the first frame: a very
 * short push and a delayed slide back. The slide takes its target when it is called, so it has to
 * be called before the push has moved the object.
 */
#include "ui/HelperPreTweenSprites.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

void HelperPreTweenSprites::describe(engine::TypeBuilder<HelperPreTweenSprites>& b) {
    using Self = HelperPreTweenSprites;
    b.name("HelperPreTweenSprites")
        .field("direction", &Self::direction)
        .field("delay", &Self::delay)
        .field("time", &Self::time)
        .field("jumpForce", &Self::jumpForce)
        .op("MoveFromToOrignalPos", &Self::MoveFromToOrignalPos);
}

void HelperPreTweenSprites::onCreate() {
    originalPosObjRect = gameObject();
    const int d = static_cast<int>(direction);
    // The enum can hold a number outside its names; such a value matches no case in onStart, so
    // the push is zero and the object stays where it is.
    if (d < 0 || d > 4)
        engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": direction " + std::to_string(d) +
                           " is none of 0 (right), 1 (left), 2 (up), 3 (down), 4 (empty)");
}

void HelperPreTweenSprites::onStart() {
    engine::Vector3 push;
    switch (direction) {
        case Direction::right: push = {50, 0, 0}; break;
        case Direction::left: push = {-50, 0, 0}; break;
        case Direction::up: push = {0, 50, 0}; break;
        case Direction::down: push = {0, -50, 0}; break;
        case Direction::empty: break;
    }
    // Relative: with `up`, an object at y 3 is pushed to 53 and then slides back to 3.
    if (direction != Direction::empty)
        engine().tweens().localMove(gameObject(), push, 0.01f, {.relative = true});
    MoveFromToOrignalPos();
}

void HelperPreTweenSprites::MoveFromToOrignalPos() {
    engine().tweens().localMove(gameObject(), originalPosObjRect->localPosition(), time, {.delay = delay});
}
