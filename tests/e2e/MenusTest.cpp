// The runner's menus played through the real binary: the main menu with its skin shop, the
// rewarded ring and the not-enough-coins message, the level selection with its lock badges
// and the level switch with its alternating interstitial, and the whole loop from a fresh
// install through a won level, a bought skin and the next level, remembered by the next run.
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/Harness.h"
#include "tests/support/LevelOneWin.h"

namespace {

const char* kCoins = "\"CoinsCanvas/Panel/Parent/Container/Text (TMP)\"";
const char* kRings = "SkinsCanvas/RingsPanel/Items/";
const char* kHurdles = "SkinsCanvas/HurdlesPanel/Items/";
const char* kNoCoins = "LockCanvas/NotEnoughCoins";
const char* kInterstitial = "AdsOverlay/AdInterstitial";
// The PlayerParent child that shows ring skin "ring2" in a level.
const char* kRing1InLevel = "PlayerParent/ring1";

// The start-up scene switches at 2.7 s; the consent scene 1 s after let's play.
const char* kFreshStartToMenu =
    "wait 3\n"
    "expect scene \"GDPR Consent\"\n"
    "tap LetPlay\n"
    "wait 4.5\n"
    "expect scene MainMenu\n";
const char* kStartToMenu = "wait 3\nexpect scene MainMenu\n";
// The play button; the selection screen's first frame follows the switch.
const std::string kPlay = "tap Canvas/BtnPlay\nframes 1\nexpect scene SelectionLevel\n";

std::string lockBadge(int level, bool shown) {
    return "expect active Canvas/Levels/Level" + std::to_string(level) + "/BtnLock " + (shown ? "true" : "false") + "\n";
}

// The badges of a selection screen whose first OPEN levels are open.
std::string badges(int open) {
    std::string s;
    for (int level = 1; level <= 15; ++level) s += lockBadge(level, level > open);
    return s;
}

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

// Level 1 on a first play: the tutorial (grow, then shrink) starts the travel with the ring
// growing back to its starting size; from there the winning drags take all 21 cubes.
std::string winLevelOne() {
    std::string s = drag(true, 10, nullptr) + "wait 0.3\n" + drag(false, 18, nullptr) + "expect pref FirstPlay 1\n";
    int frame = 0;
    for (const levelone::Drag& step : levelone::kWinningDrags) {
        s += "frames " + std::to_string(step.atFrame - frame) + "\n";
        frame = step.atFrame;
        s += drag(step.up, levelone::kDragMoves, &frame);
    }
    s += "wait 9\n"
         "expect active EndCanvas/WinningPanel true\n"
         "expect text EndCanvas/WinningPanel/TxtCoins \"Coins : 21\"\n"
         "expect pref levelUnlockedIndex 2\n";
    return s;
}

// A level button tapped in the selection: the overlay covers the switch, the ad asked for
// 0.1 s in shows over it and stands the game still, and the level opens 1.4 s after the ad
// closes (it can be closed 1.5 s after it showed).
std::string switchToLevel(int level, int switchAdAfter) {
    std::string n = std::to_string(level);
    return "tap Canvas/Levels/Level" + n + "\n"
           "expect log CusLevel_" + n + "\n"
           "expect active \"LoadingCanvas(Clone)\" true\n"
           "wait 0.2\n"
           "expect active " + kInterstitial + " true\n"
           "expect pref switchAd " + std::to_string(switchAdAfter) + "\n"
           "wait 1.5\n"
           "expect scene SelectionLevel\n"
           "tap " + kInterstitial + "/Card/AdClose\n"
           "wait 1.3\n"
           "expect scene SelectionLevel\n"
           "frames 6\n"
           "expect scene CusLevel_" + n + "\n";
}

TEST(Menus, FreshInstallOpensOnlyLevelOne) {
    e2e::Game game;
    auto r = game.script(std::string(kFreshStartToMenu) +
                         "expect text " + kCoins + " 0\n" +
                         kPlay +
                         "expect text " + kCoins + " 0\n" + badges(1) +
                         // A badge takes the press: the locked level never starts.
                         "tap Canvas/Levels/Level2\n"
                         "tap Canvas/Levels/Level15\n"
                         "wait 2\n"
                         "expect scene SelectionLevel\n"
                         "expect pref switchAd 0\n"
                         "tap Canvas/Help\n"
                         "expect active PanelCanvas/HowToPlay true\n"
                         "tap PanelCanvas/HowToPlay/GotIt\n"
                         "expect active PanelCanvas/HowToPlay false\n"
                         "tap Canvas/Back\n"
                         "expect scene MainMenu\n");
    EXPECT_EQ(r.status, 0) << r.report();
}

TEST(Menus, StoredUnlockCountOpensThatManyLevels) {
    e2e::Game game;
    ASSERT_EQ(game.storeInt("GDPR", 1).status, 0);
    ASSERT_EQ(game.storeInt("levelUnlockedIndex", 6).status, 0);
    auto r = game.script(std::string(kStartToMenu) + kPlay + badges(6));
    EXPECT_EQ(r.status, 0) << r.report();
}

// Level switches take turns between the mediation package and the direct AdMob loader, also
// across runs. The direct loader shows only an ad it loaded, 2 s after the screen opened.
TEST(Menus, LevelSwitchesAlternateTheirInterstitialSource) {
    e2e::Game game;
    auto first = game.script(std::string(kFreshStartToMenu) + kPlay + switchToLevel(1, 1) +
                             "expect log \"Intestitial Calling\"\n");
    ASSERT_EQ(first.status, 0) << first.report();

    auto second = game.script(std::string(kStartToMenu) + kPlay + "wait 2.5\n" + switchToLevel(1, 0) +
                              "expect log \"HandleAdOpened event received\"\n");
    EXPECT_EQ(second.status, 0) << second.report();
}

// The level switch's interstitial is a screen of its own: for the 5 s it stays open nothing
// behind it moves (the switch waits, so no level runs, no ring travels, nothing is lost),
// neither the back key nor a tap reaches the game, and the back key closes it once it may
// be closed; then the switch goes on and the level plays.
TEST(Menus, TheLevelSwitchsInterstitialStandsTheGameStill) {
    e2e::Game game;
    for (auto [key, value] : {std::pair{"GDPR", 1}, {"FirstPlay", 1}, {"setPlayerIndexOnceOnly", 1},
                              {"playerIndex", -1}, {"levelUnlockedIndex", 3}}) {
        ASSERT_EQ(game.storeInt(key, value).status, 0);
    }
    const std::string log = game.dir().file("game.log");
    auto r = game.script(std::string(kStartToMenu) + kPlay +
                             "wait 2.5\n"
                             "tap Canvas/Levels/Level1\n"
                             "wait 0.2\n"
                             "expect active " + kInterstitial + " true\n"
                             "key back\n"               // not closable yet: nothing happens
                             "tap Canvas/Levels/Level2\n"  // behind the ad
                             "wait 5\n"
                             "expect active " + kInterstitial + " true\n"
                             "expect scene SelectionLevel\n"
                             "expect active \"LoadingCanvas(Clone)\" true\n"
                             "screenshot ad.png\n"
                             "key back\n"
                             "wait 1.5\n"
                             "expect scene CusLevel_1\n"
                             "expect log PlayerAnim\n"
                             "wait 2\n"
                             "expect log cusPlayerColliderController->Cube\n",
                         {"--log", log});
    ASSERT_EQ(r.status, 0) << r.report();
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("CusLevel_2"), std::string::npos);
    EXPECT_EQ(text.find("You Lose"), std::string::npos);
    EXPECT_EQ(text.find("FrontCol"), std::string::npos);
}

