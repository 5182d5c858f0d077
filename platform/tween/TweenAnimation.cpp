/*
 * Builds one tween from the fields of a scene component and controls it through the handle in
 * tween_. describe() registers the fields and operations by name, and the FieldTraits setters turn
 * texts into enum values. onStart(), Play() and Restart() call start() when no tween is active; it
 * packs the settings and has make() pick the TweenManager call for the property. onDestroy() must
 * kill the tween, since its completion callback keeps a pointer to this component.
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
// Indexed by AnimatedProperty, both to parse a name and to word the error in make(), so the order
// must be the enum's. The assert below checks only the length.
constexpr const char* kPropertyNames[] = {
    "move",        "localMove",  "localMoveX",  "localMoveY", "localRotate", "localScale", "punchScale",
    "localJump",   "spriteColor", "spriteFade", "spriteSize", "imageColor",  "imageFade",  "imageFill",
};
static_assert(std::size(kPropertyNames) == static_cast<size_t>(AnimatedProperty::ImageFill) + 1);
// A position in this table or the next is cast straight to LoopType or RotateMode, so both must
// follow the order of their enum; no assert checks them.
constexpr const char* kLoopTypeNames[] = {"Restart", "Yoyo", "Incremental"};
constexpr const char* kRotateModeNames[] = {"Shortest", "Literal", "LocalAxisAdd"};

template <class E, size_t N>
std::optional<E> byName(const char* const (&names)[N], std::string_view name) {
    // Names match exactly, case included: "Yoyo" is found at index 1, while "yoyo" runs through
    // the table and gives nullopt.
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    return std::nullopt;
}

template <size_t N>
std::string joined(const char* const (&names)[N]) {
    std::string out;
    // The std::string around the name is needed, as two plain char pointers cannot be added.
    for (size_t i = 0; i < N; ++i) out += (i ? ", " : "") + std::string(names[i]);
    return out;
}

// Returns an empty string on success, otherwise the error text. FIELD is written only once the
// name has been found, so a refused value leaves the earlier setting in place.
template <class E>
std::string setNamed(E& field, const FieldValue& v, std::optional<E> (*parse)(std::string_view),
                     const std::string& allowed) {
    if (v.kind != FieldValue::Kind::String) return "expected a text (one of " + allowed + ")";
    auto e = parse(v.text);
    if (!e) return "unknown name \"" + v.text + "\" (one of " + allowed + ")";
    field = *e;
    return "";
}
}  // namespace

std::optional<AnimatedProperty> animatedPropertyFromName(std::string_view name) {
    return byName<AnimatedProperty>(kPropertyNames, name);
}
std::optional<LoopType> loopTypeFromName(std::string_view name) { return byName<LoopType>(kLoopTypeNames, name); }
std::optional<RotateMode> rotateModeFromName(std::string_view name) {
    return byName<RotateMode>(kRotateModeNames, name);
}

std::string FieldTraits<Ease>::set(Ease& f, const FieldValue& v) { return setNamed(f, v, &easeFromName, easeNames()); }
std::string FieldTraits<LoopType>::set(LoopType& f, const FieldValue& v) {
    return setNamed(f, v, &loopTypeFromName, joined(kLoopTypeNames));
}
std::string FieldTraits<RotateMode>::set(RotateMode& f, const FieldValue& v) {
    return setNamed(f, v, &rotateModeFromName, joined(kRotateModeNames));
}
std::string FieldTraits<AnimatedProperty>::set(AnimatedProperty& f, const FieldValue& v) {
    return setNamed(f, v, &animatedPropertyFromName, joined(kPropertyNames));
}

// The members are listed by hand so that tween_ starts out empty: with a copied handle, destroying
// the clone would kill the original's tween. A new setting must be added to this list, or clones
// silently get its default.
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
    // Play() may have been called before the first frame; starting again would overwrite the
    // handle of the tween it made and leave two running on one object.
    if (autoplay && !tween_.isActive()) tween_ = start();
}

void TweenAnimation::onDestroy() { tween_.kill(); }

// An active tween goes on with the settings it was built with. Without one, before the first start
// or after a kill, start() builds a new tween from the fields as they are now, so changed fields
// take effect only then.
void TweenAnimation::Play() {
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
    // With idIsInt set the integer id is used even when it is 0, and the text id is ignored. If
    // the text is empty too, the tween keeps the default id of TweenSettings.
    if (idIsInt) s.id = intId;
    else if (!id.empty()) s.id = id;
    // Keeps the finished tween reachable through tween_, so that Rewind() and a second Play()
    // still have something to act on.
    s.keepWhenDone = true;
    // Whether a callback is attached is decided here, but its text is read on completion: a
    // completeMessage changed meanwhile is sent in its new form, while one that was empty at the
    // start is not sent at all.
    TweenHandle h = make(s);
    // The tween ends with this component (onDestroy) or its object, so it may keep THIS.
    if (!completeMessage.empty())
        h.onComplete([this] { gameObject()->engine().sendMessage(gameObject(), completeMessage); });
    return h;
}

TweenHandle TweenAnimation::make(const TweenSettings& s) {
    GameObject* o = gameObject();
    TweenManager& tw = engine().tweens();
    // Passes the component through with its own type, or logs which object and property lack it
    // and returns null. The caller then returns an empty handle, so tween_ stays inactive and a
    // later Play() tries again.
    auto needs = [&](auto* component, const char* type) {
        if (!component)
            Log::error("TweenAnimation on \"" + o->path() + "\": property \"" +
                       kPropertyNames[static_cast<size_t>(property)] + "\" needs a " + type + " on the object");
        return component;
    };
    const Vector3 e = endValue;
    // UI elements are placed by their anchored position, so a local move moves that.
    RectTransform* rect = getComponent<RectTransform>();
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // new property; the return after the switch catches values outside the enum.
    switch (property) {
        case AnimatedProperty::Move: return tw.move(o, e, duration, s);
        case AnimatedProperty::LocalMove:
            // For a UI element only x and y are used and the z of endValue is dropped.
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
        case AnimatedProperty::ImageFill:
            // The tween writes through a pointer into the image, which is good only while that
            // image exists, so the image is handed over along with it.
            if (auto* i = needs(getComponent<UIImage>(), "UIImage"))
                return tw.value(i, &i->fillAmount, e.x, duration, s);
            return {};
    }
    return {};
}

void TweenAnimation::describe(TypeBuilder<TweenAnimation>& b) {
    // The strings are the keys that scene data uses, so renaming one breaks the scenes that
    // contain it, whereas a C++ member can be renamed freely if its string stays. A new setting
    // needs an entry here and in the copy constructor.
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
