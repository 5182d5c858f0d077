/*
 * Counts the cubes of the endless stage, brings in its finish ring and closes it. OnWinning() goes
 * through the base's celebrateWin(), which starts the Co_OnWinning() defined here; one second
 * later the ring stops and the winning panel shows.
 */
#include "runner/Level1Manager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "shell/CoinsManager.h"

void Level1Manager::describe(engine::TypeBuilder<Level1Manager>& b) {
    using Self = Level1Manager;
    b.name("Level1Manager");
    describeShared(b, [](auto&) {});
    b.op("AddScore", &Self::AddScore)
        .op("OnWinning", &Self::OnWinning)
        .op("Co_OnWinning", &Self::startWinSequence)
        .op("OnClickBtnNext", &Self::OnClickBtnNext)
        .op("OnClickBtnReply", &Self::OnClickBtnReply);
}

Level1Manager* Level1Manager::find(engine::Engine& e) {
    engine::GameObject* o = e.find("Level1Manager");
    return o ? o->getComponent<Level1Manager>() : nullptr;
}

void Level1Manager::AddScore() {
    // The test below uses the count before this cube: with a target of 10, the twelfth cube is the
    // first to pass, as 11 / 10 > 1.
    const float s = progressScore;
    progressScore = s + 1;
    // With a target of 0 the division gives infinity from the second cube on.
    if (s / static_cast<float>(levelTargetScore) > 1 && isVicRingIns && victoryRing && player) {
        const engine::Vector3 at = player->position();
        engine().instantiate(*victoryRing, {at.x + 10, at.y, at.z}, engine::Quaternion{});
        // Keeps later cubes from cloning a second finish ring.
        isVicRingIns = false;
    }
    // A coin for every cube, the first one included.
    payCoin(CoinsManager::delegateAddCoin);
}

void Level1Manager::OnWinning() { celebrateWin(); }

engine::Task Level1Manager::Co_OnWinning() {
    co_await engine::WaitSeconds{1};
    stopRingAndShow(winningPanel);
}
