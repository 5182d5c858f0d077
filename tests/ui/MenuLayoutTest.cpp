// The game's own menus, panels and cards laid out on phone screens from small to tall and
// in landscape: what stands side by side never overlaps, what sits on a card stays on it,
// and everything a player taps stays on the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/SceneData.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/RealGame.h"

using namespace engine;

namespace {

// A screen size in pixels, filled by position as width, then height.
struct Screen {
    int w, h;
};
// Five portrait and three landscape sizes. MenuLayoutTest and the consent card test both loop over
// this list, so a size added here is checked by both.
const Screen kScreens[] = {{360, 640}, {720, 1280}, {1080, 2400}, {1440, 3200}, {768, 1024},
                           {1280, 720}, {1024, 768}, {2400, 1080}};

// One row of the layout table, filled by position in cases(), so the order of the fields matters.
// The panels, elements and card are object paths looked up with realgame::at in the scene named
// here.
struct LayoutCase {
    const char* name;
    const char* scene;
    // A nested panel needs its parent listed too: the reset confirmation opens SettingsPanel and
    // then Confirm, since an element under a closed parent fails the active check.
    std::vector<std::string> open;   // panels shown for the case, in order
    std::vector<std::string> apart;  // no two of these overlap; each lies on the screen
    // Empty means the elements are held only to the screen. When set, the card itself must also
    // lie on the screen.
    std::string card;                // when set, every one of `apart` lies within this one
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes, so it has to stay in the same namespace as LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// These prefixes end in a slash because under() joins its two parts with nothing between them.
const char* const kItems = "SkinsCanvas/RingsPanel/Items/";
const char* const kRows = "SettingsCanvas/SettingsPanel/Rows/";

// Gives 4 + 15 = 19 paths, so the overlap check compares 19 * 18 / 2 = 171 pairs on each screen.
std::vector<std::string> levelSelection() {
    std::vector<std::string> out = {"Canvas/Back", "Canvas/Header", "Canvas/Endless", "Canvas/Help"};
    for (int n = 1; n <= 15; ++n) out.push_back("Canvas/Levels/Level" + std::to_string(n));
    return out;
}

// The names become test names once punctuation and spaces turn into underscores, so two cases must
// still differ after that. An element belongs in `apart` only if it should touch none of the
// others there; a parent and its own child would overlap, which is why a card's contents get a
// case apart from the card.
std::vector<LayoutCase> cases() {
    auto under = [](const std::string& base, const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const std::string& n : names) out.push_back(base + n);
        return out;
    };
    return {
        {"main menu", "MainMenu", {},
         {"Canvas/Title", "Canvas/BtnPlay", "Canvas/BtnRings", "Canvas/BtnHurdles", "Canvas/BtnSettings",
          "Canvas/ButtonManager/Panel/RateUs", "Canvas/ButtonManager/Panel/Gallery",
          "Canvas/ButtonManager/Panel/Privacy", "CoinsCanvas/Panel/Parent"},
         ""},
        {"ring skins", "MainMenu", {"SkinsCanvas/RingsPanel"},
         under(kItems, {"Ring1", "Ring2", "Ring3", "Ring4Lock"}), "SkinsCanvas/RingsPanel/Card"},
        {"hurdle skins", "MainMenu", {"SkinsCanvas/HurdlesPanel"},
         under("SkinsCanvas/HurdlesPanel/Items/", {"Hair", "Spring", "Triangle", "Candy"}),
         "SkinsCanvas/HurdlesPanel/Card"},
        {"a skin's slot", "MainMenu", {"SkinsCanvas/RingsPanel"},
         under(kItems, {"Ring1/Picture", "Ring1/Name", "Ring1/PriceTag"}), "SkinsCanvas/RingsPanel/Items/Ring1"},
        {"not enough coins", "MainMenu", {"LockCanvas/NotEnoughCoins"},
         under("LockCanvas/NotEnoughCoins/", {"Coin", "Title", "Body", "Close"}), "LockCanvas/NotEnoughCoins/Card"},
        {"settings", "MainMenu", {"SettingsCanvas/SettingsPanel"},
         under(kRows, {"Music", "Effects", "Vibration", "Privacy", "Terms", "Consent", "Reset"}),
         "SettingsCanvas/SettingsPanel/Card"},
        {"a settings switch", "MainMenu", {"SettingsCanvas/SettingsPanel"},
         under(kRows, {"Music/Caption", "Music/Switch"}), "SettingsCanvas/SettingsPanel/Card"},
        {"reset confirmation", "MainMenu", {"SettingsCanvas/SettingsPanel", "SettingsCanvas/SettingsPanel/Confirm"},
         under("SettingsCanvas/SettingsPanel/Confirm/", {"Title", "Body", "Keep", "Reset"}),
         "SettingsCanvas/SettingsPanel/Confirm/Card"},
        {"consent screen", "GDPR Consent", {}, {"Canvas/Card", "Canvas/LetPlay", "Canvas/NoThanks"}, ""},
        {"consent card", "GDPR Consent", {},
         {"Canvas/Card/Title", "Canvas/Card/Logo", "Canvas/Card/Message", "Canvas/Card/PrivacyPolicy",
          "Canvas/Card/Terms"},
         "Canvas/Card"},
        {"level selection", "SelectionLevel", {}, levelSelection(), ""},
        {"how to play", "SelectionLevel", {"PanelCanvas/HowToPlay"},
         under("PanelCanvas/HowToPlay/", {"Picture", "Up", "Down", "Goal", "GotIt"}), "PanelCanvas/HowToPlay/Card"},
    };
}

// True only when the rectangles share more than half a pixel on both axes. With a spanning x 0 to
// 100, b starting at 99.6 is no overlap (100.1 < 100 fails), while b starting at 99 is one if they
// also meet in y.
bool overlap(const Rect& a, const Rect& b) {
    const float eps = 0.5f;  // a shared edge is not an overlap
    return a.x + eps < b.x + b.width && b.x + eps < a.x + a.width && a.y + eps < b.y + b.height &&
           b.y + eps < a.y + a.height;
}

// Allows half a pixel of rounding on each side: on a screen 360 wide a left edge at -0.4 passes
// and one at -0.6 fails, as does a right edge at 360.6.
bool within(const Rect& in, const Rect& out) {
    const float eps = 0.5f;
    return in.x + eps >= out.x && in.y + eps >= out.y && in.x + in.width <= out.x + out.width + eps &&
           in.y + in.height <= out.y + out.height + eps;
}

// Formats a rectangle for failure messages as (x, y, width x height), with x and y its lower left
// corner.
std::string show(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return s.str();
}

class MenuLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    // Only the game's data is loaded here. The scene is entered in the test body, once for each
    // screen size.
    void SetUp() override {
        Log::clear();
        realgame::load(e, data);
    }

