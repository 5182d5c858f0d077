#pragma once
// Scatters clones of a template on a circle around its object on the first frame: numObjects
// clones at random angles, radius away in the object's x/y plane, each facing the centre.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {
class GameObject;
}

class CreateLevel : public engine::Behaviour {
public:
    int numObjects = 10;
    float radius = 5;
    // A template.
    engine::GameObject* templateObject = nullptr;

    void onStart() override;

    // The rotation that turns the forward axis (0, 0, 1) onto FORWARD, keeping world up on
    // top where it can; identity for a zero vector.
    static engine::Quaternion lookRotation(engine::Vector3 forward);

    static void describe(engine::TypeBuilder<CreateLevel>& b) {
        b.name("CreateLevel")
            .field("numObjects", &CreateLevel::numObjects).range(0, 500)
            .field("radius", &CreateLevel::radius)
            .field("templateObject", &CreateLevel::templateObject);
    }
};
