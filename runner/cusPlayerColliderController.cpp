/*
 * Sorts a trigger contact by two independent names: the first word of the entering object's name
 * decides collecting, and this object's own name decides the finish.
 */
#include "runner/cusPlayerColliderController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "runner/cusLevel1Manager.h"
#include "shell/SoundManager.h"

void cusPlayerColliderController::onTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* entering = other->gameObject();
    const std::string_view word = firstWord(entering->name());
    std::string& line = engine::Log::compose();  // a contact in play allocates nothing
    line += "cusPlayerColliderController->";
    line += word;
    engine::Log::info(line);

    // The whole first word must match: "Cube 12" and "Cube (3)" count, but "Cube(Clone)" has no
    // space, stays one word and is ignored.
    if (word == "Cube") {
        // The cube's Explosion bursts it into pieces.
        engine().sendMessage(entering, "explode");
        engine().device().vibrate(20);
        if (auto* manager = cusLevel1Manager::find(engine())) manager->AddScore();
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(sound->popup);
    }
    // Not an else branch: a cube that enters the finish ring is collected first and then also
    // triggers the end.
    if (gameObject()->name() == "EndingRing(Clone)") {
        if (auto* manager = cusLevel1Manager::find(engine())) manager->OnWinning();
        cusLevel1Manager::pauseCameraTween(engine());
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(sound->yeahKids);
    }
}
