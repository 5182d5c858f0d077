#pragma once
// The kitchen "MorvelActivities" played as a player plays it, as automation script text: the
// end-to-end runs and the whole-kitchen benchmark play the same game. Screen points are for
// the default 720 x 1280 screen, 100 pixels a world unit with the origin at its centre.
#include <cmath>
#include <string>

#include "tests/e2e/KitchenScript.h"

namespace kitchenplay {

// Stations 1 to 9, each to its hand-over.
inline std::string throughTheChocolate() {
    std::string s;
    for (const std::string& station : kitchen_script::stations()) s += station;
    return s;
}

inline std::string at(float x, float y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Screen points (pixels from the bottom left) of the kitchen's world: 100 a unit, the
// origin at the screen's centre.
inline float sx(float worldX) { return 360 + 100 * worldX; }
inline float sy(float worldY) { return 640 + 100 * worldY; }

// Station 10: the cream rubbed over the top in rows, the bag worked once round the edge,
// the three strawberry halves dropped on the cake.
inline std::string creamAndIcing() {
    // The chocolate leaves (0.6 s), then the cream comes (0.6 s).
    std::string s = "expect log \"CreamStation comes on stage\"\nwait 1.4\nscreenshot 10-before.png\n";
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
    return s + "expect log \"ToppingStation comes on stage\"\n";
}

// Station 12: bites where the player taps, the last one handing over.
// On the cupcake's picture: its cream, then its case.
inline const float kBites[7][2] = {{340, 530}, {380, 530}, {300, 470}, {360, 470}, {420, 470}, {330, 420}, {400, 420}};
inline std::string taste() {
    std::string s = "wait 1.4\nscreenshot 12-before.png\n";  // the cake leaves, then the cupcake comes
    for (int k = 0; k < 7; ++k) {
        s += "press " + at(kBites[k][0], kBites[k][1]) + "release " + at(kBites[k][0], kBites[k][1]);
        if (k == 5) s += "screenshot 12-bitten.png\n";
    }
    return s + "expect log \"Masking Complted\"\nexpect log \"PlateStation comes on stage\"\n";
}

// Station 13: the garland painted once round, one spot wiped with the secondary button.
inline std::string plate() {
    // The cupcake leaves, the plate comes, then its Done button.
    std::string s = "wait 2\nscreenshot 13-before.png\npress " + at(560, 700);
    for (int i = 0; i <= 120; ++i) {
        const float a = 6.2831853f * i / 120.f;
        s += "move " + at(360 + 200 * std::cos(a), 700 + 200 * std::sin(a));
    }
    s += "release " + at(560, 700) + "secondary " + at(360, 900) + "frames 1\nscreenshot 13-painted.png\n";
    return s + "tap KitchenCanvas/Done\nwait 1\n";
}

// Station 11: both panels, seven toppings, the bar sliding away and handing over to the taste.
inline std::string toppings() {
    std::string s =
        "wait 1.2\n"
        "expect log SetIn\n"
        "tap ToppingCanvas/Bar/Fruit\nwait 0.6\n";
    for (const char* t : {"Strawberry", "Cherry", "Flower"})
        s += std::string("tap ToppingCanvas/Bar/FruitPanel/") + t + "\nwait 0.3\n";
    s += "tap ToppingCanvas/Bar/Sweets\nwait 0.6\n";
    for (const char* t : {"Candle", "Chocolate", "Sprinkles"})
        s += std::string("tap ToppingCanvas/Bar/SweetsPanel/") + t + "\nwait 0.3\n";
    return s + "expect log \"Topping order 35\"\n"
               "tap ToppingCanvas/Bar/SweetsPanel/Candle\n"
               "expect log \"Topping order 36\"\n"
               "wait 1.2\n"  // the bar slides away and hands over
               "expect log \"TasteStation comes on stage\"\n";
}

// Station 14, after the plate's Done button: the cake back, the camera button in, a
// screenshot (unless SCREENSHOT is empty) of the screen the photo is taken of, the tap, the
// controls hidden and the main menu.
inline std::string photo(const std::string& screenshot) {
    return (screenshot.empty() ? std::string() : "screenshot " + screenshot + "\n") +
           "tap PhotoStation/CameraButton\n"
           "frames 10\n"  // the button's scale down and back up, in real time, then its message
           "expect active KitchenCanvas false\n"
           "expect active ToppingCanvas false\n"
           "wait 1\n"
           "expect scene MainMenu\n";
}

// The whole chain from the kitchen's first frame to the main menu.
inline std::string wholeKitchen(const std::string& screenshot) {
    return throughTheChocolate() + creamAndIcing() + toppings() + taste() + plate() + photo(screenshot);
}

}  // namespace kitchenplay
