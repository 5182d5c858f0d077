/*
 * Passes trigger entries on to the endless stage's manager, as a burst cube's score or as a win.
 */
#include "runner/PlayerColliderController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "runner/Level1Manager.h"
#include "runner/cusPlayerColliderController.h"

void PlayerColliderController::onTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* entering = other->gameObject();
    if (cusPlayerColliderController::firstWord(entering->name()) == "Cube") {
        engine().sendMessage(entering, "explode");
        if (auto* manager = Level1Manager::find(engine())) manager->AddScore();
    }
    // This tests the object's own name, so a cube entering the finish ring scores first and then
    // wins.
    if (gameObject()->name() == "EndingRing(Clone)") {
        if (auto* manager = Level1Manager::find(engine())) manager->OnWinning();
        Level1Manager::pauseCameraTween(engine());
    }
}
