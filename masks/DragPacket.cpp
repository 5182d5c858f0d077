#include "masks/DragPacket.h"

#include "platform/core/ComponentFieldTraits.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "shell/SoundManager.h"

void DragPacket::describe(engine::TypeBuilder<DragPacket>& b) {
    using Self = DragPacket;
    b.name("DragPacket")
        .field("oldPos", &Self::oldPos)
        .field("area", &Self::area)
        .field("targetRotation", &Self::targetRotation)
        .field("targetPosition", &Self::targetPosition)
        .field("targetScale", &Self::targetScale)
        .field("isTrgtMatMove", &Self::isTrgtMatMove)
        .field("targetMaterial", &Self::targetMaterial)
        .field("targetMaterialScale", &Self::targetMaterialScale)
        .field("targetMaterialScaleTime", &Self::targetMaterialScaleTime)
        .field("targetMaterialPos", &Self::targetMaterialPos)
        .field("IsDragWork", &Self::IsDragWork)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .field("bowlMaterial", &Self::bowlMaterial)
        .field("bowlMaterialMove", &Self::bowlMaterialMove)
        .field("turn", &Self::turn)
        .field("Type", &Self::Type)
        .field("toolSprite", &Self::toolSprite).names("Sprite")
        .field("particles", &Self::particles)
        .field("TESTMODE", &Self::TESTMODE)
        .field("audioClip", &Self::audioClip)
        .field("comPosition", &Self::comPosition)
        .field("oldPosNew", &Self::oldPosNew)
        .field("EventJustBeforeDrag", &Self::EventJustBeforeDrag)
        .field("justBeforeDrag_EventObj", &Self::justBeforeDrag_EventObj)
        .field("justBeforeDrag_EventName", &Self::justBeforeDrag_EventName)
        .op("InitiateObject", &Self::InitiateObject)
        .op("ActivateTheHint", &Self::ActivateTheHint)
        .op("DeActivateTheHint", &Self::DeActivateTheHint)
        .op("ObjectReachedTargetPosition", &Self::ObjectReachedTargetPosition)
        .op("ObjectReachedTargetRotation", &Self::ObjectReachedTargetRotation)
        .op("TargetMaterialScaleCompleted", &Self::TargetMaterialScaleCompleted)
        .op("TaskDone", &Self::TaskDone)
        .op("ChangeSprites", &Self::startChangeSprites);
}

void DragPacket::onCreate() {
    findCorners(area, "area");
    requireWiring({{"targetMaterial", targetMaterial}});
    if (Type == TYPE::Type1 && !(gameObject()->child(0) && gameObject()->child(0)->getComponent<engine::SpriteRenderer>()))
        reportWiring("style Type1 needs a SpriteRenderer on the first child to cycle toolSprite on");
    for (size_t i = 0; i < toolSprite.size(); ++i)
        if (!engine().assets().sprite(toolSprite[i]))
            reportWiring("toolSprite[" + std::to_string(i) + "]: no sprite \"" + toolSprite[i] + "\"");
}

void DragPacket::onStart() {
    if (turn == Turn::AmIFirst) InitiateObject();
}

void DragPacket::InitiateObject() {
    ActivateTheHint();
    IsDragWork = true;
    if (initDelegate) initDelegate();
}

void DragPacket::setShadow(bool shown) {
    if (engine::GameObject* shadow = gameObject()->findChild("Parent/Shadow")) shadow->setActive(shown);
}

void DragPacket::ActivateTheHint() {
    setShadow(true);
    startPulse(kSharedPulseId);
}

void DragPacket::DeActivateTheHint() {
    stopPulse(kSharedPulseId);
    setShadow(false);
}

void DragPacket::onPointerDown() {
    if (!IsDragWork) return;
    pressed();
    DeActivateTheHint();
}

void DragPacket::onPointerDrag() {
    if (!IsDragWork) return;
    gameObject()->setPosition(dragTarget(kDragDepth));
    ActionMoveEvent.raise();
}

