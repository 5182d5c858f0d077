#pragma once
// Where the game's fixed-size frame sits in a window of any size, and how window points
// (mouse, touch) map back to the game's screen pixels. Kept free of SDL so it can be
// checked on its own.
#include "platform/core/Math.h"

namespace engine {

// A rectangle in output pixels, origin top-left, y down (the window's convention).
struct ViewBox {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ViewBox&) const = default;
};

// The largest rectangle of the game's aspect centred in an output of OUT_W x OUT_H
// pixels; the rest is letterbox (bars above and below) or pillarbox (bars at the sides).
ViewBox fitLetterbox(int outW, int outH, int gameW, int gameH);

// A point in window coordinates (points, origin top-left, y down) to the game's screen
// pixels (origin bottom-left, y up). WINDOW is the window's size in points and OUTPUT
// its drawable size in pixels (they differ on high-DPI screens). Points on the bars are
// clamped to the nearest edge of the game's screen.
Vector2 windowToScreen(Vector2 point, Vector2 window, Vector2 output, int gameW, int gameH);

}  // namespace engine
