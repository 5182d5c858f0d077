#pragma once
// The player's ring: dragging up grows it and dragging down shrinks it by a fixed 0.01 on
// every axis per frame, only the direction of the vertical movement counting. The zones
// (PlayerLimitCollider) and the tutorial switch the two directions through isScaleUp and
// isScaleDown. While the tutorial is pending, growing to an X scale of 0.22 shows the down
// hint and shrinking to 0.07 starts the game; the ring then grows back to the size it had in
// the scene (GrowToStartSize) as it sets off, so the first cubes are within its reach.
//
// Children: 0 the visible ring, 1 a breakable copy (mesh renderer off) that bursts on the
// named message "Explode".
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class PlayerController : public engine::Behaviour {
public:
    static constexpr float kStep = 0.01f;
    static constexpr float kDownHintScale = 0.22f;
    static constexpr float kStartScale = 0.07f;
    static constexpr float kRestoreSeconds = 0.5f;

    // speed and direction are unused.
    float speed = 0;
    float direction = 0;
    bool isScaleUp = true;
    bool isScaleDown = true;
    // X scale limits; the test precedes the step, so the scale may end one step beyond them.
    float minSize = 0;
    float maxSize = 0;
    engine::Vector3 oldPosition;  // pointer position of the previous scaling frame (pixels)

    void onCreate() override;
    void onUpdate() override;

    void ShatterTheRing();
    // Tweens the ring back to the scale it had in the scene over kRestoreSeconds.
    void GrowToStartSize();

    static void describe(engine::TypeBuilder<PlayerController>& b) {
        using Self = PlayerController;
        b.name("PlayerController")
            .field("speed", &Self::speed)
            .field("direction", &Self::direction)
            .field("isScaleUp", &Self::isScaleUp)
            .field("isScaleDown", &Self::isScaleDown)
            .field("minSize", &Self::minSize)
            .field("maxSize", &Self::maxSize)
            .field("oldPosition", &Self::oldPosition)
            .op("ShatterTheRing", &Self::ShatterTheRing)
            .op("GrowToStartSize", &Self::GrowToStartSize);
    }

private:
    bool shattered_ = false;  // the breakable copy is gone (or going)
    engine::Vector3 startScale_{1, 1, 1};  // the scale the scene gave the ring
};
