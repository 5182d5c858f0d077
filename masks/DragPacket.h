#pragma once
// A container poured into the bowl (a packet, a bottle). Dropped on `area` it flies to
// `targetPosition` (0.5 s), tilts to `targetRotation` (0.5 s), pours for
// `targetMaterialScaleTime` while `targetMaterial` grows to `targetMaterialScale` (or,
// with isTrgtMatMove, moves to `targetMaterialPos`), tilts back (0.5 s), goes home and
// hands over to `nextTool` unless it is the last (`turn` = AmILast). While it pours it
// does what its style `Type` says:
//   Type1  cycles `toolSprite` on its first child's sprite, one frame every 0.25 s;
//   Type2  hops three times, 0.5 up, across the pour;
//   Type3  moves `bowlMaterial` to `bowlMaterialMove` over the pour;
//   None   takes `targetScale` as it tilts and stays at the pour position afterwards.
// The gate IsDragWork covers all three pointer handlers; drag depth 15. Its hint pulse
// carries the shared integer id 1 and shows the descendant "Parent/Shadow" when there is
// one. ActionUpEvent is raised when the pour starts, not on release.
#include <cstdint>
#include <span>
#include <string>

#include "masks/PourTool.h"

class DragPacket : public PourTool {
public:
    enum class ComPosition : int32_t { oldPos = 0, newPos = 1 };
    friend std::span<const char* const> enumNames(ComPosition) {
        static constexpr const char* names[] = {"oldPos", "newPos"};
        return names;
    }

    engine::Vector3 targetPosition;
    bool isTrgtMatMove = false;
    // Required.
    engine::GameObject* targetMaterial = nullptr;
    engine::Vector3 targetMaterialPos;
    engine::Vector3 bowlMaterialMove;
    // newPos: home after the pour is oldPosNew.
    ComPosition comPosition = ComPosition::oldPos;
    engine::Vector3 oldPosNew;
    // A message sent the moment a drop is accepted.
    bool EventJustBeforeDrag = false;
    engine::GameObject* justBeforeDrag_EventObj = nullptr;
    std::string justBeforeDrag_EventName;

    void ActivateTheHint() override;
    void DeActivateTheHint() override;
    void ObjectReachedTargetRotation() override;
    void TaskDone() override;

    void onCreate() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragPacket>& b);

private:
    void setShadow(bool shown);
};
