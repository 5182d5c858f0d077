#pragma once
// The rolling pin. While it is dragged and the pointer moves (the process-wide flag of
// DetermineIsMouseMoving), the dough `material` rolls: its animator plays at speed 1 and
// `trigger` is fired; a frame with the finger standing still holds the animation. Let go
// over the area it stays put and the dough holds ("In Area"); anywhere else it slides
// home over 0.5 s. No hint, no drop sequence, no hand-over: the dough's AnimationCompleted
// ends the step.
//
// It keeps the depth it had at the press.
#include <string>

#include "cooking/DragTool.h"

namespace engine {
class Animator;
}

class DragForVelna : public DragTool {
public:
    bool isDragWork = true;
    // The area: its children "BL" and "TR" are the corners.
    engine::GameObject* bowlPostionParent = nullptr;
    engine::Vector3 oldPosInScene;
    // With an Animator; may be null.
    engine::GameObject* material = nullptr;
    std::string trigger;
    InitDelegate initDelegate;

    void InitiateObject();

    void onCreate() override;
    void onPointerDown() override { pressed(); }
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragForVelna>& b);

private:
    engine::Animator* dough() const;
};