    Engine e;
    GameData data;
};

TEST_P(MenuLayoutTest, NothingOverlapsAndEverythingStaysOnScreen) {
    const LayoutCase& c = GetParam();
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // The size is set before the scene is entered, so the scene starts at that size rather
        // than being resized in play.
        e.setScreenSize(s.w, s.h);
        ASSERT_TRUE(e.loadSceneNow(c.scene));
        for (const std::string& panel : c.open) {
            GameObject* p = realgame::at(e, panel);
            ASSERT_NE(p, nullptr) << panel;
            p->setActive(true);
        }
        const Rect screen{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
        std::vector<std::pair<std::string, Rect>> rects;
        for (const std::string& path : c.apart) {
            GameObject* o = realgame::at(e, path);
            ASSERT_NE(o, nullptr) << path;
            // A hidden element fails the case instead of being measured, which catches a path
            // whose panel was left out of `open`.
            ASSERT_TRUE(o->activeInHierarchy()) << path;
            auto* rt = o->getComponent<RectTransform>();
            ASSERT_NE(rt, nullptr) << path;
            rects.emplace_back(path, rt->screenRect());
        }
        // Starts as the whole screen and is replaced when the case names a card; the checks
        // against it run only then.
        Rect card = screen;
        if (!c.card.empty()) {
            GameObject* o = realgame::at(e, c.card);
            ASSERT_NE(o, nullptr) << c.card;
            card = o->getComponent<RectTransform>()->screenRect();
            EXPECT_TRUE(within(card, screen)) << c.card << " " << show(card) << " leaves the screen";
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            const auto& [name, r] = rects[i];
            // These are EXPECTs, so one run reports the other misplaced elements of this screen
            // too instead of stopping at the first.
            EXPECT_TRUE(within(r, screen)) << name << " " << show(r) << " leaves the screen";
            if (!c.card.empty()) {
                EXPECT_TRUE(within(r, card)) << name << " " << show(r) << " leaves " << c.card << " " << show(card);
            }
            // Starting after i compares each pair once and never an element with itself: four
            // elements give six comparisons.
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(overlap(r, rects[j].second))
                    << name << " " << show(r) << " overlaps " << rects[j].first << " " << show(rects[j].second);
        }
    }
}

