/*
 * Moves an object with the pointer and lets the object's name switch on extra behaviour.
 * onPointerDrag asks dragOnChange for a target and leaves when it returns false; the burner then
 * judges its flame before it moves. Renaming the object in the scene changes which branches run.
 */
#include "masks/SimpleDrag.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "shell/SoundManager.h"

void SimpleDrag::describe(engine::TypeBuilder<SimpleDrag>& b) {
    b.name("SimpleDrag").field("IsDragWork", &SimpleDrag::IsDragWork).field("area", &SimpleDrag::area);
}

void SimpleDrag::onCreate() {
    if (!isBurner()) return;
    requireWiring({{"area", area}});
    engine::GameObject* flame = gameObject()->findChild("FlameThrower");
    if (!flame || !flame->getComponent<engine::ParticleSystem>())
        reportWiring("the burner needs a child \"FlameThrower\" with a ParticleSystem");
}

// A play while one runs starts over here, so a flame already burning is left alone.
void SimpleDrag::burn(bool on) {
    engine::GameObject* flame = gameObject()->findChild("FlameThrower");
    auto* particles = flame ? flame->getComponent<engine::ParticleSystem>() : nullptr;
    if (!particles) return;
    if (!on) particles->Stop();
    else if (!particles->isEmitting()) particles->Play();
}

void SimpleDrag::onPointerDrag() {
    engine::Vector3 target;
    if (!dragOnChange(IsDragWork, currentPosition, gameObject()->position().z, target)) return;
    if (!isBurner()) return gameObject()->setPosition(target);
    burn(insideArea(gameObject()->position(), area));
    // A target of (1.2, 0.1) ends at (0.81, 0.36, 0); the depth is forced to 0 whatever it was.
    gameObject()->setPosition({std::clamp(target.x, kBurnerMinX, kBurnerMaxX),
                               std::clamp(target.y, kBurnerMinY, kBurnerMaxY), 0});
}

void SimpleDrag::onPointerUp() {
    // Comes before the gate test, so the release is passed on even when IsDragWork is false.
    released();
    if (IsDragWork && gameObject()->name() == "Spoon1Parent")
        if (SoundManager* sound = SoundManager::instance.get()) sound->StopPlaySingle();
}
