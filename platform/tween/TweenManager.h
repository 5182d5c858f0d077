#pragma once
// The tween engine: moves a property of a scene object from its value at the start to an
// end value over some game seconds, eased, with loops, delays, ids and completion actions.
//
//   auto& tw = engine().tweens();
//   tw.localMove(door, {0, 3, 0}, 0.5f, {.ease = Ease::OutBack, .id = "door"});
//   tw.fade(sprite, 0, 1, {.delay = 2}).onComplete([this] { gone = true; });
//   tw.localRotate(coin, {0, 360, 0}, 1, RotateMode::Literal, {.ease = Ease::Linear, .loops = -1});
//   tw.pause("door");
//
// When it runs: once a frame after the timed sequences, in game time (time scale 0 freezes
// every tween). Tweens advance in creation order, so of two tweens on one property the
// newer one sets the value that frame; neither cancels the other. A tween created before
// this frame's update (in a hook, or between frames) is advanced in this update; one
// created during the update (from a completion action) is first advanced in the next.
//
// A tween captures its start value when it starts, after its delay, not when it is made.
// It keeps running while its object is inactive, and ends quietly (no completion) when
// its target object or component is destroyed. The completion action runs in the frame
// the last loop ends, right after the final value is written; endless tweens never
// complete. Creating, pausing and killing tweens from a completion action or any hook is
// safe.
//
// Storage is pooled: once the pool has grown to the largest number of tweens alive at one
// time, making and ending tweens allocates nothing (text ids are kept after first use).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"
#include "platform/tween/TweenAction.h"
#include "platform/tween/TweenSlots.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Engine;
class TweenManager;

// Refers to one tween; reads inactive once the tween ended or was killed. Copies refer
// to the same tween. Must not outlive the engine.
class TweenHandle {
public:
    TweenHandle() = default;
    bool isActive() const;   // still held by the engine (a kept, ended tween is)
    bool isPlaying() const;  // active, not paused, not ended
    void pause() const;
    // Resumes a paused tween; a kept tween that ended plays again from the start.
    void play() const;
    // Puts the target back to the start value and leaves the tween paused at the start.
    void rewind() const;
    void restart() const;  // rewind, then play
    void kill() const;     // ends it where it is, without the completion action
    // Runs ACTION in the frame the tween's last loop ends (after its final value is
    // written); never for endless tweens, killed ones or ones whose target was destroyed.
    // Replaces an earlier action.
    TweenHandle onComplete(TweenAction action) const;

private:
    friend class TweenManager;
    TweenHandle(TweenManager* m, uint32_t slot, uint32_t generation) : manager_(m), slot_(slot), generation_(generation) {}
    TweenManager* manager_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

class TweenManager {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every tween by DELTATIME game seconds; the engine calls it once a frame.
    void update(float deltaTime);

    // Transforms. A missing object logs an error and gives an inactive handle.
    TweenHandle move(GameObject* object, Vector3 end, float duration, TweenSettings settings = {});
    TweenHandle localMove(GameObject* object, Vector3 end, float duration, TweenSettings settings = {});
    TweenHandle localMoveX(GameObject* object, float end, float duration, TweenSettings settings = {});
    TweenHandle localMoveY(GameObject* object, float end, float duration, TweenSettings settings = {});
    // END is Euler angles in degrees; with LocalAxisAdd it is the turn to add.
    TweenHandle localRotate(GameObject* object, Vector3 end, float duration, RotateMode mode = RotateMode::Shortest,
                            TweenSettings settings = {});
    TweenHandle localScale(GameObject* object, Vector3 end, float duration, TweenSettings settings = {});
    // Swings the scale out by PUNCH, then VIBRATO times to alternate sides, each swing
    // smaller by the same step, and back: VIBRATO + 2 legs of equal time, each eased in and
    // out. ELASTICITY (0..1) is how far the swings back past the start go. With VIBRATO 0
    // it swells by PUNCH and settles back once. Ends exactly at the start scale.
    TweenHandle punchScale(GameObject* object, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1,
                           TweenSettings settings = {});
    // Moves to END (eased) while hopping JUMPS times, POWER high on the local Y axis. Ends
    // exactly at END.
    TweenHandle localJump(GameObject* object, Vector3 end, float power, int jumps, float duration,
                          TweenSettings settings = {});

