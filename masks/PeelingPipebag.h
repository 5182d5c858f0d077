#pragma once
// The icing bag, dragged freely over the cake (the drag-tool protocol without drop area,
// drop test, return or hint pulse). On every drag frame with its gate open it samples where
// it stood before the frame's move: when that moved since the last drag frame it logs
// "Mouse is Moving" and stamps a clone of `mask` under `maskParent` at the point if a 2D
// collider lies there that is not an earlier stamp of `mask`, counting it; the `totalMask`-th logs "Masking Complted" and hands
// over (MaskingCompleted), after which counting starts again. When it did not move it logs
// "Mouse is Still". The stamp so lands one frame behind the finger, at most one a frame.
// Then it follows the pointer at depth 4. InitiateObject slides it to local (-1.5, 0, 0)
// over 0.5 s and opens the gate.
#include <string>

#include "cooking/DragTool.h"

class PeelingPipebag : public DragTool {
public:
    static constexpr float kDragDepth = 4;
    static constexpr engine::Vector3 kWorkingPosition{-1.5f, 0, 0};

    bool IsDragWork = true;
    // A template.
    engine::GameObject* mask = nullptr;
    engine::GameObject* maskParent = nullptr;
    // May be null, as may nextTool.
    HandHint* hint = nullptr;
    int totalMask = 0;
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;

    void InitiateObject();
    void MaskingCompleted();

    void onCreate() override;
    void onPointerDown() override { pressed(); }
    void onPointerDrag() override;
    void onPointerUp() override { released(); }

    static void describe(engine::TypeBuilder<PeelingPipebag>& b);

private:
    int maskingCount = 0;
    engine::Vector3 currentMousePosition;
    engine::Vector3 previousMousePosition;
};
