#include "ui/BtnInOutManager.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"

void BtnInOutManager::describe(engine::TypeBuilder<BtnInOutManager>& b) {
    b.name("BtnInOutManager")
        .field("BtnInPos", &BtnInOutManager::BtnInPos)
        .field("BtnOutPos", &BtnInOutManager::BtnOutPos)
        .op("BtnInn", &BtnInOutManager::BtnInn)
        .op("BtnOut", &BtnInOutManager::BtnOut);
}

void BtnInOutManager::BtnInn() { slideTo(BtnInPos); }
void BtnInOutManager::BtnOut() { slideTo(BtnOutPos); }

void BtnInOutManager::slideTo(engine::Vector3 to) {
    if (auto* rect = gameObject()->getComponent<engine::RectTransform>())
        engine().tweens().anchorPos(rect, {to.x, to.y}, 0.5f);
    else
        engine().tweens().localMove(gameObject(), to, 0.5f);
}
