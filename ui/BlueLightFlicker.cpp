/*
 * Runs the base start first, then sets a repeating and a one-shot timer on itself.
 */
#include "ui/BlueLightFlicker.h"

#include "platform/core/Engine.h"

void BlueLightFlicker::onStart() {
    LightFlicker::onStart();
    engine::Timers& timers = engine().timers();
    timers.every(this, kInterval, [this] { ChangeIntensity(); });
    timers.after(this, kLifetime, [this] { engine().destroy(this); });
}
