// The kitchen "MorvelActivities" played through the real binary: reached from the main
// menu's gallery button through the overlay switch, then its stations played by dragging
// the tools onto their real drop areas, rolling and cutting as a player would, each
// hand-over seen as the next station comes on stage, a failed drop sending the tool home,
// and the card the chain ends on taking the player back to the menu. Screenshots of the
// rubbed, iced, bitten and painted steps show the change where the finger went and nowhere
// else.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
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

// Stations 1 to 7, from the egg to the oven's door opening.
std::string throughTheOven() {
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

std::string at(float x, float y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Screen points (pixels from the bottom left) of the kitchen's world: 100 a unit, the
// origin at the screen's centre.
float sx(float worldX) { return 360 + 100 * worldX; }
float sy(float worldY) { return 640 + 100 * worldY; }

// Station 10: the cream rubbed over the top in rows, the bag worked once round the edge,
// the three strawberry halves dropped on the cake.
std::string creamAndIcing() {
    std::string s = "expect log \"CreamStation comes on stage\"\nwait 1\nscreenshot 10-before.png\n";
    s += "press " + at(200, 480);
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i <= 30; ++i) {
            const float x = row % 2 ? 520 - 320 * i / 30.f : 200 + 320 * i / 30.f;
            s += "move " + at(x, 480 + 20 * row);
        }
    s += "release " + at(200, 540) + "expect log \"Masking Complted\"\nwait 1\nscreenshot 10-rubbed.png\n";
    // The bag's nozzle is 0.8 below the finger that holds it; round the top's edge, an
    // ellipse 3.2 x 0.8 about (0, -1.29).
    s += "press " + at(sx(0), sy(1.2f));
    for (int i = 0; i <= 100; ++i) {
        const float a = -1.5707963f + 6.2831853f * i / 100.f;
        s += "move " + at(sx(1.6f * std::cos(a)), sy(-1.29f + 0.4f * std::sin(a) + 0.8f));
    }
    s += "release " + at(sx(0), sy(-1.69f + 0.8f)) + "expect log \"Berries comes on stage\"\nwait 1\n" +
         "screenshot 10-iced.png\n";
    const float from[3] = {1.45f, 2.0f, 2.55f}, to[3] = {-0.8f, 0, 0.8f};
    for (int k = 0; k < 3; ++k) {
        s += "press " + at(sx(from[k]), sy(1.72f));
        for (int i = 1; i <= 20; ++i)
            s += "move " + at(sx(from[k] + (to[k] - from[k]) * i / 20.f), sy(1.72f + (-1.2f - 1.72f) * i / 20.f));
        s += "release " + at(sx(to[k]), sy(-1.2f)) + "frames 2\n";
    }
    return s + "expect log \"TasteStation comes on stage\"\n";
}

// Station 12: bites where the player taps, the last one handing over.
// On the cupcake's picture: its cream, then its case.
const float kBites[7][2] = {{340, 530}, {380, 530}, {300, 470}, {360, 470}, {420, 470}, {330, 420}, {400, 420}};
std::string taste() {
    std::string s = "wait 1\nscreenshot 12-before.png\n";
    for (int k = 0; k < 7; ++k) {
        s += "press " + at(kBites[k][0], kBites[k][1]) + "release " + at(kBites[k][0], kBites[k][1]);
        if (k == 5) s += "screenshot 12-bitten.png\n";
    }
    return s + "expect log \"Masking Complted\"\nexpect log \"PlateStation comes on stage\"\n";
}

// Station 13: the garland painted once round, one spot wiped with the secondary button.
std::string plate() {
    std::string s = "wait 1.5\nscreenshot 13-before.png\npress " + at(560, 700);
    for (int i = 0; i <= 120; ++i) {
        const float a = 6.2831853f * i / 120.f;
        s += "move " + at(360 + 200 * std::cos(a), 700 + 200 * std::sin(a));
    }
    s += "release " + at(560, 700) + "secondary " + at(360, 900) + "frames 1\nscreenshot 13-painted.png\n";
    return s + "tap KitchenCanvas/Done\nwait 1\n";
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

TEST(Kitchen, StationsHandOverOneAfterAnother) {
    e2e::Game game;
    std::string s = throughTheOven() + creamAndIcing() + taste() + plate();
    s += "expect log \"ContinueCanvas/Card comes on stage\"\n"
         "screenshot kitchen-end.png\n"
         "tap ContinueCanvas/Card/Menu\n"
         "wait 3\n"
         "expect scene MainMenu\n";
    auto r = game.script(s, {"--scene", "MorvelActivities"});
    ASSERT_EQ(r.status, 0) << r.report();

    // The screenshots are PNGs bottom row first, as the script's points.
    Shot before = load(game, "10-before.png"), rubbed = load(game, "10-rubbed.png"), iced = load(game, "10-iced.png");
    ASSERT_TRUE(before.t && rubbed.t && iced.t);
    // Rubbed: the crust turned to cream where the finger went; nothing changed away from
    // the cake, the swipe hint's path over it and the bag that came in.
    engine::Pixel32 creamy = rubbed.at(360, 500);
    EXPECT_FALSE(same(before.at(360, 500), creamy));
    EXPECT_GT(creamy.r, 230);
    EXPECT_GT(creamy.b, 190);
    EXPECT_EQ(changedOutside(before, rubbed, {{140, 360, 600, 620}, {270, 620, 450, 980}}), 0);
    // Iced: pink at the left end of the edge, still cream in the middle (beside the bag).
    engine::Pixel32 edge = iced.at(static_cast<int>(sx(-1.6f)), static_cast<int>(sy(-1.29f)));
    EXPECT_GT(edge.r, edge.g + 60);
    EXPECT_TRUE(same(rubbed.at(300, 515), iced.at(300, 515)));
    // Nothing else changed but where the bag went and where the berries came in.
    EXPECT_EQ(changedOutside(rubbed, iced, {{150, 440, 610, 1000}, {420, 700, 700, 900}}), 0);

    // Bitten: the kitchen shows through where the taps went; the case's far corner is
    // untouched, and so is everything away from the cupcake and its pulsing hint.
    Shot whole = load(game, "12-before.png"), bitten = load(game, "12-bitten.png");
    ASSERT_TRUE(whole.t && bitten.t);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(same(whole.at(kBites[k][0], kBites[k][1]), bitten.at(kBites[k][0], kBites[k][1])));
    }
    EXPECT_TRUE(same(whole.at(430, 400), bitten.at(430, 400)));
    EXPECT_EQ(changedOutside(whole, bitten, {{240, 340, 480, 700}, {430, 370, 630, 590}}), 0);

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
    EXPECT_EQ(changedOutside(plain, painted, {{120, 460, 600, 940}}), 0);
}

}  // namespace
