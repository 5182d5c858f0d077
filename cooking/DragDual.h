#pragma once
// A tool with two tasks in a row (the baked tin: oven to cooling rack, rack to plate).
// Dropped on area 1 it settles at `toopupPos` (0.5 s), its gate reopens and `nextTool`
// gets `firstTaskCompleteEvent`; dropped from there on area 2 it goes home to `oldPos`
// (0.5 s) and `nextTool` gets `secondTaskCompleteEvent`. Both messages carry the tool's own
// scene object. Each drop also scales it to `toopupScale`. A failed drop sends it back
// where the task started (`oldPos`, then `toopupPos`) and pulses again. It moves only when
// the pointer moved, at depth 4, and its pulse (the shared integer id 1) stops on the first
// frame the finger moves from where it pressed: a press held still keeps it pulsing. The
// task count is never reset.
#include <string>

#include "cooking/DragTool.h"

class DragDual : public DragTool {
public:
    static constexpr float kDragDepth = 4;

    bool IsDragWork = true;
    engine::Vector3 oldPos;
    engine::Vector3 toopupPos;
    engine::Vector3 toopupScale;
    engine::GameObject* nextTool = nullptr;
    std::string firstTaskCompleteEvent;
    std::string secondTaskCompleteEvent;
    // The drop areas: their children "BL" and "TR" are the corners.
    engine::GameObject* area1Parent = nullptr;
    engine::GameObject* area2Parent = nullptr;
    InitDelegate initDelegate;

    void InitiateObject();
    void ActivateTheHint() { startPulse(kSharedPulseId); }
    void DeActivateTheHint() { stopPulse(kSharedPulseId); }
    void FirstTaskCompleted();
    void SecondTaskCompleted();

    void onCreate() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragDual>& b);

private:
    // Settles at toopupScale and moves to TO over 0.5 s, then DONE.
    void settle(engine::Vector3 to, void (DragDual::*done)());

    engine::Vector3 currentPosition;
    engine::Ref<engine::GameObject> bowlBL2, bowlBR2, bowlTR2, bowlTL2;
    int taskNumCompleted = 0;
};
