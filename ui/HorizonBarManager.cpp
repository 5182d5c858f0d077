/*
 * Slides a bar to one of four set coordinates; the four operations differ only in the axis and
 * target they hand to slide, which picks the kind of position to move. Targets are absolute, so
 * calling the same operation twice ends at the same place.
 */
#include "ui/HorizonBarManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/UIImage.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"

void HorizonBarManager::describe(engine::TypeBuilder<HorizonBarManager>& b) {
    using Self = HorizonBarManager;
    b.name("HorizonBarManager")
        .field("barInY", &Self::barInY)
        .field("barOutY", &Self::barOutY)
        .field("barInX", &Self::barInX)
        .field("barOutX", &Self::barOutX)
        .op("SetIn", &Self::SetIn)
        .op("SetOut", &Self::SetOut)
        .op("SetInX", &Self::SetInX)
        .op("SetOutX", &Self::SetOutX);
}

void HorizonBarManager::slide(bool alongX, float to) {
    auto& tweens = engine().tweens();
    auto* rect = getComponent<engine::RectTransform>();
    // Both components are needed for the anchored move: an element with a RectTransform but no
    // UIImage goes by its local position.
    if (rect && getComponent<engine::UIImage>()) {
        if (alongX) tweens.anchorPosX(rect, to, 0.5f);
        else tweens.anchorPosY(rect, to, 0.5f);
    } else if (alongX) {
        tweens.localMoveX(gameObject(), to, 0.5f);
    } else {
        tweens.localMoveY(gameObject(), to, 0.5f);
    }
}

void HorizonBarManager::SetIn() {
    // Logged only where there is a UIImage; the slide runs either way.
    if (getComponent<engine::UIImage>()) engine::Log::info("SetIn");
    slide(false, barInY);
}

void HorizonBarManager::SetOut() { slide(false, barOutY); }

void HorizonBarManager::SetInX() {
    if (getComponent<engine::UIImage>()) engine::Log::info("SetIn");
    slide(true, barInX);
}

void HorizonBarManager::SetOutX() { slide(true, barOutX); }
