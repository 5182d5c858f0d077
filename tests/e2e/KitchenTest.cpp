// The kitchen "MorvelActivities" played through the real binary: reached from the main
// menu's gallery button through the overlay switch, then its stations played by dragging
// the tools onto their real drop areas, rolling and cutting as a player would, each
// hand-over seen as the next station comes on stage, a failed drop sending the tool home,
// the baked cake carried out and covered in chocolate, and the card the chain ends on
// taking the player back to the menu.
#include <string>

#include "tests/e2e/Harness.h"
#include "tests/e2e/KitchenScript.h"

namespace {

TEST(Kitchen, GalleryButtonOpensTheKitchenThroughTheOverlay) {
    e2e::Game game;
    ASSERT_EQ(game.storeInt("GDPR", 1).status, 0);
    auto r = game.script(
        "wait 3\n"
        "expect scene MainMenu\n"
        "tap Canvas/ButtonManager/Panel/Gallery\n"
        "wait 0.3\n"
        "expect active \"LoadingCanvas(Clone)\" true\n"
        // The interstitial holds the switch until it is closed (1.5 s after it showed).
        "expect active AdsOverlay/AdInterstitial true\n"
        "wait 1.4\n"
        "tap AdsOverlay/AdInterstitial/Card/AdClose\n"
        "wait 1.5\n"
        "expect scene MorvelActivities\n"
        "frames 2\n"
        "expect log InitiateObject\n"
        "expect active Egg/Whole true\n");
    EXPECT_EQ(r.status, 0) << r.report();
}

TEST(Kitchen, StationsHandOverOneAfterAnother) {
    e2e::Game game;
    std::string s;
    for (const std::string& station : kitchen_script::stations()) s += station;
    s += "expect log \"ContinueCanvas/Card comes on stage\"\n"
         "wait 0.8\n"
         "screenshot kitchen-end.png\n"
         "tap ContinueCanvas/Card/Menu\n"
         "wait 3\n"
         "expect scene MainMenu\n";
    auto r = game.script(s, {"--scene", "MorvelActivities"});
    EXPECT_EQ(r.status, 0) << r.report();
}

}  // namespace
