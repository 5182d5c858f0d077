#pragma once
// What the two pour tools share (DragPacket, poured once; DragMultipleObjs, poured into
// several targets in turn): the gate IsDragWork over all three pointer handlers, the press
// that stops the pulse (the shared integer id 1), the drag at depth 15, the failed drop
// (pulse first, then 0.5 s home to oldPos), the tilt to targetRotation (with targetScale
// in style None), the pour's style step, effects and end (particles, sound, ChangeSprites
// stopped, tilt back), the hop and the sprite cycling. Each tool writes what it does with
// an accepted drop, the pour itself and TaskDone.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cooking/DragTool.h"
#include "platform/audio/Audio.h"

namespace engine {
class ParticleSystem;
}

class PourTool : public DragTool {
public:
    enum class Turn : int32_t { AmIFirst = 0, AmILast = 1, Middle = 2 };
    friend std::span<const char* const> enumNames(Turn) {
        static constexpr const char* names[] = {"AmIFirst", "AmILast", "Middle"};
        return names;
    }
    enum class TYPE : int32_t { Type1 = 0, Type2 = 1, Type3 = 2, None = 3 };
    friend std::span<const char* const> enumNames(TYPE) {
        static constexpr const char* names[] = {"Type1", "Type2", "Type3", "None"};
        return names;
    }

    static constexpr float kDragDepth = 15;

    engine::Vector3 oldPos;
    engine::GameObject* area = nullptr;
    engine::Vector3 targetRotation;
    engine::Vector3 targetScale;
    engine::Vector3 targetMaterialScale;
    float targetMaterialScaleTime = 0;
    bool IsDragWork = false;
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;
    engine::GameObject* bowlMaterial = nullptr;
    Turn turn = Turn::Middle;
    TYPE Type = TYPE::None;
    std::vector<std::string> toolSprite;
    engine::ParticleSystem* particles = nullptr;
    bool TESTMODE = false;
    engine::AudioClip* audioClip = nullptr;
    InitDelegate initDelegate;

    void InitiateObject();
    virtual void ActivateTheHint() { startPulse(kSharedPulseId); }
    virtual void DeActivateTheHint() { stopPulse(kSharedPulseId); }
    void ObjectReachedTargetPosition();
    virtual void ObjectReachedTargetRotation() = 0;
    void TargetMaterialScaleCompleted();
    virtual void TaskDone() = 0;
    // Takes two arguments, so it is not reachable by name.
    void JumpTheBottle(float time, int loops);
    engine::Task ChangeSprites();

    void onStart() override;
    void onPointerDown() override;
    void onPointerDrag() override;

protected:
    PourTool() = default;
    PourTool(const PourTool&) = default;

    // The wiring both check at creation: the area's corners, the first child's sprite of
    // style Type1 and the frames it cycles.
    void checkPourWiring();
    // The failed drop.
    void refused();
    // The style step of Type1 (the sprites cycle) and Type2 (three hops over the pour);
    // Type3 is each tool's own.
    void startStyle();
    // Particles and the pour sound, unless TESTMODE.
    void startEffects();
    // Whether the tool hands over when it is done (it is not the last).
    bool handsOver() const { return turn == Turn::AmIFirst || turn == Turn::Middle; }
    void startChangeSprites() { startSequence("ChangeSprites", ChangeSprites()); }

    // Lists the fields and operations both tools have, for the describe of SELF.
    template <class Self>
    static void describeShared(engine::TypeBuilder<Self>& b);
};

template <class Self>
void PourTool::describeShared(engine::TypeBuilder<Self>& b) {
    b.op("InitiateObject", &Self::InitiateObject)
        .op("ActivateTheHint", &Self::ActivateTheHint)
        .op("DeActivateTheHint", &Self::DeActivateTheHint)
        .op("ObjectReachedTargetPosition", &Self::ObjectReachedTargetPosition)
        .op("ObjectReachedTargetRotation", &Self::ObjectReachedTargetRotation)
        .op("TargetMaterialScaleCompleted", &Self::TargetMaterialScaleCompleted)
        .op("TaskDone", &Self::TaskDone)
        .op("ChangeSprites", &Self::startChangeSprites);
}