void DragPacket::onPointerUp() {
    if (!IsDragWork) return;
    showCursor();
    if (!insideDropArea(gameObject()->position())) {
        ActivateTheHint();
        returnHome(oldPos);  // a failed drop goes to oldPos whatever comPosition says
        return;
    }
    IsDragWork = false;
    DeActivateTheHint();
    if (EventJustBeforeDrag && justBeforeDrag_EventObj)
        engine().sendMessage(justBeforeDrag_EventObj, justBeforeDrag_EventName, {}, true);
    engine()
        .tweens()
        .localMove(gameObject(), targetPosition, 0.5f)
        .onComplete(then(&DragPacket::ObjectReachedTargetPosition));
}

void DragPacket::ObjectReachedTargetPosition() {
    engine::TweenManager& tw = engine().tweens();
    if (Type == TYPE::None) tw.localScale(gameObject(), targetScale, 0.5f);
    tw.localRotate(gameObject(), targetRotation, 0.5f, engine::RotateMode::Shortest)
        .onComplete(then(&DragPacket::ObjectReachedTargetRotation));
}

void DragPacket::ObjectReachedTargetRotation() {
    engine::TweenManager& tw = engine().tweens();
    switch (Type) {
        case TYPE::Type1: startChangeSprites(); break;
        case TYPE::Type2: JumpTheBottle(targetMaterialScaleTime, 3); break;
        case TYPE::Type3:
            if (bowlMaterial) tw.localMove(bowlMaterial, bowlMaterialMove, targetMaterialScaleTime);
            break;
        case TYPE::None: break;
    }
    ActionUpEvent.raise();
    engine::TweenHandle pour = isTrgtMatMove ? tw.localMove(targetMaterial, targetMaterialPos, targetMaterialScaleTime)
                                             : tw.localScale(targetMaterial, targetMaterialScale, targetMaterialScaleTime);
    pour.onComplete(then(&DragPacket::TargetMaterialScaleCompleted));
    if (TESTMODE) return;
    if (particles) particles->Play();
    if (audioClip)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(audioClip);
}

void DragPacket::TargetMaterialScaleCompleted() {
    if (!TESTMODE) {
        if (particles) particles->Stop();
        if (audioClip)
            if (SoundManager* sound = SoundManager::instance.get()) sound->StopPlaySingle();
    }
    stopSequence("ChangeSprites");  // the frame shown last stays
    engine()
        .tweens()
        .localRotate(gameObject(), engine::Vector3::zero(), 0.5f, engine::RotateMode::Shortest)
        .onComplete(then(&DragPacket::TaskDone));
}

void DragPacket::TaskDone() {
    if (Type != TYPE::None) returnHome(comPosition == ComPosition::newPos ? oldPosNew : oldPos);
    if (turn == Turn::AmIFirst || turn == Turn::Middle) handOver(nextTool, nextToolEvent);
}

void DragPacket::JumpTheBottle(float time, int loops) {
    const int hops = loops > 0 ? loops : 1;
    engine().tweens().localJump(gameObject(), {0, 0.5f, 0}, 1, 1, time / static_cast<float>(hops),
                                {.ease = engine::Ease::Linear,
                                 .loops = hops,
                                 .loopType = engine::LoopType::Restart,
                                 .relative = true});
}

// One frame every 0.25 s, round and round until the pour stops the sequence by name (a
// loop here is the same as the sequence starting itself anew after its last frame).
engine::Task DragPacket::ChangeSprites() {
    if (toolSprite.empty()) co_return;
    for (;;) {
        for (const std::string& frame : toolSprite) {
            engine::GameObject* holder = gameObject()->child(0);
            if (auto* sprite = holder ? holder->getComponent<engine::SpriteRenderer>() : nullptr) sprite->sprite = frame;
            co_await engine::WaitSeconds{0.25f};
        }
    }
}