TEST(Menus, ShopBuysWithTheCounterBalanceAndRemembersIt) {
    e2e::Game game;
    ASSERT_EQ(game.storeInt("GDPR", 1).status, 0);
    ASSERT_EQ(game.storeInt("availableCoins", 155).status, 0);
    auto r = game.script(std::string(kStartToMenu) +
                         "expect text " + kCoins + " 155\n"
                         "expect active SkinsCanvas/RingsPanel false\n"
                         "tap Canvas/BtnRings\nframes 1\n"
                         "expect text " + kRings + "Ring3/PriceTag/Price 170\n"
                         // Too dear: the message shows, nothing else changes.
                         "tap " + kRings + "Ring3\n"
                         "expect active " + kNoCoins + " true\n"
                         "expect log \"Not Enough Coins\"\n"
                         "expect text " + kCoins + " 155\n"
                         "expect pref ring3 \"\"\n"
                         "tap " + kNoCoins + "/Close\n"
                         "expect active " + kNoCoins + " false\n"
                         "tap " + kRings + "Ring2\n"
                         "expect text " + kCoins + " 65\n"
                         "expect active " + kRings + "Ring2/PriceTag false\n"
                         "expect pref ring2 unlocked\n"
                         "expect pref playerIndex 2\n"
                         "expect pref lastPlayerIndex 2\n"
                         "tap SkinsCanvas/RingsPanel/Close\n"
                         "expect active SkinsCanvas/RingsPanel false\n"
                         "tap Canvas/BtnHurdles\nframes 1\n"
                         // The second purchase reads the balance the first one left.
                         "tap " + kHurdles + "Spring\n"
                         "expect active " + kNoCoins + " true\n"
                         "tap " + kNoCoins + "/Close\n"
                         "tap " + kHurdles + "Hair\n"
                         "expect text " + kCoins + " 15\n"
                         "expect pref hair unlocked\n"
                         "expect pref hurdleIndex 3\n"
                         "expect pref lastHurdleIndex 1\n"
                         "tap SkinsCanvas/HurdlesPanel/Close\n" +
                         // The wallet stores the balance as the menu closes.
                         kPlay +
                         "expect pref availableCoins 15\n"
                         "expect text " + kCoins + " 15\n");
    ASSERT_EQ(r.status, 0) << r.report();

    auto next = game.script(std::string(kStartToMenu) +
                            "expect text " + kCoins + " 15\n"
                            "tap Canvas/BtnRings\nframes 1\n"
                            "expect active " + kRings + "Ring2/PriceTag false\n"
                            "expect active " + kRings + "Ring3/PriceTag true\n"
                            // A bought item is chosen again for free.
                            "tap " + kRings + "Ring2\n"
                            "expect log \"Item Purshed Already Do \"\n"
                            "expect text " + kCoins + " 15\n"
                            "tap " + kRings + "Ring1\n"
                            "expect text " + kCoins + " 0\n"
                            "expect pref lastPlayerIndex 1\n"
                            "tap SkinsCanvas/RingsPanel/Close\n"
                            "tap Canvas/BtnHurdles\nframes 1\n"
                            "expect active " + kHurdles + "Hair/PriceTag false\n"
                            "tap " + kHurdles + "Triangle\n"
                            "expect active " + kNoCoins + " true\n"
                            "expect pref triangle \"\"\n");
    EXPECT_EQ(next.status, 0) << next.report();
}

