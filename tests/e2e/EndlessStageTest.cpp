// The endless stage played through the real binary (--scene EndlessStage). The ring
// travels 3 units per second from x = 0 and each tile is 36 long: the start tile ends at 24, then come tiles B (24), C (60), A (96), B (132), each laid
// when the ring is 4 units into the tile before it. Every cube on the ring's line is taken;
// the 22nd (x = 103.5) passes the target of 20 and clones the finish ring about ten units
// ahead, which the ring reaches at about 37.7 s. Without drags the ring runs into the block
// at x = 12 at its starting size.
#include <string>

#include "tests/e2e/Harness.h"

namespace {

const std::vector<std::string> kStage = {"--scene", "EndlessStage"};

TEST(EndlessStage, TilesAreLaidAheadAndTheFirstOneMadeGoesWithTheThird) {
    e2e::Game game;
    const std::string gone = "expect active \"Track/Tiles/EndlessTileB(Clone)\" false\n";
    auto r = game.script(
        "wait 0.2\n"
        "expect scene EndlessStage\n"
        "expect log \"StageCreater->Track->(24.00, 0.00, 0.00)\"\n"
        "expect active \"Track/Tiles/EndlessTileB(Clone)\" true\n"
        "wait 9.5\n"
        "expect log \"StageCreater->Track->(60.00, 0.00, 0.00)\"\n"
        "expect active \"Track/Tiles/EndlessTileC(Clone)\" true\n"
        "wait 12\n"
        "expect log \"StageCreater->Track->(96.00, 0.00, 0.00)\"\n"
        "expect active \"Track/Tiles/EndlessTileA(Clone)\" true\n"
        "expect active \"Track/Tiles/EndlessTileC(Clone)\" true\n"
        "expect active Track/Tiles/StartTile true\n" +
            gone,
        kStage);
    // The script has no "absent" check: the last line fails because the tile is gone.
    EXPECT_EQ(r.status, 1) << r.report();
    EXPECT_NE(r.err.find(":13: " + gone.substr(0, gone.size() - 1)), std::string::npos) << r.report();
    EXPECT_NE(r.err.find("there is no object \"Track/Tiles/EndlessTileB(Clone)\""), std::string::npos) << r.report();
}

// Hurdles only bump: the ring stays whole, keeps travelling and collecting, and wins.
TEST(EndlessStage, BumpsDoNotEndTheRunWhichEndsAtTheFinishRing) {
    e2e::Game game;
    auto r = game.script(
        "wait 5\n"
        "expect log BlockFrontCol\n"
        "expect log Bump\n"
        "expect active Ring/Visible true\n"
        "expect active Ring/RingBreakable true\n"
        "expect text \"CoinsCanvas/Panel/Parent/Container/Text (TMP)\" 3\n"
        "wait 30\n"
        "expect log \"StageCreater->Track->(132.00, 0.00, 0.00)\"\n"
        "expect active \"EndingRing(Clone)\" true\n"
        "expect active Ring/Visible true\n"
        "expect active EndCanvas/WinningPanel false\n"
        "wait 4\n"
        "expect log Win\n"
        "expect log PausePlayerAnim\n"
        "expect active EndCanvas/WinningPanel true\n"
        "expect active CoinsCanvas true\n"
        "expect text \"CoinsCanvas/Panel/Parent/Container/Text (TMP)\" 26\n"
        "tap EndCanvas/WinningPanel/Replay\n"
        "expect active \"LoadingCanvas(Clone)\" true\n" + e2e::kThroughInterstitial +
        "expect scene EndlessStage\n"
        "expect active EndCanvas/WinningPanel false\n"
        "expect pref availableCoins 26\n"
        "expect text \"CoinsCanvas/Panel/Parent/Container/Text (TMP)\" 26\n",
        kStage);
    EXPECT_EQ(r.status, 0) << r.report();
}

// Growing before the first block and shrinking between the block at x = 32 and the gate at
// x = 41 takes the ring through the start of the track with no bump at all.
TEST(EndlessStage, ADraggedRingPassesTheHurdles) {
    e2e::Game game;
    std::string s = "frames 60\npress 360 400\n";
    for (int i = 0; i < 26; ++i) s += "move 360 " + std::to_string(412 + 12 * i) + "\n";
    s += "release 360 712\n"
         "wait 10\n"
         "press 360 900\n";
    for (int i = 0; i < 26; ++i) s += "move 360 " + std::to_string(888 - 12 * i) + "\n";
    s += "release 360 588\n"
         "wait 3\n"
         "expect log \"StageCreater->Track->(60.00, 0.00, 0.00)\"\n"
         "expect active Ring/Visible true\n";
    auto r = game.script(s, kStage);
    ASSERT_EQ(r.status, 0) << r.report();
    EXPECT_EQ(r.err.find("Bump"), std::string::npos) << r.report();
    EXPECT_EQ(r.err.find("FrontCol"), std::string::npos) << r.report();
}

}  // namespace

// The stage wears the skins chosen in the menu, as the levels do: the ring's look and every
// hurdle's set, in the start tile and in the tiles laid later.
TEST(EndlessStage, TheChosenRingAndHurdleSkinsAreWorn) {
    e2e::Game game;
    ASSERT_EQ(game.storeInt("playerIndex", 3).status, 0);
    ASSERT_EQ(game.storeInt("hurdleIndex", 2).status, 0);
    const std::string looks = "Ring/Visible/Looks/";
    const std::string block = "\"Track/Tiles/StartTile/Hurdles/Block 1/";
    const std::string gate = "\"Track/Tiles/EndlessTileB(Clone)/Hurdles/Gate 2/";
    auto r = game.script("wait 0.2\n"
                         "expect active " + looks + "ring3 true\n"
                         "expect active " + looks + "Ring false\n"
                         "expect active " + looks + "ring1 false\n"
                         "expect active " + block + "spring\" true\n"
                         "expect active " + block + "HurdleSet\" false\n"
                         "expect active " + gate + "spring\" true\n"
                         "expect active " + gate + "hair\" false\n"
                         "screenshot endless-skins.png\n",
                         kStage);
    EXPECT_EQ(r.status, 0) << r.report();

    // Never chosen: the default looks.
    e2e::Game fresh;
    auto d = fresh.script("wait 0.2\n"
                          "expect active " + looks + "Ring true\n"
                          "expect active " + block + "HurdleSet\" true\n",
                          kStage);
    EXPECT_EQ(d.status, 0) << d.report();
}
