// The back key goes back: it closes the panel on top, leaves a level or the kitchen for the
// level selection or the main menu through the loading overlay, leaves the level selection
// for the main menu, and quits from the main menu (the start-up and consent screens quit
// too, see StartupFlowTest).
#include "tests/e2e/Harness.h"

namespace {

void seedMenus(e2e::Game& game) {
    for (auto [key, value] : {std::pair{"GDPR", 1}, {"FirstPlay", 1}, {"setPlayerIndexOnceOnly", 1},
                              {"playerIndex", -1}, {"availableCoins", 0}}) {
        ASSERT_EQ(game.storeInt(key, value).status, 0);
    }
}

TEST(BackKey, MainMenuClosesEachPanelThenQuits) {
    e2e::Game game;
    seedMenus(game);
    auto r = game.script("wait 3\n"
                         "expect scene MainMenu\n"
                         "tap Canvas/BtnRings\n"
                         "expect active SkinsCanvas/RingsPanel true\n"
                         // A ring we cannot pay for: the not-enough-coins card lies over the panel.
                         "tap SkinsCanvas/RingsPanel/Items/Ring3\n"
                         "expect active LockCanvas/NotEnoughCoins true\n"
                         "key back\n"
                         "expect active LockCanvas/NotEnoughCoins false\n"
                         "expect active SkinsCanvas/RingsPanel true\n"
                         "key back\n"
                         "expect active SkinsCanvas/RingsPanel false\n"
                         "tap Canvas/BtnHurdles\n"
                         "key back\n"
                         "expect active SkinsCanvas/HurdlesPanel false\n"
                         "frames 5\n"
                         "expect scene MainMenu\n"
                         "screenshot menu.png\n"
                         "key back\n"
                         "expect quit\n");
    EXPECT_EQ(r.status, 0) << r.report();
}

TEST(BackKey, LevelSelectionClosesItsHelpThenGoesToTheMainMenu) {
    e2e::Game game;
    seedMenus(game);
    auto r = game.script("frames 2\n"
                         "tap Canvas/Help\n"
                         "expect active PanelCanvas/HowToPlay true\n"
                         "key back\n"
                         "expect active PanelCanvas/HowToPlay false\n"
                         "expect scene SelectionLevel\n"
                         "screenshot selection.png\n"
                         "key back\n"
                         "frames 1\n"
                         "expect scene MainMenu\n",
                         {"--scene", "SelectionLevel"});
    EXPECT_EQ(r.status, 0) << r.report();
}

struct Leave {
    const char* scene;
    const char* to;
};

class BackKeyLeaves : public ::testing::TestWithParam<Leave> {};

// Through the overlay: it covers the screen at once, the switch follows 1.5 s later, and a
// second press meanwhile changes nothing.
TEST_P(BackKeyLeaves, ThroughTheOverlay) {
    const Leave& c = GetParam();
    e2e::Game game;
    seedMenus(game);
    auto r = game.script(std::string("wait 1\n"
                                     "key back\n"
                                     "expect active \"LoadingCanvas(Clone)\" true\n"
                                     "wait 0.5\n"
                                     "key back\n"
                                     "expect scene ") + c.scene + "\n"
                             "screenshot leaving.png\n"
                             "wait 1\n"
                             "expect scene " + c.to + "\n"
                             "wait 1\n"
                             "expect scene " + c.to + "\n",
                         {"--scene", c.scene});
    EXPECT_EQ(r.status, 0) << r.report();
}

INSTANTIATE_TEST_SUITE_P(LevelsAndKitchen, BackKeyLeaves,
                         ::testing::Values(Leave{"CusLevel_1", "SelectionLevel"}, Leave{"CusLevel_9", "SelectionLevel"},
                                           Leave{"EndlessStage", "SelectionLevel"},
                                           Leave{"MorvelActivities", "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
