// The fifteen runner levels played through the real binary, started straight into a level
// (--scene CusLevel_N). The runs are computed from the level
// descriptions in scenes/levels.json, speeds included: the ring travels at the level's
// speed from the frame it starts; a "block" floats at the ring's height and needs a big ring,
// a "gate" is a wall with a window that needs a small one, and the cubes hang under the
// ring's centre where only a ring of one size sweeps them. A drag of 26 moving frames takes
// the ring across its whole range (0.07 to 0.3, 0.01 per frame), so one drag between two
// hurdles of different kinds is enough, and no drag at all breaks the ring on the first one.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/Harness.h"

namespace {

struct Hurdle {
    bool block = false;
    double x = 0;
};

struct Level {
    int number = 0;
    int target = 0;
    double finish = 0;
    double speed = 0;
    int cubes = 0;
    int margin = 0;  // the margin run resizes the level's way until this resize, then in the middle
    std::vector<Hurdle> hurdles;
    std::string scene() const { return "CusLevel_" + std::to_string(number); }
};

std::vector<Level> readLevels() {
    std::ifstream in(PELVANO_SOURCE_DIR "/scenes/levels.json");
    auto doc = nlohmann::json::parse(in);
    std::vector<Level> levels;
    for (const auto& entry : doc.at("levels")) {
        Level l;
        l.number = entry.at("level").get<int>();
        l.target = entry.at("target").get<int>();
        l.finish = entry.at("finish").get<double>();
        l.speed = entry.at("speed").get<double>();
        l.margin = entry.at("margin").get<int>();
        for (const auto& run : entry.at("cubes")) l.cubes += run.at(1).get<int>();
        for (const auto& h : entry.at("hurdles"))
            l.hurdles.push_back({h.at(0).get<std::string>() == "block", h.at(1).get<double>()});
        levels.push_back(l);
    }
    return levels;
}

const Level& level(int n) {
    static const std::vector<Level> levels = readLevels();
    return levels.at(static_cast<size_t>(n - 1));
}

// Press, N upward (or downward) moves of 12 px, release: N + 2 frames.
std::string drag(bool up, int moves) {
    int y = up ? 400 : 900;
    std::string s = "press 360 " + std::to_string(y) + "\n";
    for (int i = 0; i < moves; ++i) {
        y += up ? 12 : -12;
        s += "move 360 " + std::to_string(y) + "\n";
    }
    return s + "release 360 " + std::to_string(y) + "\n";
}

constexpr int kDragMoves = 26;
constexpr int kDragFrames = kDragMoves + 2;

int frameAt(const Level& l, double x) { return static_cast<int>(std::lround(x / l.speed * 60)); }

// The runs the level generator proves on every level (scenes/tools/generate_levels.py): the
// hurdles ask for a resize in each free stretch between a hurdle and the next of the other
// kind (from this far after a block or a gate to this far before one); the first resize starts
// at x = 6.5, after the starting cubes. Resizing in the middle of each stretch takes every cube
// and wins; resizing as early or as late as the hurdles allow misses the cubes of one size
// and reaches the finish short of the target. The margin run resizes early (odd levels) or late
// (even levels) until the level's "margin" resize, then in the middle: it misses cubes and
// still wins, within the margin the target leaves.
enum class When { Early, Middle, Late };

double clearAfter(const Hurdle& h) { return h.block ? 1.65 : 0.65; }
double reachBefore(const Hurdle& h) { return h.block ? 1.25 : 0.65; }
constexpr double kFirstDragX = 6.5;

// From the frame the travel starts, with the ring at its starting size: the drags of the run
// (WHEN until resize UNTIL, in the middle from there), then on to the finish and the end
// panel's second.
std::string run(const Level& l, When when, int until = 1 << 30) {
    std::string s;
    int frame = 0;
    int size = 0;  // -1 small, 0 starting size, 1 big
    int resize = 0;
    double freeFrom = kFirstDragX;
    bool first = true;
    for (const Hurdle& h : l.hurdles) {
        const int needed = h.block ? 1 : -1;
        if (size != needed) {
            const double to = h.x - reachBefore(h), length = l.speed * kDragFrames / 60;
            const When w = first ? When::Early : resize < until ? when : When::Middle;
            ++resize;
            const double x = w == When::Early ? freeFrom : w == When::Late ? to - length : (freeFrom + to) / 2 - length / 2;
            const int start = frameAt(l, x);
            EXPECT_GE(start, frame) << l.scene() << ": no room for the drag before the hurdle at " << h.x;
            s += "frames " + std::to_string(std::max(0, start - frame)) + "\n" + drag(needed == 1, kDragMoves);
            frame = std::max(start, frame) + kDragFrames;
            size = needed;
            first = false;
        }
        freeFrom = h.x + clearAfter(h);
    }
    // The panel shows 1 s after the finish.
    return s + "frames " + std::to_string(frameAt(l, l.finish) - frame + 90) + "\n";
}

std::string counterReads(const Level& l, int shown) {
    return "expect text \"LocalCoinsCanvas/Panel/Parent/Container/Text (TMP)\" \"" + std::to_string(shown) +
           "/ Target : " + std::to_string(l.target) + "\"\n";
}

// A win with SHOWN on the panel and the counter.
std::string won(const Level& l, int shown) {
    return "expect active EndCanvas/WinningPanel true\n"
           "expect active EndCanvas/LosingPanel false\n"
           "expect active ProgressCanvas false\n"
           "expect text EndCanvas/WinningPanel/TxtCoins \"Coins : " + std::to_string(shown) + "\"\n" +
           counterReads(l, shown) + "expect log \"You Win\"\n";
}

// Every cube counts: resizing in the middle shows them all.
std::string winningRun(const Level& l) { return run(l, When::Middle) + won(l, l.cubes); }

When marginWay(const Level& l) { return l.number % 2 ? When::Early : When::Late; }

// The margin run: fewer cubes than the level holds, and a win.
std::string marginRun(const Level& l) {
    return run(l, marginWay(l), l.margin) +
           "expect active EndCanvas/WinningPanel true\n"
           "expect active EndCanvas/LosingPanel false\n"
           "expect log \"You Win\"\n";
}

std::vector<std::string> args(const Level& l) { return {"--scene", l.scene()}; }

// The skins a run plays with, so that every ring and every hurdle set is won and lost on
// three levels: ring (n - 1) mod 5 and hurdle set shifted by one more each five levels.
const char* const kRings[] = {"Ring", "ring1", "ring2", "ring3", "ring4"};
const int kPlayerIndex[] = {-1, 1, 2, 3, 4};
const char* const kHurdleSets[] = {"HurdleSet", "triangle", "spring", "hair", "candy"};

struct Skins {
    int ring, hurdles;
};

Skins skinsFor(int n) { return {(n - 1) % 5, ((n - 1) + (n - 1) / 5) % 5}; }

// Tutorial done, and the skins chosen.
void seed(e2e::Game& game, Skins skins) {
    for (auto [key, value] : {std::pair{"setPlayerIndexOnceOnly", 1}, {"playerIndex", kPlayerIndex[skins.ring]},
                              {"FirstPlay", 1}, {"hurdleIndex", skins.hurdles}}) {
        auto seeded = game.storeInt(key, value);
        ASSERT_EQ(seeded.status, 0) << seeded.report();
    }
}

// Exactly the chosen ring and hurdle set are shown once the level has started.
std::string skinsShown(Skins skins) {
    std::string s;
    for (int i = 0; i < 5; ++i) {
        s += std::string("expect active PlayerParent/") + kRings[i] + (i == skins.ring ? " true\n" : " false\n");
        s += std::string("expect active Hurdles/") + kHurdleSets[i] + (i == skins.hurdles ? " true\n" : " false\n");
    }
    return s;
}

class EveryLevel : public ::testing::TestWithParam<int> {};

// The margin run wins: a win raises the unlock keys, and Next leads on to the next level the
// way the level selection does, through the overlay with the alternating interstitial (from
// the last level, straight to the level selection).
TEST_P(EveryLevel, DragsBeforeEachHurdleWin) {
    const Level& l = level(GetParam());
    e2e::Game game;
    const Skins skins = skinsFor(l.number);
    seed(game, skins);
    const std::string next = l.number < 15 ? "CusLevel_" + std::to_string(l.number + 1) : "SelectionLevel";
    auto r = game.script("frames 1\n"
                         "expect active HintCanvas false\n" +
                             skinsShown(skins) + marginRun(l) +
                             "expect pref levelUnlockedIndex " + std::to_string(l.number + 1) + "\n"
                             "expect pref Last_levelUnlockedIndex " + std::to_string(l.number) + "\n"
                             "tap EndCanvas/WinningPanel/Next\n" +
                             (l.number < 15 ? "expect active \"LoadingCanvas(Clone)\" true\n" +
                                                  e2e::kThroughInterstitial + "expect pref switchAd 1\n"
                                            : std::string("wait 0.2\n")) +
                             "expect scene " + next + "\n",
                         args(l));
    EXPECT_EQ(r.status, 0) << r.report();
}

// Lines of the debug log file FILE that read exactly TEXT.
size_t linesReading(const std::string& file, const std::string& text) {
    std::ifstream in(file);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line == text;
    return n;
}

// No drags: the ring at its starting size hits the first hurdle head on, once (one loss, one
// break, whatever parts of the wall meet the ring); Replay starts over through the overlay.
TEST_P(EveryLevel, NoDragsBreaksTheRingOnTheFirstHurdle) {
    const Level& l = level(GetParam());
    e2e::Game game;
    const Skins skins = skinsFor(l.number);
    seed(game, skins);
    const std::string ring = std::string("PlayerParent/") + kRings[skins.ring];
    const std::string log = game.dir().file("game.log");
    std::vector<std::string> extra = args(l);
    extra.insert(extra.end(), {"--log", log});
    auto r = game.script("frames " + std::to_string(frameAt(l, l.hurdles.front().x) + 150) + "\n" +
                             "expect log FrontCol\n"
                             "expect log \"You Lose\"\n"
                             "expect active EndCanvas/LosingPanel true\n"
                             "expect active EndCanvas/WinningPanel false\n"
                             "expect active ProgressCanvas false\n"
                             "expect active " + ring + "/Visible false\n"
                             "expect pref levelUnlockedIndex 0\n"
                             "expect pref Last_levelUnlockedIndex 0\n"
                             "tap EndCanvas/LosingPanel/Replay\n"
                             "expect active \"LoadingCanvas(Clone)\" true\n" + e2e::kThroughInterstitial +
                             "expect scene " + l.scene() + "\n"
                             "expect active EndCanvas/LosingPanel false\n"
                             "expect active " + ring + "/Visible true\n",
                         extra);
    EXPECT_EQ(r.status, 0) << r.report();
    EXPECT_EQ(linesReading(log, "FrontCol"), 1u);
    EXPECT_EQ(linesReading(log, "You Lose"), 1u);
}

// Resizing as early as the hurdles allow (odd levels) or as late (even levels) passes every
// hurdle but misses the cubes of one size: the finish comes short of the target and the level
// is lost there, with no frontal hit.
TEST_P(EveryLevel, ResizingTooEarlyOrTooLateLosesForTooFewCubes) {
    const Level& l = level(GetParam());
    e2e::Game game;
    const Skins skins = skinsFor(l.number);
    seed(game, skins);
    const std::string log = game.dir().file("game.log");
    std::vector<std::string> extra = args(l);
    extra.insert(extra.end(), {"--log", log});
    auto r = game.script("frames 1\n" + run(l, marginWay(l)) +
                             "expect active EndCanvas/LosingPanel true\n"
                             "expect active EndCanvas/WinningPanel false\n"
                             "expect log \"You Lose\"\n"
                             "expect pref levelUnlockedIndex 0\n",
                         extra);
    EXPECT_EQ(r.status, 0) << r.report();
    EXPECT_EQ(linesReading(log, "FrontCol"), 0u);
    EXPECT_EQ(linesReading(log, "You Lose"), 1u);
    EXPECT_EQ(linesReading(log, "You Win"), 0u);
}

INSTANTIATE_TEST_SUITE_P(RunnerLevel, EveryLevel, ::testing::Range(1, 16),
                         [](const ::testing::TestParamInfo<int>& info) { return "CusLevel_" + std::to_string(info.param); });

// A fresh store: the tutorial (grow past 0.22, then shrink to 0.07) starts the travel with
// the default ring and hurdles, the ring growing back to its starting size, so the run takes
// every cube of the level, the first ones too.
TEST(RunnerLevel, TutorialThenWinningRunUnlocksLevelTwo) {
    e2e::Game game;
    const Level& l = level(1);
    std::string script =
        "wait 0.5\n"
        "expect scene CusLevel_1\n"
        "expect active HintCanvas true\n"
        "expect active HintCanvas/UpArrow true\n" +
        counterReads(l, 0) +
        skinsShown({0, 0}) + drag(true, 10) +
        "wait 0.3\n"
        "expect active HintCanvas/UpArrow false\n"
        "expect active HintCanvas/DownArrow true\n" +
        drag(false, 18) +
        "expect active HintCanvas false\n"
        "expect pref FirstPlay 1\n"
        "expect log PlayerAnim\n" +
        winningRun(l) +
        "expect pref levelUnlockedIndex 2\n"
        "expect pref Last_levelUnlockedIndex 1\n";
    auto r = game.script(script, args(l));
    EXPECT_EQ(r.status, 0) << r.report();
}

// Replaying an earlier level wins it again but leaves the unlock keys where they were.
TEST(RunnerLevel, ReplayOfAnEarlierLevelKeepsTheUnlockKeys) {
    e2e::Game game;
    const Level& l = level(2);
    seed(game, {0, 0});
    ASSERT_EQ(game.storeInt("levelUnlockedIndex", 5).status, 0);
    ASSERT_EQ(game.storeInt("Last_levelUnlockedIndex", 4).status, 0);
    auto r = game.script("frames 1\n" + winningRun(l) +
                             "expect pref levelUnlockedIndex 5\n"
                             "expect pref Last_levelUnlockedIndex 4\n",
                         args(l));
    EXPECT_EQ(r.status, 0) << r.report();
}

// The end panels' other buttons, on the shortest level.
TEST(RunnerLevel, EndPanelButtonsLeadWhereTheySay) {
    const Level& l = level(1);
    const std::string lose = "frames " + std::to_string(frameAt(l, l.hurdles.front().x) + 150) + "\n";
    const std::string win = "frames 1\n" + winningRun(l);
    struct Case {
        std::string run, button, scene, after, through = "wait 1.6\n";
    } cases[] = {
        {lose, "EndCanvas/LosingPanel/Levels", "SelectionLevel", ""},
        {lose, "EndCanvas/LosingPanel/Menu", "MainMenu", ""},
        {win, "EndCanvas/WinningPanel/Levels", "SelectionLevel", ""},
        {win, "EndCanvas/WinningPanel/Menu", "MainMenu", ""},
        {win, "EndCanvas/WinningPanel/Replay", "CusLevel_1", "expect active EndCanvas/WinningPanel false\n",
         e2e::kThroughInterstitial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        e2e::Game game;
        seed(game, {0, 0});
        auto r = game.script(c.run + "tap " + c.button + "\n" + c.through + "expect scene " + c.scene + "\n" + c.after,
                             args(l));
        EXPECT_EQ(r.status, 0) << r.report();
    }
}

}  // namespace
