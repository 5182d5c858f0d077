#pragma once
// The kitchen "MorvelActivities" played as a player plays it, as automation script text: the
// end-to-end runs and the whole-kitchen benchmark play the same game. Screen points are for
// the default 720 x 1280 screen, 100 pixels a world unit with the origin at its centre.
#include <cmath>
#include <string>

namespace kitchenplay {

inline const std::string kBowl = "Bowl/BowlArea";

// Press on the mixing spoon in the bowl and stir in flat circles for FRAMES frames.
inline std::string stir(int frames) {
    const float cx = 360, cy = 540;  // the spoon's head in the bowl, on screen
    std::string s = "press 360 540\n";
    for (int i = 0; i < frames; ++i) {
        const float a = static_cast<float>(i) * 0.25f;
        s += "move " + std::to_string(cx + 90 * std::cos(a)) + " " + std::to_string(cy + 25 * std::sin(a)) + "\n";
    }
    return s + "release 360 540\n";
}


// Stations 1 to 7, from the egg to the oven's door opening.
inline std::string throughTheOven() {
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

inline std::string at(float x, float y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Screen points (pixels from the bottom left) of the kitchen's world: 100 a unit, the
// origin at the screen's centre.
inline float sx(float worldX) { return 360 + 100 * worldX; }
inline float sy(float worldY) { return 640 + 100 * worldY; }

// Station 10: the cream rubbed over the top in rows, the bag worked once round the edge,
// the three strawberry halves dropped on the cake.
inline std::string creamAndIcing() {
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
    return s + "expect log \"ToppingStation comes on stage\"\n";
}

// Station 12: bites where the player taps, the last one handing over.
// On the cupcake's picture: its cream, then its case.
inline const float kBites[7][2] = {{340, 530}, {380, 530}, {300, 470}, {360, 470}, {420, 470}, {330, 420}, {400, 420}};
inline std::string taste() {
    std::string s = "wait 1\nscreenshot 12-before.png\n";
    for (int k = 0; k < 7; ++k) {
        s += "press " + at(kBites[k][0], kBites[k][1]) + "release " + at(kBites[k][0], kBites[k][1]);
        if (k == 5) s += "screenshot 12-bitten.png\n";
    }
    return s + "expect log \"Masking Complted\"\nexpect log \"PlateStation comes on stage\"\n";
}

// Station 13: the garland painted once round, one spot wiped with the secondary button.
inline std::string plate() {
    std::string s = "wait 1.5\nscreenshot 13-before.png\npress " + at(560, 700);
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
    return throughTheOven() + creamAndIcing() + toppings() + taste() + plate() + photo(screenshot);
}

}  // namespace kitchenplay
