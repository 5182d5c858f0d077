#pragma once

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

}  // namespace levelone
