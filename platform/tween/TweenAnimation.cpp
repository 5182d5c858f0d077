/*
 * Plays one tween described by plain fields, on the object the component sits on. Starting copies
 * the fields into tween settings, picks the tween manager call that fits the chosen property and
 * keeps the handle in tween_. The playback controls then act on that handle; Play and Restart
 * build a new tween when it is no longer active. Destroying the component kills the tween, which
 * the completion callback relies on.
 */
#include "platform/tween/TweenAnimation.h"

#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {
// Indexed by enumerator value, so a new property needs its name at the same position here as in
// the enum.
constexpr const char* kPropertyNames[] = {
    "move",        "localMove",  "localMoveX",  "localMoveY", "localRotate", "localScale", "punchScale",
    "localJump",   "spriteColor", "spriteFade", "spriteSize", "imageColor",  "imageFade",  "imageFill",
};
static_assert(std::size(kPropertyNames) == static_cast<size_t>(AnimatedProperty::ImageFill) + 1);
}  // namespace

// The argument's value is unused: its type alone picks this overload.
std::span<const char* const> enumNames(AnimatedProperty) { return kPropertyNames; }

// Copies the settings but not tween_, which starts out empty. With a shared handle, destroying the
// copy would kill the original's tween. The list is written by hand, so a new setting has to be
// added here as well as in describe().
TweenAnimation::TweenAnimation(const TweenAnimation& o)
    : Behaviour(o),
      property(o.property),
      endValue(o.endValue),
      endColor(o.endColor),
      duration(o.duration),
      ease(o.ease),
      loops(o.loops),
      loopType(o.loopType),
      rotateMode(o.rotateMode),
      id(o.id),
      idIsInt(o.idIsInt),
      intId(o.intId),
      relative(o.relative),
      delay(o.delay),
      autoplay(o.autoplay),
      jumpPower(o.jumpPower),
      jumps(o.jumps),
      vibrato(o.vibrato),
      elasticity(o.elasticity),
      completeMessage(o.completeMessage) {}

void TweenAnimation::onStart() {
    // Play() may have run before this, and a second start would overwrite the handle of the tween
    // already under way.
    if (autoplay && !tween_.isActive()) tween_ = start();
}

void TweenAnimation::onDestroy() { tween_.kill(); }

void TweenAnimation::Play() {
    // An active tween goes on with the values it was made with; edited fields such as duration are
    // read again only when start() builds a new one.
    if (tween_.isActive()) tween_.play();
    else tween_ = start();
}

void TweenAnimation::Pause() { tween_.pause(); }

void TweenAnimation::Rewind() { tween_.rewind(); }

void TweenAnimation::Restart() {
    if (tween_.isActive()) tween_.restart();
    else tween_ = start();
}

TweenHandle TweenAnimation::start() {
    TweenSettings s;
    s.ease = ease;
    s.loops = loops;
    s.loopType = loopType;
    s.relative = relative;
    s.delay = delay;
    // The integer id wins when idIsInt is set, even if id holds text too; with neither, the
    // settings keep their default id.
    if (idIsInt) s.id = intId;
    else if (!id.empty()) s.id = id;
    // Rewind and Restart work through the stored handle, so the tween is asked to stay after it
    // completes.
    s.keepWhenDone = true;
    TweenHandle h = make(s);
    // The tween ends with this component (onDestroy) or its object, so it may keep THIS.
    if (!completeMessage.empty())
        h.onComplete([this] { gameObject()->engine().sendMessage(gameObject(), completeMessage); });
    return h;
}

