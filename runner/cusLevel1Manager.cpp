/*
 * Runs a level from its first frame to the winning or losing panel. onStart either sets the ring
 * and camera going or, with FirstPlay still 0 in CusLevel_1, holds both until PlayerController's
 * size reports lead through ShowDownHint to StartTheGame. AddScore counts cubes, and OnWinning
 * weighs that count against levelTargetScore at the finish, while OnLossing stops ring and camera
 * at once. The two coroutines show the panels after a one-second wait, and the winning one also
 * stores the unlocked level.
 */
#include "runner/cusLevel1Manager.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/tween/TweenManager.h"
#include "runner/PlayerController.h"
#include "runner/playerTweenControllder.h"
#include "shell/CoinsManager.h"
#include "shell/PrefsKeys.h"

namespace {

constexpr const char* kCounterPath = "Panel/Parent/Container/Text (TMP)";

std::string wholeNumber(float v) { return std::to_string(static_cast<long long>(std::lround(v))); }

// As the score reads anywhere else: whole numbers without a fraction.
std::string number(float v) {
    // Infinity equals its own floor, so without the finite test it would reach lround, whose
    // result is then unspecified. 12 reads "12" and 2.5 reads "2.5".
    if (std::isfinite(v) && v == std::floor(v)) return wholeNumber(v);
    std::ostringstream os;
    os << v;
    return os.str();
}

void setPanelCoins(engine::GameObject* panel, const std::string& text) {
    if (!panel) return;
    engine::GameObject* coins = panel->findChild("TxtCoins");
    if (auto* t = coins ? coins->getComponent<engine::UIText>() : nullptr) t->text = text;
}

template <class T>
T* componentOf(engine::GameObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

// The names Co_OnWinning and Co_OnLoosing are bound to startWinSequence and startLossSequence, not
// to the coroutines of the same name, which return a Task.
void cusLevel1Manager::describe(engine::TypeBuilder<cusLevel1Manager>& b) {
    using Self = cusLevel1Manager;
    b.name("cusLevel1Manager");
    describeShared(b, [](auto& own) { own.field("progress_score", &Self::progress_score); });
    b.field("winError", &Self::winError)
        .field("localTxtCoin", &Self::localTxtCoin)
        .field("downArrow", &Self::downArrow)
        .field("upArrow", &Self::upArrow)
        .field("progressCanvas", &Self::progressCanvas)
        .op("ShowDownHint", &Self::ShowDownHint)
        .op("StartTheGame", &Self::StartTheGame)
        .op("AddScore", &Self::AddScore)
        .op("OnWinning", &Self::OnWinning)
        .op("OnLossing", &Self::OnLossing)
        .op("Co_OnWinning", &Self::startWinSequence)
        .op("Co_OnLoosing", &Self::startLossSequence)
        .op("OnClickBtnNext", &Self::OnClickBtnNext)
        .op("OnClickBtnReply", &Self::OnClickBtnReply);
}

cusLevel1Manager* cusLevel1Manager::find(engine::Engine& e) {
    return componentOf<cusLevel1Manager>(e.find("cusLevel1Manager"));
}

// Takes the number between the first and second underscore: "CusLevel_3" and "CusLevel_3_b" give
// 3, while "CusLevel_", "CusLevel_3x" and a name without an underscore give -1.
int cusLevel1Manager::levelNumber(std::string_view sceneName) {
    size_t cut = sceneName.find('_');
    if (cut == std::string_view::npos) return -1;
    std::string_view piece = sceneName.substr(cut + 1);
    piece = piece.substr(0, piece.find('_'));
    int n = 0;
    auto [end, err] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    if (err != std::errc() || end != piece.data() + piece.size() || piece.empty()) return -1;
    return n;
}

void cusLevel1Manager::onStart() {
    auto& prefs = engine().prefs();
    const int firstPlay = prefs.getInt(PrefsKeys::FirstPlay);
    engine::Log::info("FirstPlay-->" + std::to_string(firstPlay));
    if (firstPlay != 0) {
        if (engine::GameObject* hint = engine().find("HintCanvas")) hint->setActive(false);
        playCameraTween(engine());
        if (auto* travel = componentOf<playerTweenControllder>(player)) travel->PlayerAnim();
    } else if (engine().activeSceneName() == "CusLevel_1") {
        // The tutorial: nothing moves, and the ring may only grow until the down hint.
        engine().tweens().pause("SimplePlayer");
        engine().tweens().pause("MainCamera");
        if (auto* ring = componentOf<PlayerController>(player)) {
            ring->isScaleDown = false;
            ring->isScaleUp = true;
        }
    }

    engine::GameObject* canvas = engine().find("LocalCoinsCanvas");
    engine::GameObject* counter = canvas ? canvas->findChild(kCounterPath) : nullptr;
    // A missing canvas or counter leaves this null, and showScore then writes nothing.
    localTxtCoin = componentOf<engine::UIText>(counter);
    LevelManagerBase::onStart();
    showScore();
}

// With 7 cubes and a target of 20 the counter reads "7/ Target : 20".
void cusLevel1Manager::showScore() {
    if (localTxtCoin) localTxtCoin->text = wholeNumber(progress_score) + "/ Target : " + std::to_string(levelTargetScore);
}

// Swaps the one allowed direction from growing to shrinking. With growing off, PlayerController no
// longer reaches its hint test, so this is not called again on every moving frame.
void cusLevel1Manager::ShowDownHint() {
    if (engine().prefs().getInt(PrefsKeys::FirstPlay) != 0) return;
    if (auto* ring = componentOf<PlayerController>(player)) {
        ring->isScaleDown = true;
        ring->isScaleUp = false;
    }
    if (upArrow) upArrow->setActive(false);
    if (downArrow) downArrow->setActive(true);
}

void cusLevel1Manager::StartTheGame() {
    if (engine().prefs().getInt(PrefsKeys::FirstPlay) != 0) return;
    if (auto* ring = componentOf<PlayerController>(player)) {
        ring->isScaleDown = true;
        ring->isScaleUp = true;
    }
    // The tutorial leaves the ring at its smallest; it sets off growing back to its
    // starting size, which the first cubes of the level ask for.
    if (auto* ring = componentOf<PlayerController>(player)) ring->GrowToStartSize();
    if (engine::GameObject* hint = engine().find("HintCanvas")) hint->setActive(false);
    playCameraTween(engine());
    if (auto* travel = componentOf<playerTweenControllder>(player)) travel->PlayerAnim();
    // Ends the tutorial: PlayerController reads this key on each scaling frame, and both tutorial
    // methods return at once when it is not 0.
    engine().prefs().setInt(PrefsKeys::FirstPlay, 1);
}

// Every cube is a point and a coin: the counter shows the cubes collected, and the wallet
// holds the starting balance plus one coin per cube.
void cusLevel1Manager::AddScore() {
    // progressScore is the running count and progress_score its copy, which the counter, the
    // finish test and the panels read, so both must move together.
    progressScore += 1;
    progress_score = progressScore;
    showScore();
    payCoin(CoinsManager::delegateAddCoinHidden);
}

void cusLevel1Manager::OnWinning() {
    // The finish ring can meet more than one of the ring's zones; after the first call winError is
    // 1 and later ones do nothing.
    if (winError != 0) return;
    // Reaching the target exactly is enough: with a target of 10, 10 cubes win and 9 lose.
    if (progress_score >= static_cast<float>(levelTargetScore)) {
        engine::Log::info("You Win");
        celebrateWin();
    } else {
        pauseCameraTween(engine());
        startLossSequence();
        engine::Log::info("You Lose");
    }
    winError = 1;
}

// The ring broke: it stops where it is, and with it the camera that follows it, so the
// losing panel shows over a still scene while the pieces fly.
void cusLevel1Manager::OnLossing() {
    pauseCameraTween(engine());
    if (auto* travel = componentOf<playerTweenControllder>(player)) travel->PausePlayerById();
    startLossSequence();
    engine::Log::info("You Lose");
}

engine::Task cusLevel1Manager::Co_OnWinning() {
    co_await engine::WaitSeconds{1};
    if (progressCanvas) progressCanvas->setActive(false);
    setPanelCoins(winningPanel, "Coins : " + wholeNumber(progress_score));
    // A disabled controller gets no updates, so dragging no longer resizes the ring behind the
    // panel.
    if (auto* ring = componentOf<PlayerController>(player)) ring->setEnabled(false);
    stopRingAndShow(winningPanel);
    applyUnlockRule();
}

void cusLevel1Manager::applyUnlockRule() {
    auto& prefs = engine().prefs();
    const int level = levelNumber(engine().activeSceneName());
    if (level < 0) {
        engine::Log::warning("cusLevel1Manager: scene \"" + engine().activeSceneName() +
                             "\" has no level number; nothing unlocked");
        return;
    }
    // Only a level beyond the last one stored moves the unlock on. Winning level 3 after level 2
    // stores 4 and 3; replaying level 2 then finds 3 >= 2 and returns, so the unlock count does
    // not fall back to 3.
    if (prefs.getInt(PrefsKeys::Last_levelUnlockedIndex) >= level) return;
    engine::Log::info("Before" + std::to_string(prefs.getInt(PrefsKeys::levelUnlockedIndex)));
    prefs.setInt(PrefsKeys::levelUnlockedIndex, level + 1);
    prefs.setInt(PrefsKeys::Last_levelUnlockedIndex, level);
    engine::Log::info("After" + std::to_string(prefs.getInt(PrefsKeys::levelUnlockedIndex)));
}

engine::Task cusLevel1Manager::Co_OnLoosing() {
    co_await engine::WaitSeconds{1};
    // Unlike the winning panel's wholeNumber, number would show a fraction in the score.
    setPanelCoins(losingPanel, "Coins : " + number(progress_score));
    // A loss at the finish stops the ring where a win would.
    if (auto* ring = componentOf<PlayerController>(player)) ring->setEnabled(false);
    stopRingAndShow(losingPanel);
    if (progressCanvas) progressCanvas->setActive(false);
}
