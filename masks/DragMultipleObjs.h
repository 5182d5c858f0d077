#pragma once
// A container poured several times in a row (the batter jug into the tins): each accepted
// drop pours into the next entry of `targetMaterial`, from the matching `targetPosition`,
// growing it to `targetMaterialScale`. Between pours it flies home and can be grabbed again
// at once (no pulse); after the last target it leaves for (50, 50, 0) and hands over,
// unless it is the last tool. In style None a finished pour only counts: the container
// stays at its pour position with its gate closed. Otherwise the pour of DragPacket, with
// these differences: no shadow, ActionUpEvent on every release (before the drop test), no
// message as a drop is accepted, the target always grows, and Type3 grows `bowlMaterial`
// by `bowlMaterialScale` at every pour.
#include <vector>

#include "masks/PourTool.h"

class DragMultipleObjs : public PourTool {
public:
    // One per target, at least as many as targetMaterial.
    std::vector<engine::Vector3> targetPosition;
    // One or more.
    std::vector<engine::GameObject*> targetMaterial;
    engine::Vector3 bowlMaterialScale;

    void ObjectReachedTargetRotation() override;
    void TaskDone() override;

    void onCreate() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragMultipleObjs>& b);

private:
    // The current target, while one is left.
    engine::GameObject* target() const;

    int index = 0;
};
