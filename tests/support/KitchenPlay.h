#pragma once
// The kitchen "MorvelActivities" played as a player plays it, as automation script text: the
// end-to-end runs and the whole-kitchen benchmark play the same game. Screen points are for
// the default 720 x 1280 screen.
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

// Stations 1 to 7 as a player plays them, from the kitchen's first frame.
inline std::string stationsOneToSeven() {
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
// up to the tap on the camera button and the main menu, with a screenshot (unless SCREENSHOT is
// empty) of the screen the photo is taken of.
inline std::string toppingsAndPhoto(const std::string& screenshot) {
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
         + (screenshot.empty() ? "" : "screenshot " + screenshot + "\n") +
         "tap PhotoStation/CameraButton\n"
         "frames 10\n"  // the button's scale down and back up, in real time, then its message
         "expect active KitchenCanvas false\n"
         "expect active ToppingCanvas false\n"
         "wait 1\n"
         "expect scene MainMenu\n";
    return s;
}

}  // namespace kitchenplay
