#pragma once
// Drives the ring's travel: an endless, relative, incremental local-X tween at the active
// level's speed from the level table (runner/LevelTable.h). The tween carries the id
// "dotIDPlayer", so the level's end can stop it without holding the handle.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class playerTweenControllder : public engine::Behaviour {
public:
    static constexpr const char* kTravelTweenId = "dotIDPlayer";

    void PlayerAnim();
    void PausePlayerById();
    void PausePlayer();

    static void describe(engine::TypeBuilder<playerTweenControllder>& b) {
        b.name("playerTweenControllder")
            .op("PlayerAnim", &playerTweenControllder::PlayerAnim)
            .op("PausePlayerById", &playerTweenControllder::PausePlayerById)
            .op("PausePlayer", &playerTweenControllder::PausePlayer);
    }
};