    // Sprites and UI images; a fade tweens the alpha only.
    TweenHandle color(SpriteRenderer* sprite, Color end, float duration, TweenSettings settings = {});
    TweenHandle fade(SpriteRenderer* sprite, float alpha, float duration, TweenSettings settings = {});
    TweenHandle size(SpriteRenderer* sprite, Vector2 end, float duration, TweenSettings settings = {});
    TweenHandle color(UIImage* image, Color end, float duration, TweenSettings settings = {});
    TweenHandle fade(UIImage* image, float alpha, float duration, TweenSettings settings = {});

    // UI rectangles: the anchored position, both axes or one; the jump hops on Y.
    TweenHandle anchorPos(RectTransform* rect, Vector2 end, float duration, TweenSettings settings = {});
    TweenHandle anchorPosX(RectTransform* rect, float end, float duration, TweenSettings settings = {});
    TweenHandle anchorPosY(RectTransform* rect, float end, float duration, TweenSettings settings = {});
    TweenHandle anchorJump(RectTransform* rect, Vector2 end, float power, int jumps, float duration,
                           TweenSettings settings = {});

    // A float owned by OWNER (a fill amount, a gauge); it ends when OWNER is destroyed.
    TweenHandle value(Component* owner, float* field, float end, float duration, TweenSettings settings = {});

    // Every tween with ID; each returns how many tweens it reached.
    int pause(TweenId id);
    int play(TweenId id);
    int rewind(TweenId id);
    int restart(TweenId id);
    int kill(TweenId id);
    // Every tween whose target is TARGET (an object, or a component of it).
    int killTweensOf(const Object* target);
    void killAll();

    // Tweens not ended or killed, paused and delayed ones included.
    size_t runningCount() const;

private:
    friend class TweenHandle;

    using Property = tweenslots::Property;
    using Motion = tweenslots::Motion;
    using Hot = tweenslots::Hot;
    using Cold = tweenslots::Cold;

    struct Key {
        TweenId::Kind kind = TweenId::Kind::None;
        int32_t value = 0;
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // Fills a free slot. Inlined into each maker, so settings written out at the call fold
    // into a handful of stores.
    TweenHandle create(Property property, Motion motion, void* where, const std::shared_ptr<LifeToken>& life,
                       float e0, float e1, float e2, float e3, float duration, const TweenSettings& settings,
                       float extraA = 0, float extraB = 0);
    static TweenHandle refuse(const char* what);  // logs; an inactive handle
    void grow();                                  // adds a free slot
    int32_t internText(std::string_view text);
    static void readProperty(Property property, void* where, float* v);
    static void writeProperty(Property property, void* where, const float* v);
    static void shiftLoop(Hot& t);
    bool advanceSlow(uint32_t slot);
    void capture(uint32_t slot);
    static float progressOf(const Hot& t);
    static void apply(Hot& t, float progress);
    static void applyShaped(Hot& t, float progress);
    void complete(uint32_t slot);
    void endSlot(uint32_t slot);
    void compact();
    Key keyOf(const TweenId& id) const;
    bool valid(uint32_t slot, uint32_t generation) const;
    template <class F>
    int forEachWithId(TweenId id, F&& f);

    void pauseSlot(uint32_t slot);
    void playSlot(uint32_t slot);
    void rewindSlot(uint32_t slot);
    void reserveSlots(size_t n);

