#pragma once
// The knife. While it is dragged inside `area` the cut runs on `targetMaterial` (its
// animator at speed 1 and `triggerName` fired, every drag frame spent inside); outside,
// and on every release, the cut holds. Every release sends it home over 0.5 s. The gate
// IsDragWork covers all three handlers, events included; it never raises ActionUpEvent.
// Drag depth 15; its hint pulse carries the shared integer id 1. No hand-over: the
// target's AnimationCompleted ends the step.
#include <string>

#include "cooking/DragTool.h"

namespace engine {
class Animator;
}

class DragKnife : public DragTool {
public:
    static constexpr float kDragDepth = 15;

    engine::Vector3 oldPos;
    // Its children "BL" and "TR" are the corners.
    engine::GameObject* area = nullptr;
    // With an Animator.
    engine::GameObject* targetMaterial = nullptr;
    // Starts itself on its first frame.
    bool isInstantiate = false;
    // Empty: the cut never starts.
    std::string triggerName;
    bool IsDragWork = false;
    InitDelegate initDelegate;

    void InitiateObject();
    void ActivateTheHint() { startPulse(kSharedPulseId); }
    void DeActivateTheHint() { stopPulse(kSharedPulseId); }
    // Seconds of the last clip named CLIPNAME of the animator on ANIMATOR, 0 when none is.
    float GetAnimLenghtTime(engine::GameObject* animator, const std::string& clipName) const;

    void onCreate() override;
    void onStart() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragKnife>& b);

private:
    void setCutSpeed(float speed);
};
