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
#include <string_view>

#include "runner/LevelManagerBase.h"

class cusLevel1Manager : public LevelManagerBase {
public:
    float progress_score = 0;  // shown score: the cubes collected
    int winError = 0;          // 1 once OnWinning decided the end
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
    engine::Task Co_OnWinning() override;
    engine::Task Co_OnLoosing();

    // The level manager of the running scene, or null.
    static cusLevel1Manager* find(engine::Engine& e);
    // The level number N of a scene named "CusLevel_N"; -1 when the name has none.
    static int levelNumber(std::string_view sceneName);

    static void describe(engine::TypeBuilder<cusLevel1Manager>& b);

private:
    void startLossSequence() { startSequence("Co_OnLoosing", Co_OnLoosing()); }
    void showScore();
    void applyUnlockRule();
};
