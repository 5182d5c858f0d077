/*
 * Fades two images through one helper; the public calls differ only in the target alpha, 1 for
 * opaque and 0 for clear. A call starts the tweens without waiting for them, so callers time the
 * next step themselves, as LoadingOverlay::switchScene does.
 */
#include "shell/FadeScreen.h"

#include "platform/core/Engine.h"
#include "platform/render/UIImage.h"
#include "platform/tween/TweenManager.h"

void FadeScreen::describe(engine::TypeBuilder<FadeScreen>& b) {
    b.name("FadeScreen")
        .op("FadeInLoadingScreen", &FadeScreen::FadeInLoadingScreen)
        .op("FadeOutLoadingScreen", &FadeScreen::FadeOutLoadingScreen);
}

void FadeScreen::FadeInLoadingScreen(float time) { fadeTo(1, time); }

void FadeScreen::FadeOutLoadingScreen(float time) { fadeTo(0, time); }

void FadeScreen::fadeTo(float alpha, float time) {
    // Both images start together, with the default ease, once, and no id.
    for (const char* path : {"Panel/LoadingImg", "Panel/LoadingImg/Image"}) {
        engine::GameObject* o = gameObject()->findChild(path);
        auto* image = o ? o->getComponent<engine::UIImage>() : nullptr;
        // A missing object or image is skipped and the other one still fades.
        if (image) engine().tweens().fade(image, alpha, time);
    }
}