// The rainbow ring stays behind its lock until a rewarded video is watched to the end.
TEST(Menus, RewardedVideoUnlocksTheRainbowRingForGood) {
    e2e::Game game;
    ASSERT_EQ(game.storeInt("GDPR", 1).status, 0);
    std::string lock = std::string(kRings) + "Ring4Lock";
    auto r = game.script(std::string(kStartToMenu) +
                         "tap Canvas/BtnRings\nframes 1\n"
                         "expect active " + kRings + "Ring4 false\n"
                         "tap " + lock + "\n"
                         "expect log Done\n"
                         "expect active AdsOverlay/AdRewarded true\n"
                         "tap AdsOverlay/AdRewarded/Card/AdSkip\n"
                         "expect log \"The ad was skipped before reaching the end.\"\n"
                         "expect active " + lock + " true\n"
                         "expect pref RainbowRing \"\"\n"
                         // The network loads a fresh video 2 s after the last one.
                         "wait 2.5\n"
                         "tap " + lock + "\n"
                         "expect active AdsOverlay/AdRewarded true\n"
                         "wait 5.1\n"
                         "tap AdsOverlay/AdRewarded/Card/AdClose\n"
                         "expect log \"The ad was successfully shown.\"\n"
                         "expect active " + lock + " false\n"
                         "expect active " + kRings + "Ring4 true\n"
                         "expect pref RainbowRing Unlocked\n"
                         // Owned once unlocked, with no price: a tap chooses it.
                         "frames 1\n"
                         "expect active " + kRings + "Ring4/PriceTag false\n"
                         "expect pref ring4 unlocked\n"
                         "tap " + kRings + "Ring4\n"
                         "expect pref playerIndex 4\n"
                         "expect text " + kCoins + " 0\n");
    ASSERT_EQ(r.status, 0) << r.report();

    auto next = game.script(std::string(kStartToMenu) +
                            "tap Canvas/BtnRings\nframes 1\n"
                            "expect active " + lock + " false\n"
                            "expect active " + kRings + "Ring4 true\n"
                            // The ring's own first frame follows the one that showed it.
                            "frames 1\n"
                            "expect active " + kRings + "Ring4/PriceTag false\n");
    EXPECT_EQ(next.status, 0) << next.report();
}

