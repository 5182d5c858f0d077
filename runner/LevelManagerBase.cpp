/*
 * Holds the coin count, the camera tween control and the win steps that the managers share.
 * celebrateWin() pauses the camera and starts the derived class's Co_OnWinning(), which in
 * Level1Manager ends with stopRingAndShow().
 */
#include "runner/LevelManagerBase.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenAnimation.h"
#include "runner/StageTiles.h"
#include "runner/playerTweenControllder.h"
#include "shell/CoinsManager.h"

namespace {

// Null without a main camera or a tween on it; play and pause then do nothing.
engine::TweenAnimation* cameraTween(engine::Engine& e) {
    engine::Camera* cam = engine::Camera::main(e);
    return cam ? cam->gameObject()->getComponent<engine::TweenAnimation>() : nullptr;
}

}  // namespace

void LevelManagerBase::playCameraTween(engine::Engine& e) {
    if (auto* tween = cameraTween(e)) tween->Play();
}

void LevelManagerBase::pauseCameraTween(engine::Engine& e) {
    if (auto* tween = cameraTween(e)) tween->Pause();
}

void LevelManagerBase::onStart() { initScore = CoinsManager::GetTotalCoins(); }

// The wallet receives the whole balance, not the single coin: 41 becomes 42 and 42 is passed.
// onStart() must have run, or the count starts from the scene's value.
void LevelManagerBase::payCoin(const std::function<void(int)>& wallet) {
    initScore += 1;
    if (wallet) wallet(initScore);
    else engine::Log::warning(type().name + ": no coin wallet is enabled");
}

void LevelManagerBase::celebrateWin() {
    pauseCameraTween(engine());
    startWinSequence();
    if (engine::GameObject* particles = engine().find("WinningParticles"))
        engine().sendMessage(particles, "Play", {}, false);
    engine::Log::info("Win");
}

void LevelManagerBase::stopRingAndShow(engine::GameObject* panel) {
    // The panel shows even when there is no ring to stop.
    if (auto* travel = player ? player->getComponent<playerTweenControllder>() : nullptr) travel->PausePlayerById();
    if (panel) panel->setActive(true);
}

void LevelManagerBase::CreateTile(engine::Vector3 position) {
    StageTiles{stageParts, stagePartParent, stagePartIndex, oldStage, destroyStageNum, destroyStageOffset}.create(
        engine(), position);
}
