#pragma once
// Drives the ring's travel: an endless, relative, incremental local-X tween whose speed the
// active level's name decides. The tween carries the id "dotIDPlayer", so the level's end
// can stop it without holding the handle.
#include <optional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class playerTweenControllder : public engine::Behaviour {
public:
    static constexpr const char* kTravelTweenId = "dotIDPlayer";

    // Distance along local X per second for a level scene; nothing for other scenes.
    static std::optional<float> levelSpeed(std::string_view sceneName);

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
