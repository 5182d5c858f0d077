#pragma once
// A world-space bar (a sliced sprite whose drawn width grows) that fills from empty to
// `currentWidth` over `timeToReachTarget` seconds once started (IsStartProgress true), and
// one frame after it reaches the width it had on its first frame logs "Completed", stops
// and raises onCompleteProgressBarEvent. ResetProgressbar dims its three stars, the direct
// children "Star (1)" to "Star (3)", and empties the bar, which then completes at the
// width it had at the reset.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {
class SpriteRenderer;
}

class ProgressBarManager : public engine::Behaviour {
public:
    // Handlers run in the order they were attached.
    class OnCompleteProgressBar {
    public:
        void add(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
        bool empty() const { return handlers_.empty(); }
        // Those attached while it runs wait for the next time. Each handler is copied before
        // it runs (one attached meanwhile may move the list), which small ones do in place.
        void raise() const {
            const size_t n = handlers_.size();
            for (size_t i = 0; i < n; ++i)
                if (std::function<void()> h = handlers_[i]) h();
        }

    private:
        std::vector<std::function<void()>> handlers_;
    };

    static constexpr float kDimmedStarAlpha = 100.f / 255;

    engine::SpriteRenderer* progressbar = nullptr;
    float timeToReachTarget = 0;
    // Read by nothing.
    std::vector<float> destinyValues;
    float currentWidth = 0;
    float currentHieght = 0;
    OnCompleteProgressBar onCompleteProgressBarEvent;

    ProgressBarManager() = default;
    // A copy starts without handlers and idle.
    ProgressBarManager(const ProgressBarManager& o)
        : engine::Behaviour(o),
          progressbar(o.progressbar),
          timeToReachTarget(o.timeToReachTarget),
          destinyValues(o.destinyValues),
          currentWidth(o.currentWidth),
          currentHieght(o.currentHieght) {}

    // The write-only running flag: true grows the bar on, false freezes it.
    void IsStartProgress(bool value) { isStartProgress = value; }
    // Writes the same flag; nothing in the game sets it.
    void IsStopProgress(bool value) { isStartProgress = value; }
    void ResetProgressbar();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    static void describe(engine::TypeBuilder<ProgressBarManager>& b);

private:
    engine::Vector2 currentScaleProgressbar;
    bool isStartProgress = false;
    float t = 0;
};
