#include "runner/ExplosionCustomized.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenManager.h"

void ExplosionCustomized::onStart() { Explode(); }

void ExplosionCustomized::Explode() {
    engine::GameObject* self = gameObject();
    auto* body = self->getComponent<engine::Rigidbody>();
    if (!body) body = self->addComponent<engine::Rigidbody>();
    // The force is turned into an acceleration when it is added, so the body's mass must
    // be in place first for the push to be that of a body of `mass`.
    body->mass = mass;
    body->addRelativeForce(force, engine::ForceMode::Force);
    float r = static_cast<float>(engine().random().range(-50, 50));
    engine().tweens().localRotate(self, {0, 0, r}, 0.5f, engine::RotateMode::Literal);
    engine().destroy(self, 2);
}