    // Room for the tweens a scene usually has running at once.
    static constexpr size_t kStartSlots = 256;
    std::vector<Hot> hot_;             // per slot: what a step reads and writes
    std::vector<Cold> cold_;           // per slot: the rest
    std::vector<uint32_t> order_;      // live slots in creation order
    std::vector<uint32_t> free_;
    std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>> texts_;
    bool updating_ = false;
    bool hasDead_ = false;
};

[[gnu::always_inline]] inline TweenHandle TweenManager::create(Property property, Motion motion, void* where,
                                                               const std::shared_ptr<LifeToken>& life, float e0,
                                                               float e1, float e2, float e3, float duration,
                                                               const TweenSettings& s, float extraA, float extraB) {
    using namespace tweenslots;
    if (free_.empty()) [[unlikely]]
        grow();
    const uint32_t slot = free_.back();
    free_.pop_back();
    const float delay = s.delay > 0 ? s.delay : 0;
    Hot& t = hot_[slot];
    t.time = -delay;
    t.duration = duration > 0 ? duration : 0;
    t.flags = static_cast<uint8_t>(kPlaying | (s.loops < 0 ? kEndless : 0) |
                                   static_cast<uint8_t>(s.loopType) << kLoopShift);
    t.ease = s.ease;
    t.motion = motion;
    t.property = property;
    t.target = where;
    t.life = life.get();
    if (motion == Motion::Punch || motion == Motion::Jump) {
        t.a[3] = extraA;
        t.b[3] = extraB;
    }
    Cold& c = cold_[slot];
    // A free slot's reference is always empty (endSlot resets it), so a new one may be
    // made in its place without releasing the old.
    ::new (static_cast<void*>(&c.life)) std::shared_ptr<LifeToken>(life);
    c.end[0] = e0;
    c.end[1] = e1;
    c.end[2] = e2;
    c.end[3] = e3;
    c.delay = delay;
    c.loops = s.loops < 0 ? -1 : (s.loops > 1 ? s.loops : 1);
    c.idKind = s.id.kind();
    c.relative = s.relative;
    c.keep = s.keepWhenDone;
    c.idValue = s.id.kind() == TweenId::Kind::Text ? internText(s.id.text()) : s.id.number();
    order_.push_back(slot);
    return {this, slot, c.generation};
}

inline TweenHandle TweenManager::move(GameObject* o, Vector3 e, float duration, TweenSettings s) {
    if (!o) [[unlikely]]
        return refuse("object");
    return create(Property::Position, Motion::Lerp, o, o->lifeToken(), e.x, e.y, e.z, 0, duration, s);
}

inline TweenHandle TweenManager::localMove(GameObject* o, Vector3 e, float duration, TweenSettings s) {
    if (!o) [[unlikely]]
        return refuse("object");
    return create(Property::LocalPosition, Motion::Lerp, o, o->lifeToken(), e.x, e.y, e.z, 0, duration, s);
}

inline TweenHandle TweenManager::localMoveX(GameObject* o, float e, float duration, TweenSettings s) {
    if (!o) [[unlikely]]
        return refuse("object");
    return create(Property::LocalPositionX, Motion::Lerp, o, o->lifeToken(), e, 0, 0, 0, duration, s);
}

inline TweenHandle TweenManager::localMoveY(GameObject* o, float e, float duration, TweenSettings s) {
    if (!o) [[unlikely]]
        return refuse("object");
    return create(Property::LocalPositionY, Motion::Lerp, o, o->lifeToken(), e, 0, 0, 0, duration, s);
}

inline TweenHandle TweenManager::localRotate(GameObject* o, Vector3 e, float duration, RotateMode mode,
                                             TweenSettings s) {
    if (!o) [[unlikely]]
        return refuse("object");
    switch (mode) {
        case RotateMode::Literal:
            return create(Property::LocalEuler, Motion::Lerp, o, o->lifeToken(), e.x, e.y, e.z, 0, duration, s);
        case RotateMode::LocalAxisAdd:
            return create(Property::LocalRotation, Motion::AddEuler, o, o->lifeToken(), e.x, e.y, e.z, 0, duration,
                          s);
        case RotateMode::Shortest: break;
    }
    return create(Property::LocalRotation, Motion::Slerp, o, o->lifeToken(), e.x, e.y, e.z, 0, duration, s);
}

inline TweenHandle TweenManager::localScale(GameObject* o, Vector3 e, float duration, TweenSettings s) {
    if (!o) [[unlikely]]
        return refuse("object");
    return create(Property::LocalScale, Motion::Lerp, o, o->lifeToken(), e.x, e.y, e.z, 0, duration, s);
}

inline TweenHandle TweenManager::punchScale(GameObject* o, Vector3 punch, float duration, int vibrato,
                                            float elasticity, TweenSettings s) {
    if (!o) [[unlikely]]
        return refuse("object");
    return create(Property::LocalScale, Motion::Punch, o, o->lifeToken(), punch.x, punch.y, punch.z, 0, duration,
                  s, static_cast<float>(vibrato > 0 ? vibrato : 0),
                  elasticity < 0 ? 0.f : (elasticity > 1 ? 1.f : elasticity));
}

inline TweenHandle TweenManager::localJump(GameObject* o, Vector3 e, float power, int jumps, float duration,
                                           TweenSettings s) {
    if (!o) [[unlikely]]
        return refuse("object");
    return create(Property::LocalPosition, Motion::Jump, o, o->lifeToken(), e.x, e.y, e.z, 0, duration, s, power,
                  static_cast<float>(jumps > 1 ? jumps : 1));
}

inline TweenHandle TweenManager::anchorPos(RectTransform* r, Vector2 e, float duration, TweenSettings s) {
    if (!r) [[unlikely]]
        return refuse("rectangle");
    return create(Property::AnchoredPosition, Motion::Lerp, r, r->lifeToken(), e.x, e.y, 0, 0, duration, s);
}

inline TweenHandle TweenManager::anchorPosX(RectTransform* r, float e, float duration, TweenSettings s) {
    if (!r) [[unlikely]]
        return refuse("rectangle");
    return create(Property::AnchoredPositionX, Motion::Lerp, r, r->lifeToken(), e, 0, 0, 0, duration, s);
}

inline TweenHandle TweenManager::anchorPosY(RectTransform* r, float e, float duration, TweenSettings s) {
    if (!r) [[unlikely]]
        return refuse("rectangle");
    return create(Property::AnchoredPositionY, Motion::Lerp, r, r->lifeToken(), e, 0, 0, 0, duration, s);
}

inline TweenHandle TweenManager::anchorJump(RectTransform* r, Vector2 e, float power, int jumps, float duration,
                                            TweenSettings s) {
    if (!r) [[unlikely]]
        return refuse("rectangle");
    return create(Property::AnchoredPosition, Motion::Jump, r, r->lifeToken(), e.x, e.y, 0, 0, duration, s, power,
                  static_cast<float>(jumps > 1 ? jumps : 1));
}

inline TweenHandle TweenManager::color(SpriteRenderer* r, Color e, float duration, TweenSettings s) {
    if (!r) [[unlikely]]
        return refuse("sprite");
    return create(Property::SpriteColor, Motion::Lerp, r, r->lifeToken(), e.r, e.g, e.b, e.a,
                  duration, s);
}

inline TweenHandle TweenManager::fade(SpriteRenderer* r, float alpha, float duration, TweenSettings s) {
    if (!r) [[unlikely]]
        return refuse("sprite");
    return create(Property::SpriteAlpha, Motion::Lerp, r, r->lifeToken(), alpha, 0, 0, 0, duration,
                  s);
}

inline TweenHandle TweenManager::size(SpriteRenderer* r, Vector2 e, float duration, TweenSettings s) {
    if (!r) [[unlikely]]
        return refuse("sprite");
    return create(Property::SpriteSize, Motion::Lerp, r, r->lifeToken(), e.x, e.y, 0, 0, duration,
                  s);
}

inline TweenHandle TweenManager::color(UIImage* i, Color e, float duration, TweenSettings s) {
    if (!i) [[unlikely]]
        return refuse("image");
    return create(Property::ImageColor, Motion::Lerp, i, i->lifeToken(), e.r, e.g, e.b, e.a,
                  duration, s);
}

inline TweenHandle TweenManager::fade(UIImage* i, float alpha, float duration, TweenSettings s) {
    if (!i) [[unlikely]]
        return refuse("image");
    return create(Property::ImageAlpha, Motion::Lerp, i, i->lifeToken(), alpha, 0, 0, 0, duration,
                  s);
}

inline TweenHandle TweenManager::value(Component* owner, float* field, float e, float duration, TweenSettings s) {
    if (!owner || !field) [[unlikely]]
        return refuse(owner ? "field" : "component");
    return create(Property::Float, Motion::Lerp, field, owner->lifeToken(), e, 0, 0, 0, duration,
                  s);
}

}  // namespace engine
