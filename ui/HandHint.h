#pragma once
// A pointing hand drawn as a sprite that shows the player what to do next: the click hint
// pulses it on the spot, the swipe hint slides it to `swipeHandToPos` and back for ever.
// Shown and hidden by fading the sprite's colour. Driven by other behaviours (the oven,
// the flour spoon, the masks) through its four operations.
//
// Needs a SpriteRenderer on its object.
//
// Tween ids: the click pulse carries kClickPulseId (1), the same id as the drag tools'
// hint pulse, so showing or hiding the click hint pauses and rewinds those too; the swipe
// loop carries kSwipeLoopId (2). Every Show rewinds the earlier tweens of its id first,
// so the hand never drifts or grows over repeated calls.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {
class SpriteRenderer;
}

class HandHint : public engine::Behaviour {
public:
    static constexpr int kClickPulseId = 1;
    static constexpr int kSwipeLoopId = 2;

    // The local position the swipe slides to.
    engine::Vector3 swipeHandToPos;
    // Seconds of one slide; 0 makes every slide instantaneous.
    float time = 0;

    void ShowClickHint();
    void HideClickHint();
    void ShowSwipeHint();
    void HideSwipeHint();

    void onCreate() override;
    void onStart() override;

    static void describe(engine::TypeBuilder<HandHint>& b);

private:
    void ResetPosition();
    engine::SpriteRenderer* sprite() const;

    engine::Vector3 oldPos;  // world position on the first frame
};
