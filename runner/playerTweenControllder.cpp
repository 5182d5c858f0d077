#include "runner/playerTweenControllder.h"

#include <array>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"

std::optional<float> playerTweenControllder::levelSpeed(std::string_view sceneName) {
    static constexpr std::array<std::pair<std::string_view, float>, 15> kSpeeds = {{
        {"CusLevel_1", 2.f},    {"CusLevel_2", 2.f},    {"CusLevel_3", 2.f},   {"CusLevel_4", 2.5f},
        {"CusLevel_5", 2.5f},   {"CusLevel_6", 2.5f},   {"CusLevel_7", 3.f},   {"CusLevel_8", 3.5f},
        {"CusLevel_9", 3.75f},  {"CusLevel_10", 4.f},   {"CusLevel_11", 4.f},  {"CusLevel_12", 4.f},
        {"CusLevel_13", 4.f},   {"CusLevel_14", 4.f},   {"CusLevel_15", 4.f},
    }};
    for (const auto& [name, speed] : kSpeeds)
        if (name == sceneName) return speed;
    return std::nullopt;
}

void playerTweenControllder::PlayerAnim() {
    std::optional<float> speed = levelSpeed(engine().activeSceneName());
    if (!speed) {
        engine::Log::info("PlayerAnim");
        return;
    }
    // One loop per second, each going on from where the last ended: a constant speed.
    engine().tweens().localMoveX(gameObject(), *speed, 1,
                                 {.ease = engine::Ease::Linear,
                                  .loops = -1,
                                  .loopType = engine::LoopType::Incremental,
                                  .relative = true,
                                  .id = kTravelTweenId});
    engine::Log::info("PlayerAnim");
}

void playerTweenControllder::PausePlayerById() {
    engine::Log::info("PausePlayerAnim");
    engine().tweens().pause(kTravelTweenId);
}

void playerTweenControllder::PausePlayer() {
    if (auto* tween = gameObject()->getComponent<engine::TweenAnimation>()) tween->Pause();
}
