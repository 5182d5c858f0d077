#pragma once
// The manager of the endless stage, on the scene object "Level1Manager". Tiles are cloned
// ahead of the ring from three templates in turn (1, 2, 0, ...), one old tile removed for
// every three made; cubes score points and coins, and once the count passes the target the
// finish ring is cloned ten units ahead of the ring. No tutorial, score text, loss or
// unlocking here.
#include <vector>

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/render/UIText.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

class Level1Manager : public engine::Behaviour {
public:
    engine::GameObject* player = nullptr;
    engine::UIText* score = nullptr;
    int initScore = 0;
    float progressScore = 0;
    int levelTargetScore = 0;
    engine::GameObject* victoryRing = nullptr;  // template "EndingRing"; its clone is what the collectors know
    bool isVicRingIns = true;                   // true until the finish ring was cloned
    engine::GameObject* losingPanel = nullptr;
    engine::GameObject* winningPanel = nullptr;
    std::vector<engine::GameObject*> stageParts;  // three tile templates
    engine::GameObject* stagePartParent = nullptr;
    int stagePartIndex = 1;
    int positionError = 1;
    int destroyStageNum = 0;
    int destroyStageOffset = 3;
    std::vector<engine::GameObject*> oldStage;  // live tiles, oldest first

    void onStart() override;

    void AddScore();
    void OnWinning();
    engine::Task Co_OnWinning();
    void CreateTile(engine::Vector3 position);
    void OnClickBtnNext() {}
    void OnClickBtnReply() {}

    static Level1Manager* find(engine::Engine& e);

    static void describe(engine::TypeBuilder<Level1Manager>& b);

private:
    void startWinSequence() { startSequence("Co_OnWinning", Co_OnWinning()); }
};
