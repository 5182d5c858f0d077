#pragma once
// Brings a kitchen station (or a card) on stage when its turn comes. The station waits off
// stage, shifted by `fromOffset` from the place the scene gives it; the hand-over of the
// tool before it (the named message "InitiateObject", which also starts any tool behaviour
// on the same object) slides it to its place, with `clip` playing as it comes. Optionally
// the stations before it slide off stage at the same moment, and a named message goes out
// once it has arrived (a hint to show, a tool to start). A station that is on stage from
// the start (`onStage`) only ever leaves. On a UI element (an object with a
// RectTransform) the anchored position moves instead, since the layout places UI by it.
// The debug log says "PATH comes on stage" as it is called. A hand-over ends the finger's
// press (Engine::endPointerHold: the finished tool gets its release and goes home or off
// with its station, and the rest of that press reaches no tool), and a station that sends
// others off comes once they have left (after their slide's time).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {
struct AudioClip;
class TweenHandle;
}

class ToolEntrance : public engine::Behaviour {
public:
    // The default is off the right edge.
    engine::Vector3 fromOffset{8, 0, 0};
    // Seconds.
    float time = 0.6f;
    engine::AudioClip* clip = nullptr;
    bool onStage = false;
    // The stations to send "Leave".
    std::vector<engine::GameObject*> previous;
    engine::GameObject* arrivedTarget = nullptr;
    std::string arrivedEvent;

    void onCreate() override;

    void InitiateObject();
    // Slides back off stage by the same offset; while the finger holds this object or one
    // under it, once it lets go (a slide under the finger would leave the held part behind).
    void Leave();
    void onUpdate() override;

    static void describe(engine::TypeBuilder<ToolEntrance>& b);

private:
    engine::Vector3 position() const;
    engine::TweenHandle slideTo(engine::Vector3 to, float delay = 0);

    bool heldByFinger() const;

    engine::Vector3 place_;
    bool leaving_ = false;  // asked to leave while held
    bool shown_ = false;    // on stage or coming: sent in and not sent off since
};
