/*
 * Slides its object between two places set in the scene. Both operations only start a half-second
 * tween and return, and the tween manager moves the object over the following frames.
 */
#include "ui/BtnInOutManager.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"

void BtnInOutManager::describe(engine::TypeBuilder<BtnInOutManager>& b) {
    using Self = BtnInOutManager;
    b.name("BtnInOutManager")
        .field("BtnInPos", &Self::BtnInPos)
        .field("BtnOutPos", &Self::BtnOutPos)
        .op("BtnInn", &Self::BtnInn)
        .op("BtnOut", &Self::BtnOut);
}

void BtnInOutManager::BtnInn() { engine().tweens().localMove(gameObject(), BtnInPos, 0.5f); }

void BtnInOutManager::BtnOut() { engine().tweens().localMove(gameObject(), BtnOutPos, 0.5f); }
