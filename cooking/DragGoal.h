#pragma once
// Hands over when the player has done with a drag tool what the tool is there for, for
// tools that only follow the finger (the burner slid under the pan, the spoon stirring in
// it). The goal is a release with the tool inside `area` when `seconds` is 0, else
// `seconds` of drag frames in which the pointer moved with the tool inside `area`. A frame
// counts only while `needsPlaying` (when set) emits. On every frame that would count,
// before the goal and after it, `clip` plays on the sound manager's effects channel
// (started when the channel is silent; a release stops it); `stages` show the progress: stage k of n is the one active from a share of k/n
// on. At the goal `doneClip` plays on a source of its own and `nextTool` gets
// `nextToolEvent`; the goal is reached once.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace engine {
struct AudioClip;
class ParticleSystem;
}
class DragTool;

class DragGoal : public engine::Behaviour {
public:
    // An object with a kitchen tool behaviour.
    engine::GameObject* tool = nullptr;
    // Its children "BL" and "TR" are the corners.
    engine::GameObject* area = nullptr;
    float seconds = 0;
    engine::ParticleSystem* needsPlaying = nullptr;
    engine::AudioClip* clip = nullptr;
    std::vector<engine::GameObject*> stages;
    engine::AudioClip* doneClip = nullptr;
    // None: nothing is sent.
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;

    void onStart() override;
    void onDestroy() override;

    // The share of the goal done, 0..1.
    float progress() const;

    static void describe(engine::TypeBuilder<DragGoal>& b);

private:
    bool counts() const;
    void moved();
    void releasedTool();
    void showStages();
    void reach();

    engine::Ref<DragTool> watched_;
    int moveSubscription_ = 0, upSubscription_ = 0;
    engine::Vector3 lastPointer_;
    bool pointerKnown_ = false;
    float done_ = 0;  // seconds counted
    bool reached_ = false;
};
