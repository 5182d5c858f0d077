// The first runner level played through the real binary, started straight into the level
// (--scene CusLevel_1, so no sound manager is loaded). The ring travels 2 units per second
// along the track once it starts: floating blocks at x = 12, 28, 44 need a big ring,
// window walls at x = 20, 36 a small one, the finish is at x = 52. Each drag step changes
// the ring's scale by 0.01 per frame, so 26 moving frames take it across its whole range (0.07 to 0.3).
#include <string>

#include "tests/e2e/Harness.h"

namespace {

// Press, N upward (or downward) moves of 12 px, release: N + 2 frames.
std::string drag(bool up, int moves, int* frames) {
    int y = up ? 400 : 900;
    std::string s = "press 360 " + std::to_string(y) + "\n";
    for (int i = 0; i < moves; ++i) {
        y += up ? 12 : -12;
        s += "move 360 " + std::to_string(y) + "\n";
    }
    s += "release 360 " + std::to_string(y) + "\n";
    if (frames) *frames += moves + 2;
    return s;
}

// From the frame the travel starts: grow before each block, shrink before each window,
// then wait for the finish and the win panel.
std::string winningRun() {
    struct Step {
        int atFrame;
        bool up;
    };
    const Step steps[] = {{120, true}, {450, false}, {660, true}, {930, false}, {1140, true}};
    std::string s;
    int frame = 0;
    for (const Step& step : steps) {
        s += "frames " + std::to_string(step.atFrame - frame) + "\n";
        frame = step.atFrame;
        s += drag(step.up, 26, &frame);
    }
    s += "wait 9\n"
         "expect active EndCanvas/WinningPanel true\n"
         "expect active EndCanvas/LosingPanel false\n"
         "expect active ProgressCanvas false\n"
         "expect text EndCanvas/WinningPanel/TxtCoins \"Coins : 17\"\n"
         "expect text \"LocalCoinsCanvas/Panel/Parent/Container/Text (TMP)\" \"17/ Target : 13\"\n"
         "expect log \"You Win\"\n"
         "expect pref levelUnlockedIndex 2\n"
         "expect pref Last_levelUnlockedIndex 1\n";
    return s;
}

const std::vector<std::string> kLevel = {"--scene", "CusLevel_1"};

// A fresh store: the tutorial (grow past 0.22, then shrink to 0.07) starts the travel.
TEST(RunnerLevel, TutorialThenWinningRunUnlocksLevelTwo) {
    e2e::Game game;
    std::string script =
        "wait 0.5\n"
        "expect scene CusLevel_1\n"
        "expect active HintCanvas true\n"
        "expect active HintCanvas/UpArrow true\n"
        "expect text \"LocalCoinsCanvas/Panel/Parent/Container/Text (TMP)\" \"0/ Target : 13\"\n" +
        drag(true, 10, nullptr) +
        "wait 0.3\n"
        "expect active HintCanvas/UpArrow false\n"
        "expect active HintCanvas/DownArrow true\n" +
        drag(false, 18, nullptr) +
        "expect active HintCanvas false\n"
        "expect pref FirstPlay 1\n"
        "expect log PlayerAnim\n" +
        winningRun();
    auto r = game.script(script, kLevel);
    EXPECT_EQ(r.status, 0) << r.report();
}

// Tutorial already done: the travel starts on the first frame.
TEST(RunnerLevel, WinningRunWithoutTutorial) {
    e2e::Game game;
    for (auto [key, value] : {std::pair{"setPlayerIndexOnceOnly", 1}, {"playerIndex", -1}, {"FirstPlay", 1}}) {
        auto seeded = game.storeInt(key, value);
        ASSERT_EQ(seeded.status, 0) << seeded.report();
    }
    auto r = game.script("expect active HintCanvas true\nframes 1\nexpect active HintCanvas false\n" + winningRun(), kLevel);
    EXPECT_EQ(r.status, 0) << r.report();
}

// No drags: the ring at its starting size hits the first block head on.
TEST(RunnerLevel, FrontalHitWithoutDragsLoses) {
    e2e::Game game;
    for (auto [key, value] : {std::pair{"setPlayerIndexOnceOnly", 1}, {"playerIndex", -1}, {"FirstPlay", 1}}) {
        auto seeded = game.storeInt(key, value);
        ASSERT_EQ(seeded.status, 0) << seeded.report();
    }
    auto r = game.script(
        "wait 8\n"
        "expect log FrontCol\n"
        "expect log \"You Lose\"\n"
        "expect active EndCanvas/LosingPanel true\n"
        "expect active EndCanvas/WinningPanel false\n"
        "expect active ProgressCanvas false\n"
        "expect active PlayerParent/Ring/Visible false\n"
        "expect pref levelUnlockedIndex 0\n"
        "expect pref Last_levelUnlockedIndex 0\n",
        kLevel);
    EXPECT_EQ(r.status, 0) << r.report();
}

}  // namespace
