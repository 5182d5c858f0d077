#pragma once
// A light that flickers by itself from its first frame: a random intensity between 0 and 3
// ten times a second for 5 s, then this behaviour is destroyed (its timers end with it) and
// the light keeps the last one. Needs a Light on its object.
#include "ui/RedLightFlicker.h"

class BlueLightFlicker : public LightFlicker {
public:
    static constexpr float kInterval = 0.1f;
    static constexpr float kLifetime = 5;

    void onStart() override;

    static void describe(engine::TypeBuilder<BlueLightFlicker>& b) {
        b.name("BlueLightFlicker").op("ChangeIntensity", &BlueLightFlicker::ChangeIntensity);
    }
};
