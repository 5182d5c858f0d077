/*
 * Fades a sprite hand in and out and runs one of two endless back-and-forth tweens on it, a scale
 * pulse or a local slide. The first frame stores the position that hiding the swipe returns to, so
 * onStart has to run before HideSwipeHint. The tweens are reached by id and not by object, so each
 * Show first deals with the earlier ones of its id and then starts its own.
 */
#include "ui/HandHint.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"

namespace {
constexpr engine::Color kShown{1, 1, 1, 1};
// The same white at zero alpha, so a fade changes the opacity and never the tint.
constexpr engine::Color kHidden{1, 1, 1, 0};
}  // namespace

void HandHint::describe(engine::TypeBuilder<HandHint>& b) {
    b.name("HandHint")
        .field("swipeHandToPos", &HandHint::swipeHandToPos)
        .field("time", &HandHint::time)
        .op("ShowClickHint", &HandHint::ShowClickHint)
        .op("HideClickHint", &HandHint::HideClickHint)
        .op("ShowSwipeHint", &HandHint::ShowSwipeHint)
        .op("HideSwipeHint", &HandHint::HideSwipeHint);
}

void HandHint::onCreate() {
    if (!sprite()) engine::Log::error("HandHint on \"" + gameObject()->path() + "\": needs a SpriteRenderer to show the hand");
}

void HandHint::onStart() { oldPos = gameObject()->position(); }

engine::SpriteRenderer* HandHint::sprite() const { return gameObject()->getComponent<engine::SpriteRenderer>(); }

void HandHint::ShowClickHint() {
    engine::TweenManager& tw = engine().tweens();
    tw.pause(kClickPulseId);
    tw.rewind(kClickPulseId);
    if (auto* s = sprite()) tw.color(s, kShown, 0.25f);
    // Relative: a hand at scale 1 pulses between 1 and 1.1, one beat up and down taking 0.5 s.
    tw.localScale(gameObject(), {0.1f, 0.1f, 0.1f}, 0.25f,
                  {.loops = -1, .loopType = engine::LoopType::Yoyo, .relative = true, .id = kClickPulseId});
}

void HandHint::HideClickHint() {
    engine::TweenManager& tw = engine().tweens();
    if (auto* s = sprite()) tw.color(s, kHidden, 0.25f);
    // Pausing leaves the scale wherever the pulse stood; the rewind in the next ShowClickHint
    // takes it back.
    tw.pause(kClickPulseId);
}

void HandHint::ShowSwipeHint() {
    engine::TweenManager& tw = engine().tweens();
    tw.rewind(kSwipeLoopId);
    if (auto* s = sprite()) tw.color(s, kShown, 0.25f);
    // Each loop is one way, so a `time` of 2 gives 4 s there and back, at an even speed.
    tw.localMove(gameObject(), swipeHandToPos, time,
                 {.ease = engine::Ease::Linear, .loops = -1, .loopType = engine::LoopType::Yoyo, .id = kSwipeLoopId});
}

void HandHint::HideSwipeHint() {
    if (auto* s = sprite()) engine().tweens().color(s, kHidden, 0.25f, {.ease = engine::Ease::Linear});
    ResetPosition();
}

// oldPos is a world position given to a local move: the two agree while the hand's parent
// sits at the origin unrotated and unscaled, as the kitchen places it.
void HandHint::ResetPosition() { engine().tweens().localMove(gameObject(), oldPos, 0.5f); }
