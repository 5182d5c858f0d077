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

namespace {

const std::string kBowl = "Bowl/BowlArea";

// Press on the mixing spoon in the bowl and stir in flat circles for FRAMES frames.
std::string stir(int frames) {
    const float cx = 360, cy = 540;  // the spoon's head in the bowl, on screen
    std::string s = "press 360 540\n";
    for (int i = 0; i < frames; ++i) {
        const float a = static_cast<float>(i) * 0.25f;
        s += "move " + std::to_string(cx + 90 * std::cos(a)) + " " + std::to_string(cy + 25 * std::sin(a)) + "\n";
    }
    return s + "release 360 540\n";
}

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

// Stations 1 to 7 as a player plays them, from the kitchen's first frame.
std::string stationsOneToSeven() {
    std::string s =
        "wait 1\n"
        // Station 1: a drop beside the bowl sends the egg home; from there it goes in.
        "drag Egg Chef 20\n"
        "wait 0.6\n"
        "expect active Egg/Whole true\n"
        "drag Egg " + kBowl + " 20\n"
        "wait 1.3\n"   // the 1 s flight, then the crack frames every 0.2 s: whole, cracked, split
        "expect active Egg/Whole false\n"
        "expect active Egg/Cracked true\n"
        "wait 0.2\n"
        "expect active Egg/Split true\n"
        "wait 0.2\n"
        "expect active Egg/Split false\n"
        "wait 1\n"
        "expect log \"FlourStation comes on stage\"\n"
        "wait 0.7\n";
    // Station 2: three scoops (3 s each, refilled 0.5 s later), then the sugar comes.
    for (int k = 0; k < 3; ++k) s += "drag FlourStation/Spoon " + kBowl + " 20\nwait 3.8\n";
    s += "expect log \"Sugar comes on stage\"\n";
    // Station 3: the four containers, each in its own pour style.
    const char* next[] = {"Milk", "Butter", "Cocoa", "MixSpoon"};
    const char* containers[] = {"Sugar", "Milk", "Butter", "Cocoa"};
    for (int k = 0; k < 4; ++k) {
        s += std::string("wait 0.8\ndrag ") + containers[k] + " " + kBowl + " 20\nwait 4\n";
        if (k < 3) s += std::string("expect log \"") + next[k] + " comes on stage\"\n";
    }
    // Station 4: the batter mixes only while the spoon stirs inside the bowl; its end hands
    // over to the tins.
    s += "wait 1\n" + stir(420) + "wait 1.5\n";
    s += "expect log \"TinStation comes on stage\"\n"
         "expect log \"Jug comes on stage\"\n";
    // Station 5: the jug pours into the three tins in turn, then the fondant comes.
    for (int k = 1; k <= 3; ++k) s += "drag Jug TinStation/Tin" + std::to_string(k) + " 20\nwait 3.8\n";
    s += "wait 0.5\nexpect log \"FondantStation comes on stage\"\n";
    // Station 6: the pin rolls the fondant while the finger moves (its release on the sheet
    // is "In Area"), then the knife cuts the round while its point is over it.
    s += "press 360 730\n";
    for (int i = 0; i < 30; ++i) s += "move 360 " + std::to_string(730 - 7 * i) + "\n";
    for (int i = 0; i < 200; ++i) s += "move " + std::to_string(360 + 120 * std::sin(i * 0.15)) + " 520\n";
    s += "release 360 520\nwait 0.5\nexpect log \"In Area\"\n";
    s += "press 600 790\n";
    for (int i = 0; i < 30; ++i)
        s += "move " + std::to_string(600 - 240 * i / 29.f) + " " + std::to_string(790 - 230 * i / 29.f) + "\n";
    for (int i = 0; i < 100; ++i) s += "move " + std::to_string(360 + 40 * std::sin(i * 0.2)) + " 560\n";
    s += "release 360 560\nwait 1.5\n";
    // Station 7: the oven is tapped open, the tray set on the rack, the dial turned
    // clockwise to its mark; the bar fills in 5 s and the door opens.
    s += "expect log \"OvenStation comes on stage\"\n"
         "press 300 600\nrelease 300 600\nwait 0.8\n"
         "drag OvenStation/Tray OvenStation/Oven/RackArea 25\nwait 1.2\n"
         "expect log InArea\n";
    const float dialX = 554, dialY = 644;  // the dial's centre on screen
    s += "press " + std::to_string(dialX) + " " + std::to_string(dialY + 50) + "\n";
    for (int i = 1; i < 60; ++i) {
        const float a = 3.14159265f / 2 - static_cast<float>(i) * 3.14159265f / 55;
        s += "move " + std::to_string(dialX + 50 * std::cos(a)) + " " + std::to_string(dialY + 50 * std::sin(a)) + "\n";
    }
    s += "release " + std::to_string(dialX) + " " + std::to_string(dialY - 50) + "\n"
         "expect log Complete\n"
         "wait 6\n"
         "expect log Completed\n";
    return s;
}

// Station 11 (the toppings: both panels, seven toppings, the bar sliding away) and station 14
// up to the tap on the camera button, with a screenshot of the screen the photo is taken of.
std::string toppingsAndPhoto(const std::string& screenshot) {
    std::string s =
        "expect log \"ToppingStation comes on stage\"\n"
        "wait 1.2\n"
        "expect log SetIn\n"
        "tap ToppingCanvas/Bar/Fruit\nwait 0.6\n";
    for (const char* t : {"Strawberry", "Cherry", "Flower"}) s += std::string("tap ToppingCanvas/Bar/FruitPanel/") + t + "\nwait 0.3\n";
    s += "tap ToppingCanvas/Bar/Sweets\nwait 0.6\n";
    for (const char* t : {"Candle", "Chocolate", "Sprinkles"})
        s += std::string("tap ToppingCanvas/Bar/SweetsPanel/") + t + "\nwait 0.3\n";
    s += "expect log \"Topping order 25\"\n"
         "tap ToppingCanvas/Bar/SweetsPanel/Candle\n"
         "expect log \"Topping order 26\"\n"
         "wait 1.5\n"  // the bar slides away, hands over, the camera button slides in
         "screenshot " + screenshot + "\n"
         "tap PhotoStation/CameraButton\n"
         "frames 10\n"  // the button's scale down and back up, in real time, then its message
         "expect active KitchenCanvas false\n"
         "expect active ToppingCanvas false\n"
         "wait 1\n"
         "expect scene MainMenu\n";
    return s;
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
