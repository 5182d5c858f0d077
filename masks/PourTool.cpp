/*
 * Supplies the fixed steps of a pour around the ones each derived tool writes. InitiateObject
 * opens the gate, the pointer handlers drag, and the derived onPointerUp either calls refused or
 * starts a flight that ends in ObjectReachedTargetPosition. From there each step starts from the
 * previous tween's completion: tilt, the derived pour, TargetMaterialScaleCompleted, the derived
 * TaskDone.
 */
#include "masks/PourTool.h"

#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "shell/SoundManager.h"

void PourTool::checkPourWiring() {
    findCorners(area, "area");
    if (Type == TYPE::Type1 && !(gameObject()->child(0) && gameObject()->child(0)->getComponent<engine::SpriteRenderer>()))
        reportWiring("style Type1 needs a SpriteRenderer on the first child to cycle toolSprite on");
}

void PourTool::onStart() {
    // Tools with another turn wait until InitiateObject is called on them.
    if (turn == Turn::AmIFirst) InitiateObject();
}

void PourTool::InitiateObject() {
    ActivateTheHint();
    IsDragWork = true;
    if (initDelegate) initDelegate();
}

void PourTool::onPointerDown() {
    if (!IsDragWork) return;
    pressed();
    DeActivateTheHint();
}

void PourTool::onPointerDrag() {
    if (!IsDragWork) return;
    gameObject()->setPosition(dragTarget(kDragDepth));
    ActionMoveEvent.raise();
}

void PourTool::refused() {
    ActivateTheHint();
    returnHome(oldPos);
}

void PourTool::ObjectReachedTargetPosition() {
    engine::TweenManager& tw = engine().tweens();
    // Scales beside the tilt for the same 0.5 s; only the rotation's completion moves the chain
    // on.
    if (Type == TYPE::None) tw.localScale(gameObject(), targetScale, 0.5f);
    tw.localRotate(gameObject(), targetRotation, 0.5f, engine::RotateMode::Shortest)
        .onComplete(then(&PourTool::ObjectReachedTargetRotation));
}

void PourTool::startStyle() {
    if (Type == TYPE::Type1) startChangeSprites();
    else if (Type == TYPE::Type2) JumpTheBottle(targetMaterialScaleTime, 3);
}

void PourTool::startEffects() {
    if (TESTMODE) return;
    if (particles) particles->Play();
    if (audioClip)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(audioClip);
}

void PourTool::TargetMaterialScaleCompleted() {
    if (!TESTMODE) {
        if (particles) particles->Stop();
        if (audioClip)
            if (SoundManager* sound = SoundManager::instance.get()) sound->StopPlaySingle();
    }
    // Stopped whatever the style, because a running cycle never ends by itself.
    stopSequence("ChangeSprites");  // the frame shown last stays
    engine()
        .tweens()
        .localRotate(gameObject(), engine::Vector3::zero(), 0.5f, engine::RotateMode::Shortest)
        .onComplete(then(&PourTool::TaskDone));
}

void PourTool::JumpTheBottle(float time, int loops) {
    // Guards the division: 0 loops count as one hop. A time of 1.5 with 3 loops gives hops of 0.5
    // s, which together fill the pour.
    const int hops = loops > 0 ? loops : 1;
    engine().tweens().localJump(gameObject(), {0, 0.5f, 0}, 1, 1, time / static_cast<float>(hops),
                                {.ease = engine::Ease::Linear,
                                 .loops = hops,
                                 .loopType = engine::LoopType::Restart,
                                 .relative = true});
}

// One frame every 0.25 s, round and round until the pour stops the sequence by name (a
// loop here is the same as the sequence starting itself anew after its last frame).
engine::Task PourTool::ChangeSprites() {
    // Without this an empty list would spin in the endless loop without ever reaching the wait.
    if (toolSprite.empty()) co_return;
    for (;;) {
        // The loop holds its place in toolSprite across the waits, so the vector must not be
        // changed while it cycles.
        for (const std::string& frame : toolSprite) {
            // Looked up anew for each frame, so a missing child or renderer skips the change but
            // keeps the timing.
            engine::GameObject* holder = gameObject()->child(0);
            if (auto* sprite = holder ? holder->getComponent<engine::SpriteRenderer>() : nullptr) sprite->sprite = frame;
            co_await engine::WaitSeconds{0.25f};
        }
    }
}
