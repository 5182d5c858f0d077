/*
 * Fits the game's frame into an output of any size, and maps window points back through that same
 * fit.
 */
#include "platform/sdl/Letterbox.h"

#include <algorithm>

namespace engine {

ViewBox fitLetterbox(int outW, int outH, int gameW, int gameH) {
    if (outW <= 0 || outH <= 0 || gameW <= 0 || gameH <= 0) return {};
    // The smaller ratio wins so that both sides fit: a 720 x 1280 game in a 1440 x 1280 output
    // gets min(2, 1) = 1, a box 720 wide at x = 360.
    float scale = std::min(static_cast<float>(outW) / static_cast<float>(gameW),
                           static_cast<float>(outH) / static_cast<float>(gameH));
    float w = static_cast<float>(gameW) * scale, h = static_cast<float>(gameH) * scale;
    return {(static_cast<float>(outW) - w) / 2, (static_cast<float>(outH) - h) / 2, w, h};
}

Vector2 windowToScreen(Vector2 point, Vector2 window, Vector2 output, int gameW, int gameH) {
    if (window.x <= 0 || window.y <= 0) return {};
    ViewBox box = fitLetterbox(static_cast<int>(output.x), static_cast<int>(output.y), gameW, gameH);
    if (box.width <= 0 || box.height <= 0) return {};
    float px = point.x * output.x / window.x, py = point.y * output.y / window.y;
    float gx = (px - box.x) / box.width * static_cast<float>(gameW);
    float gyDown = (py - box.y) / box.height * static_cast<float>(gameH);
    return {std::clamp(gx, 0.f, static_cast<float>(gameW)),
            std::clamp(static_cast<float>(gameH) - gyDown, 0.f, static_cast<float>(gameH))};
}

}  // namespace engine
