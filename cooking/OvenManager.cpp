/*
 * Runs the oven door and the tap that opens it. Instantiate arms the oven by enabling its
 * collider, and a tap disarms it, opens the door and raises the event other behaviours subscribe
 * to. The two door methods start a tween and touch neither the collider nor the event, so OvenRun
 * can move the door without setting off its listeners.
 */
#include "cooking/OvenManager.h"

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/tween/TweenManager.h"
#include "shell/SoundManager.h"
#include "ui/HandHint.h"

void OvenManager::describe(engine::TypeBuilder<OvenManager>& b) {
    using Self = OvenManager;
    b.name("OvenManager")
        .field("ovenDoor", &Self::ovenDoor)
        .field("ovenHint", &Self::ovenHint)
        .field("posOpenOvenDoor", &Self::posOpenOvenDoor)
        .field("posCloseOvenDoor", &Self::posCloseOvenDoor)
        .op("Instantiate", &Self::Instantiate)
        .op("OnClickOpenDoor", &Self::OnClickOpenDoor)
        .op("OpenDoor", &Self::OpenDoor)
        .op("OnClickCloseDoor", &Self::OnClickCloseDoor);
}

void OvenManager::onCreate() {
    auto report = [this](const std::string& what) {
        engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": " + what);
    };
    // Missing wiring is reported but stops nothing; the methods below test each pointer again and
    // skip the part that is absent.
    if (!ovenDoor) report("ovenDoor is not set");
    if (!ovenHint) report("ovenHint is not set");
    if (!getComponent<engine::BoxCollider2D>()) report("no BoxCollider2D to take the tap");
}

void OvenManager::setTappable(bool on) {
    if (auto* collider = getComponent<engine::BoxCollider2D>()) collider->setEnabled(on);
}

void OvenManager::Instantiate() {
    if (ovenHint) ovenHint->ShowClickHint();
    setTappable(true);
}

void OvenManager::OnClickOpenDoor() {
    SoundManager::playClick();
    if (ovenHint) ovenHint->HideClickHint();
    OpenDoor();
    // Disabled before the event is raised, so a listener that calls Instantiate in response leaves
    // the oven tappable.
    setTappable(false);
    if (opendoorEvent.empty()) engine::Log::info("Open Door Event is NULL");
    else opendoorEvent.raise();
}

void OvenManager::OpenDoor() {
    if (ovenDoor) engine().tweens().localMove(ovenDoor, posOpenOvenDoor, 0.5f);
}

void OvenManager::OnClickCloseDoor() {
    if (ovenDoor) engine().tweens().localMove(ovenDoor, posCloseOvenDoor, 0.5f);
}
