#include "runner/Level1Manager.h"

#include "platform/core/Engine.h"
#include "runner/StageTiles.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "runner/cusLevel1Manager.h"
#include "runner/playerTweenControllder.h"
#include "shell/CoinsManager.h"

void Level1Manager::describe(engine::TypeBuilder<Level1Manager>& b) {
    using Self = Level1Manager;
    b.name("Level1Manager")
        .field("player", &Self::player)
        .field("score", &Self::score)
        .field("initScore", &Self::initScore)
        .field("progressScore", &Self::progressScore)
        .field("levelTargetScore", &Self::levelTargetScore)
        .field("victoryRing", &Self::victoryRing)
        .field("isVicRingIns", &Self::isVicRingIns)
        .field("losingPanel", &Self::losingPanel)
        .field("winningPanel", &Self::winningPanel)
        .field("stageParts", &Self::stageParts)
        .field("stagePartParent", &Self::stagePartParent)
        .field("stagePartIndex", &Self::stagePartIndex)
        .field("positionError", &Self::positionError)
        .field("destroyStageNum", &Self::destroyStageNum)
        .field("destroyStageOffset", &Self::destroyStageOffset)
        .field("oldStage", &Self::oldStage)
        .op("AddScore", &Self::AddScore)
        .op("OnWinning", &Self::OnWinning)
        .op("Co_OnWinning", &Self::startWinSequence)
        .op("OnClickBtnNext", &Self::OnClickBtnNext)
        .op("OnClickBtnReply", &Self::OnClickBtnReply);
}

Level1Manager* Level1Manager::find(engine::Engine& e) {
    engine::GameObject* o = e.find("Level1Manager");
    return o ? o->getComponent<Level1Manager>() : nullptr;
}

void Level1Manager::onStart() { initScore = CoinsManager::GetTotalCoins(); }

void Level1Manager::AddScore() {
    const float s = progressScore;
    progressScore = s + 1;
    // With a target of 0 the division gives infinity from the second cube on.
    if (s / static_cast<float>(levelTargetScore) > 1 && isVicRingIns && victoryRing && player) {
        const engine::Vector3 at = player->position();
        engine().instantiate(*victoryRing, {at.x + 10, at.y, at.z}, engine::Quaternion{});
        isVicRingIns = false;
    }
    // A coin for every cube, the first one included.
    initScore += 1;
    if (CoinsManager::delegateAddCoin) CoinsManager::delegateAddCoin(initScore);
    else engine::Log::warning("Level1Manager: no coin wallet is enabled");
}

void Level1Manager::OnWinning() {
    cusLevel1Manager::pauseCameraTween(engine());
    startWinSequence();
    if (engine::GameObject* particles = engine().find("WinningParticles"))
        engine().sendMessage(particles, "Play", {}, false);
    engine::Log::info("Win");
}

engine::Task Level1Manager::Co_OnWinning() {
    co_await engine::WaitSeconds{1};
    if (auto* travel = player ? player->getComponent<playerTweenControllder>() : nullptr) travel->PausePlayerById();
    if (winningPanel) winningPanel->setActive(true);
}

void Level1Manager::CreateTile(engine::Vector3 position) {
    StageTiles{stageParts, stagePartParent, stagePartIndex, oldStage, destroyStageNum, destroyStageOffset}.create(
        engine(), position);
}
