#pragma once
// The kitchen "MorvelActivities" played as a player would, one automation script per
// station (1 to 9), each from the station's start to its hand-over, with the checks that
// show the hand-over. Played by the end-to-end test on the real binary and by the kitchen
// benchmark's scripted run. Screen points are the game's 720 x 1280 (y up).
#include <cmath>
#include <string>
#include <vector>

namespace kitchen_script {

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

inline std::vector<std::string> stations() {
    std::vector<std::string> stations(9);
    std::string* s = stations.data();
    *s =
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
    s = &stations[1];
    // Station 2: three scoops (3 s each, refilled 0.5 s later), then the sugar comes.
    for (int k = 0; k < 3; ++k) *s += "drag FlourStation/Spoon " + kBowl + " 20\nwait 3.8\n";
    *s += "expect log \"Sugar comes on stage\"\n";
    s = &stations[2];
    // Station 3: the four containers, each in its own pour style.
    const char* next[] = {"Milk", "Butter", "Cocoa", "MixSpoon"};
    const char* containers[] = {"Sugar", "Milk", "Butter", "Cocoa"};
    for (int k = 0; k < 4; ++k) {
        *s += std::string("wait 0.8\ndrag ") + containers[k] + " " + kBowl + " 20\nwait 4\n";
        if (k < 3) *s += std::string("expect log \"") + next[k] + " comes on stage\"\n";
    }
    s = &stations[3];
    // Station 4: the batter mixes only while the spoon stirs inside the bowl; its end hands
    // over to the tins.
    *s += "wait 1\n" + stir(420) + "wait 1.5\n";
    *s += "expect log \"TinStation comes on stage\"\n"
         "expect log \"Jug comes on stage\"\n";
    s = &stations[4];
    // Station 5: the jug pours into the three tins in turn, then the fondant comes.
    for (int k = 1; k <= 3; ++k) *s += "drag Jug TinStation/Tin" + std::to_string(k) + " 20\nwait 3.8\n";
    *s += "wait 0.5\nexpect log \"FondantStation comes on stage\"\n";
    s = &stations[5];
    // Station 6: the pin rolls the fondant while the finger moves (its release on the sheet
    // is "In Area"), then the knife cuts the round while its point is over it.
    *s += "press 360 730\n";
    for (int i = 0; i < 30; ++i) *s += "move 360 " + std::to_string(730 - 7 * i) + "\n";
    for (int i = 0; i < 200; ++i) *s += "move " + std::to_string(360 + 120 * std::sin(i * 0.15)) + " 520\n";
    *s += "release 360 520\nwait 0.5\nexpect log \"In Area\"\n";
    *s += "press 645 510\n";  // the knife resting on the counter's right end
    for (int i = 0; i < 30; ++i)
        *s += "move " + std::to_string(645 - 285 * i / 29.f) + " " + std::to_string(510 + 50 * i / 29.f) + "\n";
    for (int i = 0; i < 100; ++i) *s += "move " + std::to_string(360 + 40 * std::sin(i * 0.2)) + " 560\n";
    *s += "release 360 560\nwait 1.5\n";
    s = &stations[6];
    // Station 7: the oven is tapped open, the tray set on the rack, the dial turned
    // clockwise to its mark; the bar fills in 5 s and the door opens.
    *s += "expect log \"OvenStation comes on stage\"\n"
         "press 300 600\nrelease 300 600\nwait 0.8\n"
         "drag OvenStation/Tray OvenStation/Oven/RackArea 25\nwait 1.2\n"
         "expect log InArea\n";
    const float dialX = 554, dialY = 644;  // the dial's centre on screen
    *s += "press " + std::to_string(dialX) + " " + std::to_string(dialY + 50) + "\n";
    for (int i = 1; i < 60; ++i) {
        const float a = 3.14159265f / 2 - static_cast<float>(i) * 3.14159265f / 55;
        *s += "move " + std::to_string(dialX + 50 * std::cos(a)) + " " + std::to_string(dialY + 50 * std::sin(a)) + "\n";
    }
    *s += "release " + std::to_string(dialX) + " " + std::to_string(dialY - 50) + "\n"
         "expect log Complete\n"
         "wait 6\n"
         "expect log Completed\n";
    s = &stations[7];
    // Station 8: the baked tin out onto the rack on the sill (a drop beside it sends the tin
    // back into the oven), then, the oven gone and the cake stand come, onto the stand.
    *s += "expect log \"BakedTin comes on stage\"\n"
         "wait 0.8\n"
         "expect log \"CoolingStation comes on stage\"\n"
         "wait 0.7\n"
         "drag BakedTin Chef 20\nwait 0.7\n"
         "expect log BakedTin\n"
         "drag BakedTin CoolingStation/RackArea 20\nwait 0.7\n"
         "expect log InArea\n"
         "expect log \"StandStation comes on stage\"\n"
         "wait 1.3\n"  // the oven leaves, then the stand comes
         "drag BakedTin StandStation/StandArea 20\nwait 0.7\n"
         "expect log \"ChocolateStation comes on stage\"\n"
         "wait 1.4\n";  // the stand and the rack leave, then the chocolate comes
    s = &stations[8];
    // Station 9: the burner slid under the pot lights its flame and brings the spoon; three
    // seconds of stirring in the pot melt the chocolate and bring the spatula, which spreads
    // it over the four quarters of the cake.
    *s += "drag ChocolateStation/Fire_Burner ChocolateStation/BurnerArea 20\nwait 0.2\n"
         "expect log \"ChocolateStation/Spoon1Parent comes on stage\"\n"
         "wait 0.8\n"
         "expect active ChocolateStation/Pan/Chocolate1 true\n";
    const float spoonX = 290, spoonY = 878;  // the spoon in the pot, on screen
    *s += "press " + std::to_string(spoonX) + " " + std::to_string(spoonY) + "\n";
    for (int i = 1; i <= 200; ++i) {
        const float a = static_cast<float>(i) * 0.3f;
        *s += "move " + std::to_string(spoonX - 10 + 30 * std::cos(a)) + " " + std::to_string(spoonY + 12 * std::sin(a)) + "\n";
    }
    *s += "release " + std::to_string(spoonX) + " " + std::to_string(spoonY) + "\n"
         "expect active ChocolateStation/Pan/Chocolate3 true\n"
         "expect active ChocolateStation/Pan/Chocolate1 false\n"
         "expect log \"ChocolateStation/Spatula comes on stage\"\n"
         "wait 0.8\n";
    // The spatula's centre over each quarter's area (screen points), in turn.
    const float path[][2] = {{675, 492}, {450, 550}, {570, 550}, {570, 486}, {450, 486}};
    *s += "press 675 492\n";  // the spatula resting on the counter's right end
    for (int k = 1; k < 5; ++k)
        for (int i = 1; i <= 12; ++i) {
            const float t = static_cast<float>(i) / 12;
            *s += "move " + std::to_string(path[k - 1][0] + (path[k][0] - path[k - 1][0]) * t) + " " +
                 std::to_string(path[k - 1][1] + (path[k][1] - path[k - 1][1]) * t) + "\n";
        }
    *s += "release 450 486\n"
         "expect log \"Did Hit Cake\"\n"
         "expect active ChocolateStation/Areas/SideLeft false\n"
         "expect log Complted\n";
    return stations;
}

}  // namespace kitchen_script