// The rectangle of the object at PATH. A missing object is a test failure but yields an empty
// rectangle, so the caller goes on; ASSERT_NE cannot be used in a function that returns a value.
Rect rectOf(Engine& e, const std::string& path) {
    GameObject* o = realgame::at(e, path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->getComponent<RectTransform>()->screenRect() : Rect{};
}

// In landscape the main menu has a layout of its own: the title on the left, the buttons on
// the right, and the play button a good part of the screen's height, not the portrait layout
// shrunk into the middle; turned back to portrait it is the portrait layout again.
TEST(MenuLandscape, TitleLeftButtonsRightAndLarge) {
    Log::clear();
    Engine e;
    GameData data;
    realgame::load(e, data);
    const char* const buttons[] = {"Canvas/BtnPlay", "Canvas/BtnRings", "Canvas/BtnHurdles",
                                   "Canvas/ButtonManager/Panel/RateUs", "Canvas/ButtonManager/Panel/Gallery",
                                   "Canvas/ButtonManager/Panel/Privacy"};
    // Landscape sizes only, since the portrait layout puts the title and buttons in the middle and
    // would fail the left and right checks.
    for (const Screen s : {Screen{1280, 720}, Screen{1920, 1080}, Screen{2400, 1080}, Screen{1024, 768}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        e.setScreenSize(s.w, s.h);
        ASSERT_TRUE(e.loadSceneNow("MainMenu"));
        // The title's right edge may reach this line and the buttons' left edges may start on it:
        // x 640 on a 1280 wide screen.
        const float middle = s.w / 2.f;
        const Rect title = rectOf(e, "Canvas/Title");
        EXPECT_LE(title.x + title.width, middle) << show(title);
        for (const char* b : buttons) EXPECT_GE(rectOf(e, b).x, middle) << b << " " << show(rectOf(e, b));
        // Measured against the height, the short side in landscape: at 1280 x 720 the play button
        // must be at least 129.6 high and the title 216.
        EXPECT_GE(rectOf(e, "Canvas/BtnPlay").height, 0.18f * s.h);
        EXPECT_GE(title.height, 0.3f * s.h);
    }
    // Turned to portrait in play: back in the middle, one above the other.
    e.setScreenSize(720, 1280);
    // The scene is not entered again, so the change of layout has to happen in the running scene;
    // this frame gives it the chance before the rectangles are read.
    e.step(1.f / 60);
    const Rect title = rectOf(e, "Canvas/Title"), play = rectOf(e, "Canvas/BtnPlay");
    // 360 is half of the 720 wide screen, so both centres must lie within a pixel of the middle.
    EXPECT_NEAR(title.x + title.width / 2, 360, 1);
    EXPECT_NEAR(play.x + play.width / 2, 360, 1);
    EXPECT_NEAR(play.height, 182, 10);  // its pulse aside
}

// The consent card's title sits on the card's pink band (the top 134 of its 860 units).
TEST(ConsentCard, TitleSitsOnTheBand) {
    Log::clear();
    Engine e;
    GameData data;
    realgame::load(e, data);
    // Portrait and landscape alike: the band is a share of the card's height, so one check serves
    // whatever size the card takes.
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        e.setScreenSize(s.w, s.h);
        ASSERT_TRUE(e.loadSceneNow("GDPR Consent"));
        const Rect card = rectOf(e, "Canvas/Card"), title = rectOf(e, "Canvas/Card/Title");
        // The band scales with the card: a card 430 high with its bottom at 100 has its top at 530
        // and its band down to 530 - 67 = 463. The multiplication comes first and is done in
        // float; 134 / 860 by itself would be integer division and give 0.
        const float bandTop = card.y + card.height, bandBottom = bandTop - card.height * 134 / 860;
        // Screen rects run from the bottom up.
        EXPECT_GE(title.y + 0.5f, bandBottom) << show(title) << " in " << show(card);
        // Together with the check above, this holds the title between the band's two edges, with
        // half a pixel to spare at each.
        EXPECT_LE(title.y + title.height, bandTop + 0.5f) << show(title) << " in " << show(card);
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuLayoutTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             std::string n = info.param.name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "a skin's slot" becomes "a_skin_s_slot". The cast is
                             // needed because isalnum is undefined for a negative char.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
