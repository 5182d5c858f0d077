#include "cooking/ToolEntrance.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenManager.h"

void ToolEntrance::describe(engine::TypeBuilder<ToolEntrance>& b) {
    b.name("ToolEntrance")
        .field("fromOffset", &ToolEntrance::fromOffset)
        .field("time", &ToolEntrance::time)
        .field("previous", &ToolEntrance::previous)
        .field("arrivedTarget", &ToolEntrance::arrivedTarget)
        .field("arrivedEvent", &ToolEntrance::arrivedEvent)
        .op("InitiateObject", &ToolEntrance::InitiateObject)
        .op("Leave", &ToolEntrance::Leave);
}

void ToolEntrance::onCreate() {
    place_ = gameObject()->localPosition();
    gameObject()->setLocalPosition(place_ + fromOffset);
}

void ToolEntrance::InitiateObject() {
    if (previous) engine().sendMessage(previous, "Leave");
    engine::TweenHandle in = engine().tweens().localMove(gameObject(), place_, time);
    if (arrivedTarget && !arrivedEvent.empty()) {
        engine::Ref<engine::GameObject> target(arrivedTarget);
        std::string event = arrivedEvent;
        in.onComplete([this, target, event] {
            if (engine::GameObject* t = target.get()) engine().sendMessage(t, event);
        });
    }
}

void ToolEntrance::Leave() { engine().tweens().localMove(gameObject(), place_ + fromOffset, time); }
