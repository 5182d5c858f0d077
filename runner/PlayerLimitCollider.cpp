/*
 * Turns the contacts of one ring zone into growth limits on the PlayerController and into results
 * on the level manager. onTriggerEnter() first judges the entering object by name and returns for
 * the finish ring and for "TypesGetter"; only for other objects does the zone's own name decide.
 */
#include "runner/PlayerLimitCollider.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "runner/Level1Manager.h"
#include "runner/PlayerController.h"
#include "runner/cusLevel1Manager.h"
#include "shell/SoundManager.h"

// Climbs from the zone to its parent and on to the ring. The result is null when either level or
// the component is missing, so callers test it.
PlayerController* PlayerLimitCollider::ring() const {
    engine::GameObject* parent = gameObject()->parent();
    engine::GameObject* ringObject = parent ? parent->parent() : nullptr;
    return ringObject ? ringObject->getComponent<PlayerController>() : nullptr;
}

void PlayerLimitCollider::onTriggerEnter(engine::Collider* other) {
    if (!other) return;
    const std::string& otherName = other->gameObject()->name();
    const std::string& zone = gameObject()->name();
    engine::Log::info(otherName + zone);

    // Returns at once, so that a front zone reaching the finish does not also break the ring.
    if (otherName == "EndingRing(Clone)") {
        if (auto* manager = cusLevel1Manager::find(engine())) manager->OnWinning();
        return;
    }
    PlayerController* player = ring();
    if (otherName == "TypesGetter") {
        if (player) player->isScaleDown = false;
        // Leaving here keeps the front zone from breaking the ring on this volume.
        return;
    }
    if (zone == "BottomCol") {
        engine::Log::info(zone + "BottomCol");
        if (player) player->isScaleDown = false;
    } else if (zone == "TopCol") {
        if (player) player->isScaleUp = false;
    } else if (zone == "FrontCol") {
        engine::Log::info("FrontCol");
        cusLevel1Manager* level = cusLevel1Manager::find(engine());
        // The order decides: a cusLevel1Manager means a real loss even if a Level1Manager exists
        // as well. With neither of them the ring still breaks, but no loss is reported.
        if (!level && Level1Manager::find(engine())) {
            bump();
            return;
        }
        if (player) player->ShatterTheRing();
        cusLevel1Manager::pauseCameraTween(engine());
        if (level) level->OnLossing();
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(sound->playerdestroy);
        engine().device().vibrate(20);
    }
}

void PlayerLimitCollider::bump() {
    engine::Log::info("Bump");
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(bumpClip ? bumpClip : sound->playerdestroy);
    engine().device().vibrate(20);
}

// Does not look at which object left or which zone this is.
void PlayerLimitCollider::onTriggerExit(engine::Collider* /*other*/) {
    if (PlayerController* player = ring()) {
        player->isScaleDown = true;
        player->isScaleUp = true;
    }
}