// Fresh install, level 1 won, level selection from the win panel, a skin bought with the
// coins won, level 2 with that skin; the next run remembers all of it.
TEST(Menus, WholeLoopFromFreshInstallIsRemembered) {
    e2e::Game game;
    auto r = game.script(std::string(kFreshStartToMenu) + kPlay + badges(1) + switchToLevel(1, 1) +
                         winLevelOne() +
                         "tap EndCanvas/WinningPanel/Levels\n"
                         "frames 1\n"
                         "expect scene SelectionLevel\n" + badges(2) +
                         "expect text " + kCoins + " 21\n"
                         "tap Canvas/Back\n"
                         "frames 1\n"
                         "expect scene MainMenu\n"
                         "expect text " + kCoins + " 21\n"
                         "tap Canvas/BtnRings\nframes 1\n"
                         "tap " + kRings + "Ring3\n"
                         "expect active " + kNoCoins + " true\n"
                         "tap " + kNoCoins + "/Close\n"
                         "tap " + kRings + "Ring1\n"
                         "expect text " + kCoins + " 6\n"
                         "expect pref playerIndex 1\n"
                         "tap SkinsCanvas/RingsPanel/Close\n" +
                         // Past the networks' 45 s gap after the first level's interstitial.
                         kPlay + "wait 16\n" + switchToLevel(2, 0) +
                         "expect log \"HandleAdOpened event received\"\n"
                         "expect active " + kRing1InLevel + " true\n");
    ASSERT_EQ(r.status, 0) << r.report();

    auto next = game.script(std::string(kStartToMenu) +
                            "expect text " + kCoins + " 6\n"
                            "tap Canvas/BtnRings\nframes 1\n"
                            "expect active " + kRings + "Ring1/PriceTag false\n"
                            "expect active " + kRings + "Ring2/PriceTag true\n"
                            "tap SkinsCanvas/RingsPanel/Close\n" +
                            kPlay + badges(2) +
                            "wait 2.5\n" + switchToLevel(2, 1) +
                            "expect active " + kRing1InLevel + " true\n");
    EXPECT_EQ(next.status, 0) << next.report();
}

}  // namespace
