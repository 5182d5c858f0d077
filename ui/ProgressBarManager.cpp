/*
 * Fills a sprite bar by elapsed time and tells its handlers when it is full. Two widths take part:
 * currentWidth scales the growth, while the width measured at the start or at a reset decides when
 * it is complete. So currentWidth must be at least the measured width, or the bar stops short and
 * never completes.
 */
#include "ui/ProgressBarManager.h"

#include <algorithm>
#include <string>

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"

namespace {
constexpr const char* kStars[] = {"Star (1)", "Star (2)", "Star (3)"};
}

void ProgressBarManager::describe(engine::TypeBuilder<ProgressBarManager>& b) {
    using Self = ProgressBarManager;
    b.name("ProgressBarManager")
        .field("progressbar", &Self::progressbar)
        .field("timeToReachTarget", &Self::timeToReachTarget)
        .field("destinyValues", &Self::destinyValues)
        .field("currentWidth", &Self::currentWidth)
        .field("currentHieght", &Self::currentHieght)
        .op("IsStartProgress", &Self::IsStartProgress)
        .op("IsStopProgress", &Self::IsStopProgress)
        .op("ResetProgressbar", &Self::ResetProgressbar);
}

void ProgressBarManager::onCreate() {
    auto report = [this](const std::string& what) {
        engine::Log::error(type().name + " on \"" + gameObject()->path() + "\": " + what);
    };
    if (!progressbar) report("progressbar is not set");
    // Written as a negation so that a NaN is reported too.
    if (!(timeToReachTarget > 0)) report("timeToReachTarget must be above 0");
    for (const char* star : kStars) {
        engine::GameObject* s = gameObject()->findChild(star);
        if (!s || !s->getComponent<engine::SpriteRenderer>())
            report(std::string("no child \"") + star + "\" with a SpriteRenderer");
    }
}

void ProgressBarManager::onStart() {
    if (!progressbar) return;
    // The width has to be read before the next line empties the bar, since it is the goal onUpdate
    // compares with.
    currentScaleProgressbar.x = progressbar->size.x;
    progressbar->size = {0, progressbar->size.y};
}

void ProgressBarManager::onUpdate() {
    // Stopping keeps `t`, so a bar started again goes on from the width it had.
    if (!isStartProgress || !progressbar) return;
    if (!(progressbar->size.x < currentScaleProgressbar.x)) {
        // Cleared before the handlers run, so a handler that starts the bar again is not
        // overruled.
        isStartProgress = false;
        engine::Log::info("Completed");
        onCompleteProgressBarEvent.raise();
        return;
    }
    // `t` is the filled share: with a target of 4 s, a frame of 0.02 s adds 0.005.
    if (timeToReachTarget > 0) t += engine().time().deltaTime() / timeToReachTarget;
    progressbar->size = {currentWidth * std::clamp(t, 0.f, 1.f), currentHieght};
}

// Leaves the running flag alone, so a bar reset while running fills again at once.
void ProgressBarManager::ResetProgressbar() {
    for (const char* star : kStars)
        if (engine::GameObject* s = gameObject()->findChild(star))
            if (auto* sprite = s->getComponent<engine::SpriteRenderer>()) sprite->color = {1, 1, 1, kDimmedStarAlpha};
    if (!progressbar) return;
    // Read before the bar is emptied: a bar reset when full at width 5 completes at 5 again.
    currentScaleProgressbar.x = progressbar->size.x;
    progressbar->size = {0, currentHieght};
    t = 0;
}
