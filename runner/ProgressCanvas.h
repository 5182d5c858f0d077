#pragma once
// A screen-space progress bar: the UIImage at "BG/ProgressBar" below the canvas, whose fill
// amount any code sets through the static hook delegateFillAmount. The hook belongs to the
// canvas enabled last, and keeps pointing at it after it is disabled.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class ProgressCanvas : public engine::Behaviour {
public:
    using DelegateFillAmount = std::function<void(float fillAmount)>;

    // Empty until a canvas is enabled. It holds the canvas weakly: once that canvas is
    // destroyed a call changes nothing.
    static DelegateFillAmount delegateFillAmount;

    ProgressCanvas() = default;
    ProgressCanvas(const ProgressCanvas& o) : engine::Behaviour(o) {}

    // Sets the fill amount of "BG/ProgressBar", looked up on every call.
    void UpdateProgressBar(float fillAmount);

    void onEnable() override;
    void onStart() override;

    static void resetForTests() { delegateFillAmount = nullptr; }

    static void describe(engine::TypeBuilder<ProgressCanvas>& b) {
        b.name("ProgressCanvas").op("UpdateProgressBar", &ProgressCanvas::UpdateProgressBar);
    }

private:
    float fill = 0;  // the bar's fill amount on the first frame
};
