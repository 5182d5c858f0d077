#pragma once
// An object that only follows the finger, moving when the pointer moved and keeping its
// depth. Two objects do a little more, by their names:
//   "Fire_Burner"   moves at depth 0 within x -1.45..0.81 and y 0.36..2.0, and its child
//                   "FlameThrower"'s particles play while it stands over `area` (judged
//                   where it stood before each move, so the flame follows one frame late);
//   "Spoon1Parent"  stops the effects channel when let go (while its gate is open).
// No drop test, no return, no hint, no hand-over; every handler raises its event.
#include "cooking/DragTool.h"

class SimpleDrag : public DragTool {
public:
    static constexpr float kBurnerMinX = -1.45f, kBurnerMaxX = 0.81f;
    static constexpr float kBurnerMinY = 0.36f, kBurnerMaxY = 2.0f;

    bool IsDragWork = true;
    // Only for "Fire_Burner": its children "BL" and "TR" are the corners.
    engine::GameObject* area = nullptr;

    void onCreate() override;
    void onPointerDown() override { pressed(); }
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<SimpleDrag>& b);

private:
    bool isBurner() const { return gameObject()->name() == "Fire_Burner"; }
    void burn(bool on);

    engine::Vector3 currentPosition;
};
