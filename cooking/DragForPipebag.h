#pragma once
// The piping bag. InitiateObject slides it to its working place, local (-1.5, 0, 0), over
// 0.5 s and opens its gate. It moves on change at depth 4; on each drag frame that moved it
// judges where it stood before the move against `bowlPostionParent` and, outside, pauses
// the piping tweens (id "idPipebagAnim", authored in the scene; something there plays
// them). A release always pauses them too. No hint, no drop test, no return; the icing and
// its hand-over belong to other components.
#include "cooking/DragTool.h"

class DragForPipebag : public DragTool {
public:
    static constexpr float kDragDepth = 4;
    static constexpr const char* kAnimId = "idPipebagAnim";
    static constexpr engine::Vector3 kWorkingPosition{-1.5f, 0, 0};

    bool IsDragWork = true;
    // The area: its children "BL", "BR", "TR" and "TL" are the corners.
    engine::GameObject* bowlPostionParent = nullptr;
    InitDelegate initDelegate;

    void InitiateObject();
    void StopPipebagAnim();

    void onCreate() override;
    void onPointerDown() override { pressed(); }
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragForPipebag>& b);

private:
    engine::Vector3 currentPosition;
};
