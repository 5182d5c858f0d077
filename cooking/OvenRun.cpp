/*
 * Sequences one bake by linking the oven's door event, the dial and the progress bar. onStart
 * subscribes to the door and to the bar's completion; StartBaking then starts the light, hum,
 * flicker and bar, onUpdate lights stars from the bar's width, and baked() finishes up and
 * messages the next tool. baking_ marks the stretch between StartBaking and baked(), while done_
 * stays set so that a second bake cannot start.
 */
#include "cooking/OvenRun.h"

#include "cooking/OvenManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/SoundManager.h"
#include "ui/ProgressBarManager.h"

void OvenRun::describe(engine::TypeBuilder<OvenRun>& b) {
    b.name("OvenRun")
        .field("oven", &OvenRun::oven)
        .field("tray", &OvenRun::tray)
        .field("dial", &OvenRun::dial)
        .field("bar", &OvenRun::bar)
        .field("flickerLight", &OvenRun::flickerLight)
        .field("bakeLight", &OvenRun::bakeLight)
        .field("stars", &OvenRun::stars)
        .field("starLit", &OvenRun::starLit).names("Sprite")
        .field("hum", &OvenRun::hum)
        .field("doneClip", &OvenRun::doneClip)
        .field("rawLook", &OvenRun::rawLook)
        .field("bakedLook", &OvenRun::bakedLook)
        .field("nextTool", &OvenRun::nextTool)
        .field("nextToolEvent", &OvenRun::nextToolEvent)
        .op("TrayIn", &OvenRun::TrayIn)
        .op("StartBaking", &OvenRun::StartBaking);
}

void OvenRun::onStart() {
    if (!oven || !bar) {
        engine::Log::error("OvenRun on \"" + gameObject()->path() + "\": needs its oven and its bar");
        return;
    }
    // The tray is held through a Ref and looked up when the door opens, since it may be gone by
    // then.
    engine::Ref<engine::GameObject> trayRef(tray);
    oven->addOpendoorEvent([this, trayRef] {
        if (engine::GameObject* t = trayRef.get()) engine().sendMessage(t, "InitiateObject");
    });
    bar->onCompleteProgressBarEvent.add([this] { baked(); });
}

void OvenRun::TrayIn(engine::GameObject*) {
    if (oven) oven->OnClickCloseDoor();
    if (dial)
        if (auto* c = dial->getComponent<engine::BoxCollider2D>()) c->setEnabled(true);
}

void OvenRun::StartBaking() {
    // The bar is required because its completion is what ends the bake; without it baking_ would
    // stay true.
    if (baking_ || done_ || !bar) return;
    // Set before the bar starts, since baked() ignores a completion that arrives while this is
    // false.
    baking_ = true;
    if (bakeLight) bakeLight->setActive(true);
    if (hum) hum->play();
    if (flickerLight) {
        // The timer's action holds no more than the behaviour, so it needs no allocation.
        flickering_ = flickerLight;
        flicker_ = engine().timers().every(this, kFlickerInterval, [this] {
            if (engine::GameObject* l = flickering_.get()) engine().sendMessage(l, "ChangeIntensity");
        });
    }
    bar->IsStartProgress(true);
}

void OvenRun::onUpdate() {
    // currentWidth is the divisor below, so a width of zero or less waits for a later frame.
    if (!baking_ || !bar || !bar->progressbar || bar->currentWidth <= 0) return;
    // A star for every third of the bar.
    const float filled = bar->progressbar->size.x / bar->currentWidth;
    // With 3 stars the thresholds are 1/3, 2/3 and 1, each less 0.0001 to absorb float rounding. A
    // frame that jumps from 0.2 to 0.7 lights two stars, hence a loop. An empty list fails the
    // first test before the division.
    while (starsLit_ < stars.size() && filled >= static_cast<float>(starsLit_ + 1) / static_cast<float>(stars.size()) - 1e-4f) {
        if (engine::SpriteRenderer* s = stars[starsLit_]) {
            s->sprite = starLit;
            s->color = {1, 1, 1, 1};
        }
        // Counts null entries too, so an unset star is passed over instead of holding the loop in
        // place.
        ++starsLit_;
    }
}

void OvenRun::baked() {
    if (!baking_) return;
    baking_ = false;
    done_ = true;
    // Lights whatever onUpdate has not reached, as it does nothing more once baking_ is false.
    for (; starsLit_ < stars.size(); ++starsLit_)
        if (engine::SpriteRenderer* s = stars[starsLit_]) {
            s->sprite = starLit;
            s->color = {1, 1, 1, 1};
        }
    engine().timers().cancel(flicker_);
    if (hum) hum->stop();
    if (doneClip)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayIndependentSound(doneClip);
    for (engine::GameObject* o : rawLook)
        if (o) o->setActive(false);
    for (engine::GameObject* o : bakedLook)
        if (o) o->setActive(true);
    // OpenDoor rather than OnClickOpenDoor, so the door event is not raised and the tray does not
    // get InitiateObject again.
    if (oven) oven->OpenDoor();
    if (nextTool && !nextToolEvent.empty()) engine().sendMessage(nextTool, nextToolEvent);
}
