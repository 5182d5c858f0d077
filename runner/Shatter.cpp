/*
 * Sets off the Explosion beside it at start, or logs an error when there is none.
 */
#include "runner/Shatter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "runner/Explosion.h"

void Shatter::onStart() {
    if (auto* explosion = getComponent<Explosion>()) explosion->explode();
    else engine::Log::error("Shatter on \"" + gameObject()->path() + "\": no Explosion to burst");
}
