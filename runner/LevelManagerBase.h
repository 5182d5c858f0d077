#pragma once
// What the two runner managers share: the runner level's cusLevel1Manager and the endless
// stage's Level1Manager. The fields both declare (so scenes set them by the same names),
// the coin a cube pays, the win (the camera stops, the particles play, the win sequence
// starts), the end step that stops the ring and shows a panel, and the stage tiles. Each
// manager registers its own fields and operations; this class is never a scene's type.
#include <functional>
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

class LevelManagerBase : public engine::Behaviour {
public:
    engine::GameObject* player = nullptr;  // the ring
    engine::UIText* score = nullptr;
    int initScore = 0;        // the wallet's running balance
    float progressScore = 0;  // cubes collected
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

    // The wallet's running balance starts at the stored balance.
    void onStart() override;

    virtual engine::Task Co_OnWinning() = 0;
    void CreateTile(engine::Vector3 position);
    void OnClickBtnNext() {}
    void OnClickBtnReply() {}

    // Plays or pauses the TweenAnimation on the main camera, when there is one.
    static void playCameraTween(engine::Engine& e);
    static void pauseCameraTween(engine::Engine& e);

protected:
    // The shared fields in their scene order; EXTRA adds the manager's own fields that
    // stand between progressScore and levelTargetScore.
    template <class T, class Extra>
    static void describeShared(engine::TypeBuilder<T>& b, Extra extra) {
        using Self = LevelManagerBase;
        b.field("player", &Self::player)
            .field("score", &Self::score)
            .field("initScore", &Self::initScore)
            .field("progressScore", &Self::progressScore);
        extra(b);
        b.field("levelTargetScore", &Self::levelTargetScore)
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
            .field("oldStage", &Self::oldStage);
    }

    void startWinSequence() { startSequence("Co_OnWinning", Co_OnWinning()); }
    // The cube's coin: one more in the running balance, handed to WALLET.
    void payCoin(const std::function<void(int)>& wallet);
    // The level is won: the camera stops, the win sequence starts, the particles play.
    void celebrateWin();
    // The end of a level: the ring's travel stops where it is and PANEL shows.
    void stopRingAndShow(engine::GameObject* panel);
};
