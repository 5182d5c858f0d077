#include "shell/LoadingOverlay.h"

#include "platform/core/Engine.h"
#include "shell/FadeScreen.h"

namespace LoadingOverlay {

engine::GameObject* show(engine::Engine& engine, float seconds) {
    engine::GameObject* resource = engine.loadResource(kResource);
    if (!resource) return nullptr;
    engine::GameObject* clone = engine.instantiate(*resource);
    if (auto* fade = clone->getComponent<FadeScreen>()) fade->FadeInLoadingScreen(seconds);
    return clone;
}

}  // namespace LoadingOverlay
