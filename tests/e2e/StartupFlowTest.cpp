// The first minutes of the game as a player meets them, driven through the real binary:
// the start-up overlay, the consent screen, what a stored consent changes on the next
// start, the back key, and what a screenshot shows. The start-up scene pops its logo for
// 0.7 s, then shows the overlay for 2 s, so it switches at 2.7 s.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <set>

#include "tests/e2e/Harness.h"

namespace {

const char* kConsentFlow =
    "wait 3\n"
    "expect scene \"GDPR Consent\"\n"
    "tap LetPlay\n"
    "wait 1.5\n"
    "expect pref GDPR 1\n"
    "wait 3\n"
    "expect scene MainMenu\n";

TEST(StartupFlow, FirstStartShowsTheConsentScreen) {
    e2e::Game game;
    auto r = game.script("wait 3\nexpect scene \"GDPR Consent\"\n");
    EXPECT_EQ(r.status, 0) << r.report();
}

TEST(StartupFlow, LetPlayStoresConsentAndReachesTheMainMenu) {
    e2e::Game game;
    auto r = game.script(kConsentFlow);
    EXPECT_EQ(r.status, 0) << r.report();
}

TEST(StartupFlow, NextStartGoesToTheMainMenuOnlyAfterTheOverlay) {
    std::string startup = e2e::sceneName(0);
    ASSERT_FALSE(startup.empty()) << "cannot read the scene list";
    e2e::Game game;
    auto first = game.script(kConsentFlow);
    ASSERT_EQ(first.status, 0) << first.report();

    auto next = game.script("wait 2.6\nexpect scene \"" + startup + "\"\nwait 0.2\nexpect scene MainMenu\nexpect pref GDPR 1\n");
    EXPECT_EQ(next.status, 0) << next.report();
}

TEST(StartupFlow, AStoredConsentOtherThanOneAsksAgain) {
    e2e::Game game;
    auto seeded = game.storeInt("GDPR", 2);
    ASSERT_EQ(seeded.status, 0) << seeded.report();
    auto r = game.script("wait 3\nexpect scene \"GDPR Consent\"\nexpect pref GDPR 2\n");
    EXPECT_EQ(r.status, 0) << r.report();
}

struct BackCase {
    const char* name;
    int storedConsent;  // -1: a fresh store
    const char* before;
    const char* scene;  // "" for the start-up scene
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackKey : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackKey, QuitsTheGame) {
    const BackCase& c = GetParam();
    e2e::Game game;
    if (c.storedConsent >= 0) {
        auto seeded = game.storeInt("GDPR", c.storedConsent);
        ASSERT_EQ(seeded.status, 0) << seeded.report();
    }
    std::string scene = *c.scene ? c.scene : e2e::sceneName(0);
    auto r = game.script(std::string(c.before) + "\nexpect scene \"" + scene + "\"\nkey back\nexpect quit\n");
    EXPECT_EQ(r.status, 0) << r.report();
}

INSTANTIATE_TEST_SUITE_P(EveryFirstScene, BackKey,
                         ::testing::Values(BackCase{"Startup", -1, "frames 10", ""},
                                           BackCase{"Consent", -1, "wait 3", "GDPR Consent"},
                                           BackCase{"MainMenu", 1, "wait 3", "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.name); });

uint32_t bigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

TEST(StartupFlow, ScreenshotHasTheRequestedSizeAndShowsTheScreen) {
    e2e::Game game;
    auto r = game.script("wait 3\nexpect scene \"GDPR Consent\"\nscreenshot consent.png\n", {"--size", "360x640"});
    ASSERT_EQ(r.status, 0) << r.report();

    // Relative to the folder pelvano was started in.
    std::string file = game.dir().file("consent.png");
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file << " was not written";
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_EQ(in.gcount(), 24);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_TRUE(std::equal(signature, signature + 8, header)) << "not a PNG";
    ASSERT_EQ(std::string(reinterpret_cast<char*>(header) + 12, 4), "IHDR");
    EXPECT_EQ(bigEndian(header + 16), 360u);
    EXPECT_EQ(bigEndian(header + 20), 640u);

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr) << SDL_GetError();
    EXPECT_EQ(rgba->w, 360);
    EXPECT_EQ(rgba->h, 640);
    std::set<uint32_t> colours;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch);
        colours.insert(row, row + rgba->w);
    }
    SDL_FreeSurface(rgba);
    // A blank or one-colour frame is a failed drawing; the consent screen has a background,
    // a button and text.
    EXPECT_GE(colours.size(), 4u);
}

// A scene started directly gets the start-up scene's persistent objects first, the sound
// manager and the ads handler, so its music and sounds play; but not its splash and its
// switch, so the scene stays.
TEST(StartupFlow, ASceneStartedDirectlyHasTheSoundManagerAndTheAdsButNoSplash) {
    for (const char* scene : {"CusLevel_8", "MainMenu", "MorvelActivities"}) {
        e2e::Game game;
        auto r = game.script(std::string("wait 3\nexpect scene ") + scene +
                                 "\nexpect active SoundManager true\nexpect active AdsHandler true\n"
                                 "expect log \"Ads Initialize calling \"\n",
                             {"--scene", scene});
        EXPECT_EQ(r.status, 0) << scene << ": " << r.report();
        EXPECT_EQ(r.log.find("no sound manager"), std::string::npos) << scene << ":\n" << r.log;
    }
}

}  // namespace
