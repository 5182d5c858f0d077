#pragma once
// A camera follower: every frame it swings (spherical interpolation) from the target's X and
// Y at depth -4.25 towards where it is, by FollowSpeed × frame time, so with a small factor
// it sits almost on the target.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {
class GameObject;
}

class emove : public engine::Behaviour {
public:
    float FollowSpeed = 2;
    engine::GameObject* Target = nullptr;

    void onUpdate() override;

    // Spherical interpolation of two points as directions from the origin: the direction
    // turns from A's to B's and the length goes linearly, T clamped to 0..1.
    static engine::Vector3 slerp(engine::Vector3 a, engine::Vector3 b, float t);

    static void describe(engine::TypeBuilder<emove>& b) {
        b.name("emove").field("FollowSpeed", &emove::FollowSpeed).field("Target", &emove::Target);
    }
};
