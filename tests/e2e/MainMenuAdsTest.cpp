// The main menu as the real binary builds it: the start-up scene's ad dispatcher carried
// over, the rate-us and privacy buttons, and the gallery button (shown by the scene, and by
// its stored switch).
#include "tests/e2e/Harness.h"

namespace {

const char* kGallery = "Canvas/ButtonManager/Panel/Gallery";

TEST(MainMenuAds, DispatcherStartsOnceAndStaysIntoTheMenu) {
    e2e::Game game;
    ASSERT_EQ(game.storeInt("GDPR", 1).status, 0);
    auto r = game.script(std::string("wait 3\n"
                                     "expect scene MainMenu\n"
                                     "expect log \"Ads Initialize calling \"\n"
                                     "expect active AdsHandler true\n"
                                     "expect active \"") + kGallery + "\" true\n"
                         "tap \"Canvas/ButtonManager/Panel/RateUs\"\n"
                         "tap \"Canvas/ButtonManager/Panel/Privacy\"\n"
                         "wait 0.5\n"
                         "expect scene MainMenu\n");
    EXPECT_EQ(r.status, 0) << r.report();
}

TEST(MainMenuAds, StoredBtnGalleryShowsTheGalleryButton) {
    e2e::Game game;
    ASSERT_EQ(game.storeInt("GDPR", 1).status, 0);
    ASSERT_EQ(game.storeInt("BtnGallery", 1).status, 0);
    auto r = game.script(std::string("wait 3\nexpect scene MainMenu\nexpect active \"") + kGallery + "\" true\n");
    EXPECT_EQ(r.status, 0) << r.report();
}

}  // namespace
