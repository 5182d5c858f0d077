// Where the game's frame sits in a window of any shape, and how mouse and touch points in
// that window map back to the game's screen pixels (origin bottom-left, y up).
#include <gtest/gtest.h>

#include "platform/sdl/Letterbox.h"

using namespace engine;

namespace {

// Two table-driven tests pin the geometry of a 720 x 1280 game in its window. One checks the box
// that fitLetterbox gives for an output size; the other checks windowToScreen, which must take off
// the same bars and flip y. A failing row prints its name and the loop goes on to the next.
struct FitCase {
    const char* name;
    int outW, outH;
    ViewBox box;
};

TEST(Letterbox, FitKeepsTheGameAspectCentred) {
    // The tighter side sets the scale: 1920 x 1080 gives 1080 / 1280 = 0.84375, so the width is
    // 607.5 and each side bar (1920 - 607.5) / 2 = 656.25.
    const FitCase cases[] = {
        {"exact", 720, 1280, {0, 0, 720, 1280}},
        {"half size", 360, 640, {0, 0, 360, 640}},
        {"wide window: bars at the sides", 1440, 1280, {360, 0, 720, 1280}},
        {"tall window: bars above and below", 720, 1920, {0, 320, 720, 1280}},
        {"landscape screen", 1920, 1080, {656.25f, 0, 607.5f, 1080}},
        {"no window", 0, 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(fitLetterbox(c.outW, c.outH, 720, 1280), c.box) << c.name;
}

struct MapCase {
    const char* name;
    // The point is in window units, y down; output is the size in real pixels, which differs from
    // window on high-DPI screens.
    Vector2 window, output, point, expected;
};

TEST(Letterbox, WindowPointsMapToGamePixelsWithYUp) {
    // High-DPI with bars: (230, 590) doubles to (460, 1180), the 360 bar leaves x = 100, and y
    // flips to 1280 - 1180 = 100.
    const MapCase cases[] = {
        {"top-left corner is the top of the screen", {720, 1280}, {720, 1280}, {0, 0}, {0, 1280}},
        {"bottom-right corner", {720, 1280}, {720, 1280}, {720, 1280}, {720, 0}},
        {"a pixel centre flips", {720, 1280}, {720, 1280}, {100.5f, 200.5f}, {100.5f, 1079.5f}},
        {"a scaled-down window scales up", {360, 640}, {360, 640}, {90, 160}, {180, 960}},
        {"pillarbox: the game starts after the left bar", {1440, 1280}, {1440, 1280}, {460, 1180}, {100, 100}},
        {"letterbox: the game starts below the top bar", {720, 1920}, {720, 1920}, {100, 1500}, {100, 100}},
        {"high-DPI: points are half the pixels", {360, 640}, {720, 1280}, {50, 590}, {100, 100}},
        {"high-DPI with bars", {720, 640}, {1440, 1280}, {230, 590}, {100, 100}},
        {"on the left bar: clamped to the edge", {1440, 1280}, {1440, 1280}, {10, 640}, {0, 640}},
        {"on the top bar: clamped to the top", {720, 1920}, {720, 1920}, {100, 5}, {100, 1280}},
        {"outside below the window", {720, 1280}, {720, 1280}, {100, 1400}, {100, 0}},
    };
    for (const auto& c : cases) {
        Vector2 p = windowToScreen(c.point, c.window, c.output, 720, 1280);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.name;
    }
}

}  // namespace
