// The kitchen "MorvelActivities" played through the real binary: reached from the main
// menu's gallery button through the overlay switch, then its stations played by dragging
// the tools onto their real drop areas, rolling and cutting as a player would, each
// hand-over seen as the next station comes on stage, failed drops sending the tools home,
// the baked cake carried out and the chocolate spread, the toppings tapped on, and the photo taking the player back to the menu; once more from a
// fresh start. Screenshots of the rubbed, iced, bitten and painted steps show the change where
// the finger went and nowhere else (but the chef's eyes, which follow it); the photo is the
// screen it was taken of without the controls.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/render/Texture.h"
#include "tests/e2e/Harness.h"
#include "tests/support/KitchenPlay.h"

namespace {

using namespace kitchenplay;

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

// The networks cap interstitials at one per 45 s of play (ads.interstitialGap): a visit to the
// kitchen costs the one on the way in; its Back goes straight to the menu, and an interstitial
// shows again once the gap has passed.
TEST(Kitchen, AShortVisitCostsOneInterstitial) {
    e2e::Game game;
    ASSERT_EQ(game.storeInt("GDPR", 1).status, 0);
    auto r = game.script(
        "wait 3\n"
        "tap Canvas/ButtonManager/Panel/Gallery\n"
        "wait 0.3\n"
        "expect active AdsOverlay/AdInterstitial true\n"
        "wait 1.4\n"
        "tap AdsOverlay/AdInterstitial/Card/AdClose\n"
        "wait 1.5\n"
        "expect scene MorvelActivities\n"
        "wait 10\n"
        "tap KitchenCanvas/Back\n"
        "wait 1.6\n"
        "expect scene MainMenu\n"
        "wait 34\n"
        "tap Canvas/ButtonManager/Panel/Gallery\n"
        "wait 0.3\n"
        "expect active AdsOverlay/AdInterstitial true\n");
    EXPECT_EQ(r.status, 0) << r.report();
}

struct Shot {
    std::unique_ptr<engine::Texture> t;
    engine::Pixel32 at(int x, int y) const { return t->pixel32(x, y); }
};

Shot load(const e2e::Game& game, const std::string& name) {
    std::string error;
    Shot s{engine::Texture::loadPNG(game.dir().file(name), error)};
    EXPECT_TRUE(s.t) << name << ": " << error;
    return s;
}

bool same(engine::Pixel32 a, engine::Pixel32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12;
}

struct Box {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Pixels that differ between A and B outside the boxes (bottom-left origin).
int changedOutside(const Shot& a, const Shot& b, std::initializer_list<Box> boxes) {
    int n = 0;
    for (int y = 0; y < a.t->height(); ++y)
        for (int x = 0; x < a.t->width(); ++x)
            if (std::none_of(boxes.begin(), boxes.end(), [&](const Box& k) { return k.holds(x, y); }) &&
                !same(a.at(x, y), b.at(x, y)))
                ++n;
    return n;
}

// The chef's pupils, which turn toward the finger.
const Box kChefEyes{85, 160, 175, 205};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The photo is a PNG of the screen's size showing what the screen showed without its
// controls: the cake and its toppings as on the screenshot, the camera and back buttons gone.
void expectPhotoOfTheCake(const std::string& photoPath, const std::string& screenshotPath) {
    std::string error;
    auto photo = engine::Texture::decodePNG(fileText(photoPath), error);
    ASSERT_TRUE(photo) << photoPath << ": " << error;
    auto screen = engine::Texture::loadPNG(screenshotPath, error);
    ASSERT_TRUE(screen) << screenshotPath << ": " << error;
    EXPECT_EQ(photo->width(), 720);
    EXPECT_EQ(photo->height(), 1280);
    // The cake (world (0, -1.69)) and the first topping on it (world (0, -0.81)).
    for (auto [x, y] : {std::pair{360, 471}, std::pair{360, 559}, std::pair{250, 480}})
        EXPECT_TRUE(same(photo->pixel32(x, y), screen->pixel32(x, y))) << x << ", " << y;
    EXPECT_FALSE(same(photo->pixel32(610, 1130), screen->pixel32(610, 1130))) << "the camera button is not in it";
    EXPECT_FALSE(same(photo->pixel32(60, 1215), screen->pixel32(60, 1215))) << "nor the back button";
    std::set<uint32_t> colours;
    for (int y = 0; y < 1280; y += 16)
        for (int x = 0; x < 720; x += 16) {
            const engine::Pixel32 p = photo->pixel32(x, y);
            colours.insert(uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b);
        }
    EXPECT_GT(colours.size(), 100u) << "a picture, not a blank";
}

// From a fresh start: the consent, the main menu's gallery button through the overlay and
// its ad, every station wired, the photo and the main menu again.
TEST(Kitchen, TheWholeKitchenFromAFreshStartToTheMenuAndItsPhoto) {
    e2e::Game game;
    auto r = game.script(
        "wait 3\n"
        "expect scene \"GDPR Consent\"\n"
        "tap LetPlay\n"
        "wait 3\n"
        "expect scene MainMenu\n"
        "tap Canvas/ButtonManager/Panel/Gallery\n"
        "wait 1.7\n"
        "tap AdsOverlay/AdInterstitial/Card/AdClose\n"
        "wait 1.5\n"
        "expect scene MorvelActivities\n" +
        wholeKitchen("before-photo.png") + "wait 2\nexpect scene MainMenu\n");
    ASSERT_EQ(r.status, 0) << r.report();
    expectPhotoOfTheCake(game.dataDir() + "/PelvanoScreenshot_.png", game.dir().file("before-photo.png"));
}

TEST(Kitchen, StationsHandOverOneAfterAnother) {
    e2e::Game game;
    // The photo's writer keeps to the script's clock: its file is written by the time the
    // frames have stood for the writer's time, however fast they ran.
    std::string s = wholeKitchen("before-photo.png") + "wait 0.5\nexpect log \"File written: \"\n";
    auto r = game.script(s, {"--scene", "MorvelActivities"});
    ASSERT_EQ(r.status, 0) << r.report();
    EXPECT_NE(r.log.find("File written: " + game.dataDir() + "/PelvanoScreenshot_.png"), std::string::npos) << r.log;
    expectPhotoOfTheCake(game.dataDir() + "/PelvanoScreenshot_.png", game.dir().file("before-photo.png"));

    // The screenshots are PNGs bottom row first, as the script's points.
    Shot before = load(game, "10-before.png"), rubbed = load(game, "10-rubbed.png"), iced = load(game, "10-iced.png");
    ASSERT_TRUE(before.t && rubbed.t && iced.t);
    // Rubbed: the crust turned to cream where the finger went; nothing changed away from
    // the cake, the swipe hint's path over it and the bag that came in.
    engine::Pixel32 creamy = rubbed.at(360, 500);
    EXPECT_FALSE(same(before.at(360, 500), creamy));
    EXPECT_GT(creamy.r, 230);
    EXPECT_GT(creamy.b, 190);
    EXPECT_EQ(changedOutside(before, rubbed, {{140, 360, 600, 620}, {270, 620, 450, 980}, kChefEyes}), 0);
    // Iced: pink beads along most of the edge (the bag went most of the way round), still
    // cream in the middle.
    int pink = 0;
    for (int k = 0; k < 48; ++k)
        for (float grow : {0.94f, 1.0f, 1.06f}) {
            const float a = 6.2831853f * static_cast<float>(k) / 48;
            const engine::Pixel32 p = iced.at(static_cast<int>(sx(1.6f * grow * std::cos(a))),
                                              static_cast<int>(sy(-1.29f + 0.4f * grow * std::sin(a))));
            if (p.r > p.g + 60) {
                ++pink;
                break;
            }
        }
    EXPECT_GE(pink, 28);
    EXPECT_TRUE(same(rubbed.at(300, 515), iced.at(300, 515)));
    // Nothing else changed but where the bag went and where the berries came in.
    EXPECT_EQ(changedOutside(rubbed, iced, {{150, 440, 610, 1000}, {420, 700, 700, 900}, kChefEyes}), 0);

    // Bitten: the kitchen shows through where the taps went; the case's far corner is
    // untouched, and so is everything away from the cupcake and its pulsing hint.
    Shot whole = load(game, "12-before.png"), bitten = load(game, "12-bitten.png");
    ASSERT_TRUE(whole.t && bitten.t);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(same(whole.at(kBites[k][0], kBites[k][1]), bitten.at(kBites[k][0], kBites[k][1])));
    }
    EXPECT_TRUE(same(whole.at(430, 400), bitten.at(430, 400)));
    EXPECT_EQ(changedOutside(whole, bitten, {{240, 340, 480, 700}, {430, 370, 630, 590}, kChefEyes}), 0);

    // Painted: the garland shows on the painted ring, not in the middle or where it was wiped.
    Shot plain = load(game, "13-before.png"), painted = load(game, "13-painted.png");
    ASSERT_TRUE(plain.t && painted.t);
    int shown = 0;
    for (int k = 0; k < 24; ++k) {
        const float a = 6.2831853f * k / 24.f;
        const int x = static_cast<int>(360 + 200 * std::cos(a)), y = static_cast<int>(700 + 200 * std::sin(a));
        shown += !same(plain.at(x, y), painted.at(x, y));
    }
    EXPECT_GE(shown, 18);  // the garland's gaps show the plate either way
    EXPECT_TRUE(same(plain.at(360, 700), painted.at(360, 700)));
    EXPECT_TRUE(same(plain.at(360, 900), painted.at(360, 900)));
    EXPECT_EQ(changedOutside(plain, painted, {{120, 460, 600, 940}, kChefEyes}), 0);
}

}  // namespace
