#pragma once
// The fade of the loading overlay: sits on the overlay's root and tweens the alpha of its
// backdrop ("Panel/LoadingImg") and of the picture on it ("Panel/LoadingImg/Image").
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class FadeScreen : public engine::Behaviour {
public:
    void FadeInLoadingScreen(float time);
    void FadeOutLoadingScreen(float time);

    static void describe(engine::TypeBuilder<FadeScreen>& b);

private:
    void fadeTo(float alpha, float time);
};
