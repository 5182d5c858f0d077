#pragma once
// The hand-over of a step that ends with an animation (stirring, rolling, cutting): the
// animation data calls OnAnimationCompleted at the clip's end, which stops the object's
// animator, leaves the object on `lastSprite` and sends `nextToolEvent` to `nextTool`.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class AnimationCompleted : public engine::Behaviour {
public:
    std::string lastSprite;
    engine::GameObject* nextTool = nullptr;
    // Empty: no hand-over.
    std::string nextToolEvent;

    void OnAnimationCompleted();

    static void describe(engine::TypeBuilder<AnimationCompleted>& b);
};
