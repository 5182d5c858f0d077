// UI layout: where anchors, pivot, anchored position, size, canvas scaling and a scaled
// parent put an element on the screen.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "UITestUtil.h"

using namespace uitest;

namespace {

// Places one element on a canvas, directly or inside a panel, and compares its rectangle in screen
// pixels, y growing upwards, with numbers worked out by hand. Each row of the table becomes a test
// of its own: it sets the screen and the canvas, builds the objects through apply() and asks for
// screenRect(). A row gives only what differs from the defaults, a 100 x 100 element centred in
// its parent.
struct Layout {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector2 position{}, size{100, 100};
    float scale = 1;
};

struct LayoutCase {
    const char* name;
    int screenW, screenH;
    float match;  // canvas matchWidthOrHeight; reference resolution 720 x 1280
    // Empty puts the element directly under the canvas.
    std::optional<Layout> parent;
    Layout element;
    Rect expected;  // screen pixels
    bool fit = false;  // canvas fitReference (then match is unused)
};

// gtest picks this overload up and prints the case's name in place of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Under the half-scaled panel an offset of 100 counts 50 and the size becomes 50, so x is 360 + 50
// - 25 = 385. On a stretched axis the size is added to the anchored span: 720 - 40 = 680. With fit
// the smaller screen ratio scales the canvas: 1440 x 3200 gives min(2, 2.5) = 2, so a height of 80
// becomes 160.
const LayoutCase kCases[] = {
    {"centred", 720, 1280, 0.5f, {}, {}, {310, 590, 100, 100}},
    {"stretched with margins", 720, 1280, 0.5f, {}, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -60}},
     {20, 30, 680, 1220}},
    {"stretched across, fixed height at the top", 720, 1280, 0.5f, {},
     {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .position = {0, -10}, .size = {0, 80}},
     {0, 1190, 720, 80}},
    {"pivot bottom left, moved", 720, 1280, 0.5f, {}, {.pivot = {0, 0}, .position = {10, 20}, .size = {100, 50}},
     {370, 660, 100, 50}},
    {"pivot top right", 720, 1280, 0.5f, {}, {.pivot = {1, 1}, .size = {100, 50}}, {260, 590, 100, 50}},
    {"top-left corner inset", 720, 1280, 0.5f, {},
     {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .position = {16, -16}, .size = {200, 80}},
     {16, 1184, 200, 80}},
    {"screen 1.5 times the reference", 1080, 1920, 0.5f, {}, {}, {465, 885, 150, 150}},
    {"wider screen matched to the height", 1440, 1280, 1, {}, {.position = {100, 0}}, {770, 590, 100, 100}},
    {"wider screen matched to the width", 1440, 1280, 0, {}, {}, {620, 540, 200, 200}},
    {"stretched on a scaled canvas", 1080, 1920, 0.5f, {}, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, 0}},
     {30, 0, 1020, 1920}},
    {"child of a half-scaled panel", 720, 1280, 0.5f, Layout{.size = {400, 400}, .scale = 0.5f},
     {.position = {100, 0}}, {385, 615, 50, 50}},
    {"child of a half-scaled panel with its pivot at the corner", 720, 1280, 0.5f,
     Layout{.pivot = {0, 0}, .size = {400, 400}, .scale = 0.5f}, {.position = {100, 0}}, {485, 715, 50, 50}},
    {"scaled element about its own pivot", 720, 1280, 0.5f, {}, {.pivot = {0, 0}, .scale = 2}, {360, 640, 200, 200}},
    // Fitting the reference: landscape scales by the height and widens the canvas; a tall
    // phone scales by the width, and a top-anchored bar stays at the top.
    {"landscape fits the reference's height", 1280, 720, 0, {}, {.position = {100, 0}}, {640 - 28.125f + 56.25f, 360 - 28.125f, 56.25f, 56.25f}, true},
    {"tall phone fits the reference's width", 1440, 3200, 1,  {},
     {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .position = {0, -10}, .size = {0, 80}},
     {0, 3200 - 20 - 160, 1440, 160}, true},
};

void apply(GameObject* o, const Layout& l) {
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = l.anchorMin;
    rt->anchorMax = l.anchorMax;
    rt->pivot = l.pivot;
    rt->anchoredPosition = l.position;
    rt->sizeDelta = l.size;
    o->setLocalScale({l.scale, l.scale, 1});
}

// UIFixture is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class RectLayoutTest : public UIFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, PlacesTheElementOnTheScreen) {
    const LayoutCase& c = GetParam();
    e.setScreenSize(c.screenW, c.screenH);
    canvas->matchWidthOrHeight = c.match;
    canvas->fitReference = c.fit;
    GameObject* parent = canvasObject;
    if (c.parent) {
        parent = e.createObject("Panel", canvasObject);
        apply(parent, *c.parent);
    }
    GameObject* o = e.createObject("Element", parent);
    apply(o, c.element);
    // No frame is stepped between apply() and this call, so the rectangle must follow from the
    // fields as they stand.
    Rect r = o->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
}

// gtest allows no spaces or commas in a test name, so the case's name goes through caseName first.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