// Gives an empty handle when the property needs a component that the object lacks.
TweenHandle TweenAnimation::make(const TweenSettings& s) {
    GameObject* o = gameObject();
    TweenManager& tw = engine().tweens();
    // Passes the pointer through, so a lookup, its error message and the null test fit in one if
    // condition.
    auto needs = [&](auto* component, const char* type) {
        if (!component)
            Log::error("TweenAnimation on \"" + o->path() + "\": property \"" +
                       std::string(enumName(property)) + "\" needs a " + type + " on the object");
        return component;
    };
    const Vector3 e = endValue;
    // UI elements are placed by their anchored position, so a local move moves that.
    RectTransform* rect = getComponent<RectTransform>();
    // Only the three local moves switch to the anchored position; Move and LocalJump act on the
    // object even when it has a RectTransform. With endValue (40, 10, 5), LocalMove on a UI
    // element goes to (40, 10) and z is dropped.
    switch (property) {
        case AnimatedProperty::Move: return tw.move(o, e, duration, s);
        case AnimatedProperty::LocalMove:
            return rect ? tw.anchorPos(rect, {e.x, e.y}, duration, s) : tw.localMove(o, e, duration, s);
        case AnimatedProperty::LocalMoveX:
            return rect ? tw.anchorPosX(rect, e.x, duration, s) : tw.localMoveX(o, e.x, duration, s);
        case AnimatedProperty::LocalMoveY:
            return rect ? tw.anchorPosY(rect, e.y, duration, s) : tw.localMoveY(o, e.y, duration, s);
        case AnimatedProperty::LocalRotate: return tw.localRotate(o, e, duration, rotateMode, s);
        case AnimatedProperty::LocalScale: return tw.localScale(o, e, duration, s);
        case AnimatedProperty::PunchScale: return tw.punchScale(o, e, duration, vibrato, elasticity, s);
        case AnimatedProperty::LocalJump: return tw.localJump(o, e, jumpPower, jumps, duration, s);
        case AnimatedProperty::SpriteColor:
            if (auto* r = needs(getComponent<SpriteRenderer>(), "SpriteRenderer"))
                return tw.color(r, endColor, duration, s);
            return {};
        // Fades take only the alpha of endColor; its red, green and blue are ignored.
        case AnimatedProperty::SpriteFade:
            if (auto* r = needs(getComponent<SpriteRenderer>(), "SpriteRenderer"))
                return tw.fade(r, endColor.a, duration, s);
            return {};
        case AnimatedProperty::SpriteSize:
            if (auto* r = needs(getComponent<SpriteRenderer>(), "SpriteRenderer"))
                return tw.size(r, {e.x, e.y}, duration, s);
            return {};
        case AnimatedProperty::ImageColor:
            if (auto* i = needs(getComponent<UIImage>(), "UIImage")) return tw.color(i, endColor, duration, s);
            return {};
        case AnimatedProperty::ImageFade:
            if (auto* i = needs(getComponent<UIImage>(), "UIImage")) return tw.fade(i, endColor.a, duration, s);
            return {};
        // The target is endValue.x, and the tween is given the address of the image's fillAmount.
        case AnimatedProperty::ImageFill:
            if (auto* i = needs(getComponent<UIImage>(), "UIImage"))
                return tw.value(i, &i->fillAmount, e.x, duration, s);
            return {};
    }
    // Reached only if property holds a number outside the enum, as each case above returns.
    return {};
}

// The strings are separate from the C++ names, so renaming a member does not change its registered
// name. tween_ is left out, being state of the running component and not a setting.
void TweenAnimation::describe(TypeBuilder<TweenAnimation>& b) {
    b.name("TweenAnimation")
        .field("property", &TweenAnimation::property)
        .field("endValue", &TweenAnimation::endValue)
        .field("endColor", &TweenAnimation::endColor)
        .field("duration", &TweenAnimation::duration)
        .field("ease", &TweenAnimation::ease)
        .field("loops", &TweenAnimation::loops)
        .field("loopType", &TweenAnimation::loopType)
        .field("rotateMode", &TweenAnimation::rotateMode)
        .field("id", &TweenAnimation::id)
        .field("idIsInt", &TweenAnimation::idIsInt)
        .field("intId", &TweenAnimation::intId)
        .field("relative", &TweenAnimation::relative)
        .field("delay", &TweenAnimation::delay)
        .field("autoplay", &TweenAnimation::autoplay)
        .field("jumpPower", &TweenAnimation::jumpPower)
        .field("jumps", &TweenAnimation::jumps)
        .field("vibrato", &TweenAnimation::vibrato)
        .field("elasticity", &TweenAnimation::elasticity)
        .field("completeMessage", &TweenAnimation::completeMessage)
        .op("Play", &TweenAnimation::Play)
        .op("Pause", &TweenAnimation::Pause)
        .op("Rewind", &TweenAnimation::Rewind)
        .op("Restart", &TweenAnimation::Restart);
}

}  // namespace engine
