/*
 * Looks its Light up once on the first frame and gives it a fresh random intensity at each call;
 * with no Light the call does nothing.
 */
#include "ui/RedLightFlicker.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"

void LightFlicker::onStart() {
    m_PointLight = getComponent<engine::Light>();
    if (!m_PointLight)
        engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": no Light to flicker");
}

void LightFlicker::ChangeIntensity() {
    if (engine::Light* light = m_PointLight.get()) light->intensity = engine().random().range(0.f, kMaxIntensity);
}
