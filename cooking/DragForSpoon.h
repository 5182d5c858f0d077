#pragma once
// The mixing spoon. InitiateObject slides it into the bowl (0.5 s) and opens its gate;
// then every drag frame in which the pointer moved checks whether the spoon (where it was
// before this frame's move) is inside the bowl: inside, the mixture's animation plays at
// speed 1, its wobble runs and the stirring sound plays (only started when the effects
// channel is idle); outside, or on a frame in which the pointer stood still, the animation
// holds and the wobble stops. The first stirring frame after each activation fires the
// mixture's animator trigger. The spoon moves at depth 0 within its own `BL`/`TR`
// markers, has no drop, no hint and no hand-over: the end of the mixture's animation
// (AnimationCompleted on it) hands over.
#include <string>
#include <vector>

#include "cooking/DragTool.h"
#include "platform/audio/Audio.h"

namespace engine {
class Animator;
class SpriteWobble;
}  // namespace engine

class DragForSpoon : public DragTool {
public:
    bool IsDragWork = true;
    engine::GameObject* bowlPostionParent = nullptr;
    // The markers it is kept between.
    engine::GameObject* TR = nullptr;
    engine::GameObject* BL = nullptr;
    // Entry 0: the mixture, with an Animator and a SpriteWobble.
    std::vector<engine::GameObject*> materialInBowl;
    engine::Vector3 toolUpBowlPos;
    std::string trigger;
    InitDelegate initDelegate;
    // May be null.
    engine::AudioClip* audioClip = nullptr;

    void InitiateObject();

    void onCreate() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragForSpoon>& b);

private:
    engine::Animator* mixtureAnimator() const;
    void setStirring(bool on);  // the animation's speed and the wobble together

    engine::Vector3 currentPosition;
    bool triggered = true;  // the trigger is still to fire in this activation
};
