#pragma once
// A spreading tool (the chocolate knife) dragged at depth 4. On every drag frame it visits
// the areas of `listCompltedAreas` (at most the first five), judged where it stood before
// the frame's move: the first area in list order that holds it is hidden the first time,
// counting one; an area already hidden there blocks the later ones. When every area is
// hidden it logs "Complted" and hands over (MaskingCompleted). On frames the pointer moved
// it casts a 3D ray from `raycastObject` against that marker's forward axis and stamps a
// clone of `mask` under `maskParent` where the ray meets an object named `targetName`,
// unless an earlier stamp (one carrying a 2D collider) already covers that point.
#include <string>
#include <vector>

#include "cooking/DragTool.h"

class SimpleDrag3D : public DragTool {
public:
    static constexpr float kDragDepth = 4;
    static constexpr size_t kMaxAreas = 5;

    bool IsDragWork = true;
    engine::GameObject* raycastObject = nullptr;
    std::string targetName;
    // A template.
    engine::GameObject* mask = nullptr;
    engine::GameObject* maskParent = nullptr;
    // May be null.
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;
    // One to five areas, each with children "BL" and "TR".
    std::vector<engine::GameObject*> listCompltedAreas;

    void MaskingCompleted();
    void ResetPeeling();

    void onCreate() override;
    void onPointerDown() override { pressed(); }
    void onPointerDrag() override;
    void onPointerUp() override { released(); }

    static void describe(engine::TypeBuilder<SimpleDrag3D>& b);

private:
    void visit(engine::Vector3 p);
    void stamp();

    engine::Vector3 currentPosition;
    int CompltedCount = 0;
};
