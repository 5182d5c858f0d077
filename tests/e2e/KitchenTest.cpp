// The kitchen "MorvelActivities" played through the real binary: reached from the main
// menu's gallery button through the overlay switch, then its stations played by dragging
// the tools onto their real drop areas, rolling and cutting as a player would, each
// hand-over seen as the next station comes on stage, a failed drop sending the tool home,
// the toppings tapped onto the cake and the photo taking the player back to the menu; and
// the whole kitchen from a fresh start, its photo checked against the screen it shows.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/render/Texture.h"
#include "tests/e2e/Harness.h"
#include "tests/support/KitchenPlay.h"

namespace {

using kitchenplay::stationsOneToSeven;
using kitchenplay::toppingsAndPhoto;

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

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The photo is a PNG of the screen's size showing what the screen showed without its
// controls: the cake and its toppings as on the screenshot, the camera button gone.
void expectPhotoOfTheCake(const std::string& photoPath, const std::string& screenshotPath) {
    std::string error;
    auto photo = engine::Texture::decodePNG(fileText(photoPath), error);
    ASSERT_TRUE(photo) << photoPath << ": " << error;
    auto screen = engine::Texture::decodePNG(fileText(screenshotPath), error);
    ASSERT_TRUE(screen) << screenshotPath << ": " << error;
    EXPECT_EQ(photo->width(), 720);
    EXPECT_EQ(photo->height(), 1280);
    // The cake (world (0, -1.5)) and the first topping on it (world (0, -0.62)), 100 pixels a unit.
    for (auto [x, y] : {std::pair{360, 490}, std::pair{360, 578}, std::pair{250, 500}})
        EXPECT_EQ(photo->GetPixel(x, y), screen->GetPixel(x, y)) << x << ", " << y;
    EXPECT_NE(photo->GetPixel(610, 1130), screen->GetPixel(610, 1130)) << "the camera button is not in the photo";
    EXPECT_NE(photo->GetPixel(60, 1215), screen->GetPixel(60, 1215)) << "nor the back button";
    std::set<uint32_t> colours;
    for (int y = 0; y < 1280; y += 16)
        for (int x = 0; x < 720; x += 16) {
            engine::Color c = photo->GetPixel(x, y);
            colours.insert(static_cast<uint32_t>(c.r * 255) << 16 | static_cast<uint32_t>(c.g * 255) << 8 |
                           static_cast<uint32_t>(c.b * 255));
        }
    EXPECT_GT(colours.size(), 100u) << "a picture, not a blank";
}

TEST(Kitchen, StationsHandOverOneAfterAnother) {
    e2e::Game game;
    const std::string shot = (std::filesystem::path(game.dataDir()).parent_path() / "before-photo.png").string();
    auto r = game.script(stationsOneToSeven() + toppingsAndPhoto(shot), {"--scene", "MorvelActivities"});
    EXPECT_EQ(r.status, 0) << r.report();
    // The writer runs in real time, beside frames that run as fast as they can: by the end
    // of the run it has written the photo.
    EXPECT_NE(r.log.find("File written: " + game.dataDir() + "/PelvanoScreenshot_.png"), std::string::npos) << r.log;
    expectPhotoOfTheCake(game.dataDir() + "/PelvanoScreenshot_.png", shot);
}

// From a fresh start: the consent, the main menu's gallery button through the overlay and
// its ad, every station wired, the photo and the main menu again.
TEST(Kitchen, TheWholeKitchenFromAFreshStartToTheMenuAndItsPhoto) {
    e2e::Game game;
    const std::string shot = (std::filesystem::path(game.dataDir()).parent_path() / "before-photo.png").string();
    std::string s =
        "wait 3\n"
        "expect scene \"GDPR Consent\"\n"
        "tap LetPlay\n"
        "wait 3\n"
        "expect scene MainMenu\n"
        "tap Canvas/ButtonManager/Panel/Gallery\n"
        "wait 1.7\n"
        "tap AdsOverlay/AdInterstitial/Card/AdClose\n"
        "wait 1.5\n"
        "expect scene MorvelActivities\n";
    auto r = game.script(s + stationsOneToSeven() + toppingsAndPhoto(shot) + "wait 2\nexpect scene MainMenu\n");
    EXPECT_EQ(r.status, 0) << r.report();
    expectPhotoOfTheCake(game.dataDir() + "/PelvanoScreenshot_.png", shot);
}

}  // namespace
