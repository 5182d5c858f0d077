/*
 * Starts and pauses the ring's movement through the tween manager, with the speed looked up by the
 * active scene's name.
 */
#include "runner/playerTweenControllder.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"
#include "runner/LevelTable.h"

// Each loop adds the speed to local X: at 6 the ring goes from 0 to 6, then to 12. A scene without
// a speed entry starts no tween.
void playerTweenControllder::PlayerAnim() {
    std::optional<float> speed = LevelTable::current().speed(engine().activeSceneName());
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

// Pauses the TweenAnimation component on this object, not the travel tween, which PausePlayerById
// reaches.
void playerTweenControllder::PausePlayer() {
    if (auto* tween = gameObject()->getComponent<engine::TweenAnimation>()) tween->Pause();
}
