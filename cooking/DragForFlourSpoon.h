#pragma once
// The scoop: carries a spoonful from its container to the bowl, once per entry of
// `matPosStepsInBowl`. Each scoop: up over the bowl (1 s), tilt (0.5 s), pour (0.5 s: the
// bowl's contents step on, the spoon empties), tilt back (0.5 s), home (0.5 s); with
// scoops left the container's level steps on and the spoon refills (0.5 s) before its
// gate opens again; after the last it rests at home and sends `nextToolEvent` to
// `nextTool`. Its hint is the swipe of the hand hint `handHint`, hidden on every press.
//
// Drag depth 4. There is no InitiateObject: ResetCount restarts the count only.
#include <string>
#include <vector>

#include "cooking/DragTool.h"
#include "platform/audio/Audio.h"

namespace engine {
class ParticleSystem;
}
class HandHint;

class DragForFlourSpoon : public DragTool {
public:
    static constexpr float kDragDepth = 4;

    bool isDragWork = true;
    engine::Vector3 oldPosInScene;
    engine::GameObject* bowlPostionParent = nullptr;
    engine::GameObject* matInSpoon = nullptr;
    engine::GameObject* matInBowl = nullptr;
    // Its length is the number of scoops.
    std::vector<engine::Vector3> matPosStepsInBowl;
    engine::GameObject* matofSpoonBowl = nullptr;
    // Indexed by scoops taken; entry 0 unused.
    std::vector<engine::Vector3> matPosStepsofSpoonBowl;
    engine::Vector3 toolUpSpoonPosition;
    // Added about the spoon's own axes.
    engine::Vector3 toolUpSpoonRotation;
    engine::ParticleSystem* particleSystem = nullptr;
    engine::AudioClip* audioClip = nullptr;
    // Off: silent, no particles.
    bool isPlayMusicAndParticles = false;
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;
    // May be null.
    HandHint* handHint = nullptr;

    // The scoop's steps, each started by the end of the previous tween. TiltObj takes a
    // vector and so is not reachable by name.
    void TiltObj(engine::Vector3 targetRotation);
    void PlayTiltingSound();
    void bakingInToBowl();
    void TiltBackToNormal();
    void OutOfTheScene();
    void CallNext();
    void ResetCount() { spoonTurnCount = 0; }

    int scoopsTaken() const { return spoonTurnCount; }

    void onCreate() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragForFlourSpoon>& b);

private:
    void tiltOverBowl() { TiltObj(toolUpSpoonRotation); }
    void refilled() { isDragWork = true; }
    void showSwipe();
    void hideSwipe();

    int spoonTurnCount = 0;
};
