#pragma once
// Plays the scene-authored tweens of its object and its descendants whose id is `tweenId`
// on every drag frame in which the object stands inside `area` (strictly between its "BL"
// and "TR"). It only ever plays them: the piping bag beside it pauses them outside the
// area and on release, so the piping runs exactly while the bag is worked over the cake.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

class PlayTweensInArea : public engine::Behaviour {
public:
    engine::GameObject* area = nullptr;
    std::string tweenId;

    void onCreate() override;
    void onPointerDrag() override;

    static void describe(engine::TypeBuilder<PlayTweensInArea>& b) {
        b.name("PlayTweensInArea").field("area", &PlayTweensInArea::area).field("tweenId", &PlayTweensInArea::tweenId);
    }
};
