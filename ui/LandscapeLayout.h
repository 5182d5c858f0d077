#pragma once
// A UI element's place in landscape: while the screen is wider than tall, its RectTransform
// takes these anchors, pivot and position and its object this scale; otherwise it keeps the
// place the scene gives it (the portrait layout). Checked when the element is created and
// every frame, so turning the device lays it out again.
//
// Scene keys (defaults): anchorMin, anchorMax, pivot ([0.5, 0.5]), anchoredPosition
// ([0, 0]), scale (1: the size the scene gives the element).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class LandscapeLayout : public engine::Behaviour {
public:
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 anchoredPosition;
    float scale = 1;

    void onCreate() override;
    void onUpdate() override;

    static void describe(engine::TypeBuilder<LandscapeLayout>& b);

private:
    struct Place {
        engine::Vector2 anchorMin, anchorMax, pivot, anchoredPosition;
        engine::Vector3 scale;
    };
    void apply();
    Place portrait_;
    int landscape_ = -1;  // the layout in place: -1 none yet, 0 portrait, 1 landscape
};
