/*
 * Clones the overlay resource and runs the timed scene switch shared by several screens.
 */
#include "shell/LoadingOverlay.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "shell/FadeScreen.h"

namespace LoadingOverlay {

engine::GameObject* show(engine::Engine& engine, float seconds) {
    engine::GameObject* resource = engine.loadResource(kResource);
    if (!resource) return nullptr;
    engine::GameObject* clone = engine.instantiate(*resource);
    if (auto* fade = clone->getComponent<FadeScreen>()) fade->FadeInLoadingScreen(seconds);
    return clone;
}

// The callable and the target are taken by value because the coroutine keeps its own copies;
// references to a caller's temporaries would dangle after the first wait.
engine::Task switchScene(engine::Engine& engine, std::function<void()> requestAd, std::string target) {
    // The Ref is tested again after the waits, as the clone may be gone by then. With no overlay
    // the switch still goes on, just without the fade-out.
    engine::Ref<engine::GameObject> overlay = show(engine, 0.1f);
    co_await engine::WaitSeconds{0.1f};
    requestAd();
    co_await engine::WaitSeconds{0.4f};
    if (FadeScreen* fade = overlay ? overlay->getComponent<FadeScreen>() : nullptr) fade->FadeOutLoadingScreen(1.4f);
    co_await engine::WaitSeconds{1};
    engine.loadScene(target);
}

}  // namespace LoadingOverlay
