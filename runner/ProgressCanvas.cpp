/*
 * Passes fill amounts from a static callable to the bar image of one canvas. onEnable() replaces
 * the callable, which forwards to UpdateProgressBar(); a missing bar is passed over silently.
 */
#include "runner/ProgressCanvas.h"

#include "platform/core/GameObject.h"
#include "platform/render/UIImage.h"

namespace {
constexpr const char* kBarPath = "BG/ProgressBar";

engine::UIImage* barOf(const engine::GameObject* canvas) {
    engine::GameObject* bar = canvas->findChild(kBarPath);
    return bar ? bar->getComponent<engine::UIImage>() : nullptr;
}
}  // namespace

ProgressCanvas::DelegateFillAmount ProgressCanvas::delegateFillAmount;

void ProgressCanvas::onEnable() {
    // Captures a Ref instead of this, because the static callable can outlive the canvas.
    delegateFillAmount = [ref = engine::Ref<ProgressCanvas>(this)](float fillAmount) {
        if (ProgressCanvas* canvas = ref.get()) canvas->UpdateProgressBar(fillAmount);
    };
}

void ProgressCanvas::onStart() {
    if (engine::UIImage* bar = barOf(gameObject())) fill = bar->fillAmount;
}

void ProgressCanvas::UpdateProgressBar(float fillAmount) {
    if (engine::UIImage* bar = barOf(gameObject())) bar->fillAmount = fillAmount;
}
