#pragma once
// The hand hint for a hand drawn as a mesh: shown and hidden by switching its
// MeshRenderer on and off; otherwise as HandHint, with the pulse's size `scale` (default
// 0.1) over 0.2 s and a 1 s swipe. The same tween ids as HandHint.
//
// Needs a MeshRenderer on its object.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {
class MeshRenderer;
}

class HandHintMeshes : public engine::Behaviour {
public:
    engine::Vector3 swipeHandToPos;
    float scale = 0.1f;

    void ShowClickHint();
    void HideClickHint();
    void ShowSwipeHint();
    void HideSwipeHint();

    void onCreate() override;
    void onStart() override;

    static void describe(engine::TypeBuilder<HandHintMeshes>& b);

private:
    void ResetPosition();
    void setShown(bool shown);

    engine::Vector3 oldPos;  // world position on the first frame
};
