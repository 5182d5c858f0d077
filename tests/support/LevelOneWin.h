#pragma once
#include <cstddef>
#include <iterator>

#include "platform/input/Input.h"

// The drags that win CusLevel_1, counted from the frame its travel starts: grow before each
// floating block and shrink before each window wall, in the middle of the stretch between
// them (the winning run the level generator proves), each of 26 moves of 12 px. One schedule
// for the end-to-end loop through the menus and the level benchmark.
namespace levelone {

struct Drag {
    int atFrame;
    bool up;
};

inline constexpr Drag kWinningDrags[] = {{195, true}, {481, false}, {697, true}, {961, false}, {1177, true}};
inline constexpr int kDragMoves = 26;

// Plays the first DRAGS of them in process: FRAME() runs one frame, from the one after the
// travel started; each drag presses at the screen's middle (up from y 400, down from 900),
// moves 12 px a frame and lets go. Returns the frames run.
template <class Frame>
int playDrags(engine::Input& in, Frame&& frame, size_t drags = std::size(kWinningDrags)) {
    int n = 0;
    for (size_t d = 0; d < drags; ++d) {
        const Drag& step = kWinningDrags[d];
        for (; n < step.atFrame; ++n) frame();
        float y = step.up ? 400.f : 900.f;
        in.setPointerPosition({360, y});
        in.setButton(0, true);
        frame();
        for (int i = 0; i < kDragMoves; ++i) {
            y += step.up ? 12.f : -12.f;
            in.setPointerPosition({360, y});
            frame();
        }
        in.setButton(0, false);
        frame();
        n += kDragMoves + 2;
    }
    return n;
}

}  // namespace levelone
