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
//
// Scene keys: oldPos, area, targetRotation, targetPosition, targetScale, isTrgtMatMove,
// targetMaterial (required), targetMaterialScale, targetMaterialScaleTime,
// targetMaterialPos, IsDragWork (false), nextTool, nextToolEvent, bowlMaterial,
// bowlMaterialMove, turn (0 AmIFirst, 1 AmILast, 2 Middle), Type (0 Type1, 1 Type2,
// 2 Type3, 3 None), toolSprite, particles, TESTMODE (no particles, no sound), audioClip,
// comPosition (0 oldPos, 1 newPos: home after the pour is oldPosNew), oldPosNew,
// EventJustBeforeDrag, justBeforeDrag_EventObj, justBeforeDrag_EventName (a message sent
// the moment a drop is accepted).
#include <cstdint>
#include <string>
#include <vector>

#include "cooking/DragTool.h"
#include "platform/audio/Audio.h"

namespace engine {
class ParticleSystem;
}

class DragPacket : public DragTool {
public:
    enum class Turn : int32_t { AmIFirst = 0, AmILast = 1, Middle = 2 };
    enum class TYPE : int32_t { Type1 = 0, Type2 = 1, Type3 = 2, None = 3 };
    enum class ComPosition : int32_t { oldPos = 0, newPos = 1 };

    static constexpr float kDragDepth = 15;

    engine::Vector3 oldPos;
    engine::GameObject* area = nullptr;
    engine::Vector3 targetRotation;
    engine::Vector3 targetPosition;
    engine::Vector3 targetScale;
    bool isTrgtMatMove = false;
    engine::GameObject* targetMaterial = nullptr;
    engine::Vector3 targetMaterialScale;
    float targetMaterialScaleTime = 0;
    engine::Vector3 targetMaterialPos;
    bool IsDragWork = false;
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;
    engine::GameObject* bowlMaterial = nullptr;
    engine::Vector3 bowlMaterialMove;
    Turn turn = Turn::Middle;
    TYPE Type = TYPE::None;
    std::vector<std::string> toolSprite;
    engine::ParticleSystem* particles = nullptr;
    bool TESTMODE = false;
    engine::AudioClip* audioClip = nullptr;
    InitDelegate initDelegate;
    ComPosition comPosition = ComPosition::oldPos;
    engine::Vector3 oldPosNew;
    bool EventJustBeforeDrag = false;
    engine::GameObject* justBeforeDrag_EventObj = nullptr;
    std::string justBeforeDrag_EventName;

    void InitiateObject();
    void ActivateTheHint();
    void DeActivateTheHint();
    void ObjectReachedTargetPosition();
    void ObjectReachedTargetRotation();
    void TargetMaterialScaleCompleted();
    void TaskDone();
    // Takes two arguments, so it is not reachable by name.
    void JumpTheBottle(float time, int loops);
    engine::Task ChangeSprites();

    void onCreate() override;
    void onStart() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragPacket>& b);

private:
    void startChangeSprites() { startSequence("ChangeSprites", ChangeSprites()); }
    void setShadow(bool shown);
};
