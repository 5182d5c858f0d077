#pragma once
// The manager of a runner level, on the scene object "cusLevel1Manager" (the ring's zones
// and collectors find it by that name). It starts the ring's travel or the tutorial of the
// first play, counts the cubes, decides win or loss at the finish and shows the end panel
// one second later; a win raises the stored unlock count.
//
// Expects in the scene: "LocalCoinsCanvas" with a UIText at "Panel/Parent/Container/Text
// (TMP)" (the score counter), "HintCanvas" (tutorial overlay, optional), "WinningParticles",
// a TweenAnimation on the main camera, and end panels with a child "TxtCoins" (UIText).
// The stage-tile fields serve CreateTile only, which no runner-level path calls.
#include <string>
#include <string_view>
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

class cusLevel1Manager : public engine::Behaviour {
public:
    engine::GameObject* player = nullptr;  // the active ring; SetPlayer may replace it
    engine::UIText* score = nullptr;
    int initScore = 0;
    float progressScore = 0;   // cubes collected
    float progress_score = 0;  // shown score: the cubes collected
    int levelTargetScore = 0;
    engine::GameObject* victoryRing = nullptr;
    bool isVicRingIns = true;
    engine::GameObject* losingPanel = nullptr;
    engine::GameObject* winningPanel = nullptr;
    std::vector<engine::GameObject*> stageParts;
    engine::GameObject* stagePartParent = nullptr;
    int stagePartIndex = 1;
    int positionError = 1;
    int destroyStageNum = 0;
    int destroyStageOffset = 3;
    std::vector<engine::GameObject*> oldStage;
    int winError = 0;  // 1 once OnWinning decided the end
    engine::UIText* localTxtCoin = nullptr;
    engine::GameObject* downArrow = nullptr;
    engine::GameObject* upArrow = nullptr;
    engine::GameObject* progressCanvas = nullptr;

    void onStart() override;

    void ShowDownHint();
    void StartTheGame();
    void AddScore();
    void OnWinning();
    void OnLossing();
    engine::Task Co_OnWinning();
    engine::Task Co_OnLoosing();
    void CreateTile(engine::Vector3 position);
    void OnClickBtnNext() {}
    void OnClickBtnReply() {}

    // The level manager of the running scene, or null.
    static cusLevel1Manager* find(engine::Engine& e);
    // Plays or pauses the TweenAnimation on the main camera, when there is one.
    static void playCameraTween(engine::Engine& e);
    static void pauseCameraTween(engine::Engine& e);
    // The level number N of a scene named "CusLevel_N"; -1 when the name has none.
    static int levelNumber(std::string_view sceneName);

    static void describe(engine::TypeBuilder<cusLevel1Manager>& b);

private:
    void startWinSequence() { startSequence("Co_OnWinning", Co_OnWinning()); }
    void startLossSequence() { startSequence("Co_OnLoosing", Co_OnLoosing()); }
    void showScore();
    void applyUnlockRule();
};
