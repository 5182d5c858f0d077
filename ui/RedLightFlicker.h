#pragma once
// A light that takes a random intensity between 0 and 3 (both included) at every
// ChangeIntensity; something else calls it (an animation event, a timer of the scene).
// Needs a Light on its object, taken on the first frame. BlueLightFlicker drives itself.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace engine {
class Light;
}

// The part both flickering lights share.
class LightFlicker : public engine::Behaviour {
public:
    static constexpr float kMaxIntensity = 3;

    void ChangeIntensity();

    void onStart() override;

private:
    engine::Ref<engine::Light> m_PointLight;
};

class RedLightFlicker : public LightFlicker {
public:
    static void describe(engine::TypeBuilder<RedLightFlicker>& b) {
        b.name("RedLightFlicker").op("ChangeIntensity", &RedLightFlicker::ChangeIntensity);
    }
};
