/*
 * Advances pooled tweens by elapsed time and writes the resulting values straight into scene
 * objects, sprites, images, rectangles or plain floats. Each tween is a slot index shared by hot_
 * and cold_; order_ lists the slots in use and free_ the ones that can be handed out. update takes
 * a short path for a tween in mid-loop and leaves starts, loop ends and completion to advanceSlow
 * and complete. Ending a tween marks its slot dead and raises its generation, which turns old
 * handles inactive; compact later moves the slot to free_. Compaction has to wait until no update
 * is walking order_. Handle calls and calls by id end in the same per-slot functions, so both
 * follow the same state changes.
 */
#include "platform/tween/TweenManager.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"

namespace engine {

using namespace tweenslots;

namespace {
// A tween ends in the frame whose clock reaches its end within float noise, so a 1 s tween
// stepped at 1/60 s ends in frame 60 however the frame times add up.
constexpr float kEpsilon = 1e-5f;
// More loop ends than this in one update (a near-zero duration) drop the rest of the time.
constexpr int kMaxWrapsPerUpdate = 64;

// Four floats hold a quaternion as x, y, z, w, the order in which store writes it.
Quaternion quat(const float* v) { return {v[0], v[1], v[2], v[3]}; }
void store(float* v, Quaternion q) {
    v[0] = q.x;
    v[1] = q.y;
    v[2] = q.z;
    v[3] = q.w;
}
void store(float* v, Vector3 p) {
    v[0] = p.x;
    v[1] = p.y;
    v[2] = p.z;
}
void store(float* v, Color c) {
    v[0] = c.r;
    v[1] = c.g;
    v[2] = c.b;
    v[3] = c.a;
}
Vector3 vec(const float* v) { return {v[0], v[1], v[2]}; }

// The share of the punch at T (0..1): from 0 out to the whole punch (1), then VIBRATO swings
// to alternate sides, each smaller by the same step (those back past the start ELASTICITY
// times as far), and back to 0. The VIBRATO + 2 legs take equal time, each eased in and out
// (half a cosine), so the curve passes exactly through those points and never overshoots.
float punchPoint(int i, int vibrato, float elasticity) {
    if (i <= 0 || i > vibrato + 1) return 0;
    const float left = 1 - static_cast<float>(i - 1) / static_cast<float>(vibrato + 1);
    return (i - 1) % 2 ? -left * elasticity : left;
}
float punchCurve(float t, float vibrato, float elasticity) {
    // The negated test also sends a NaN to 0. Returning 0 from t = 1 on makes the punch end
    // exactly on the start value.
    if (!(t > 0) || t >= 1) return 0;
    const int n = static_cast<int>(vibrato);
    const float at = t * static_cast<float>(n + 2);
    // The clamp keeps a product that rounds up to n + 2 in the last leg. With vibrato 2,
    // elasticity 1 and t = 0.375, at is 1.5: halfway through leg 1, from 1 to -2/3, which gives
    // 1/6.
    const int leg = std::min(static_cast<int>(at), n + 1);
    const float from = punchPoint(leg, n, elasticity), to = punchPoint(leg + 1, n, elasticity);
    return from + (to - from) * (1 - std::cos(kPi * (at - static_cast<float>(leg)))) / 2;
}
}  // namespace

TweenManager::TweenManager(Engine&) {
    static_assert(sizeof(void*) != 8 || sizeof(Hot) == 64, "a step reads one cache line");
    static_assert(sizeof(void*) != 8 || offsetof(Cold, origin) <= 64, "creation writes one cache line of Cold");
    reserveSlots(kStartSlots);
}
TweenManager::~TweenManager() = default;

// WHERE must be of the type that P implies, because the casts check nothing; the makers in the
// header pair the two. Single-value properties fill v[0] alone, so the caller clears the rest
// first.
void TweenManager::readProperty(Property p, void* where, float* v) {
    auto* o = static_cast<GameObject*>(where);
    switch (p) {
        case Property::Position: store(v, o->position()); break;
        case Property::LocalPosition: store(v, o->localPosition()); break;
        case Property::LocalPositionX: v[0] = o->localPosition().x; break;
        case Property::LocalPositionY: v[0] = o->localPosition().y; break;
        case Property::LocalRotation: store(v, o->localRotation()); break;
        case Property::LocalEuler: store(v, o->localEulerAngles()); break;
        case Property::LocalScale: store(v, o->localScale()); break;
        case Property::SpriteColor: store(v, static_cast<SpriteRenderer*>(where)->color); break;
        case Property::SpriteAlpha: v[0] = static_cast<SpriteRenderer*>(where)->color.a; break;
        case Property::SpriteSize: {
            Vector2 size = static_cast<SpriteRenderer*>(where)->size;
            v[0] = size.x;
            v[1] = size.y;
            break;
        }
        case Property::ImageColor: store(v, static_cast<UIImage*>(where)->color); break;
        case Property::ImageAlpha: v[0] = static_cast<UIImage*>(where)->color.a; break;
        case Property::AnchoredPosition: {
            Vector2 p = static_cast<RectTransform*>(where)->anchoredPosition;
            v[0] = p.x;
            v[1] = p.y;
            break;
        }
        case Property::AnchoredPositionX: v[0] = static_cast<RectTransform*>(where)->anchoredPosition.x; break;
        case Property::AnchoredPositionY: v[0] = static_cast<RectTransform*>(where)->anchoredPosition.y; break;
        case Property::Float: v[0] = *static_cast<float*>(where); break;
    }
}

[[gnu::always_inline]] inline void TweenManager::writeProperty(Property p, void* where, const float* v) {
    auto* o = static_cast<GameObject*>(where);
    switch (p) {
        case Property::Position: o->setPosition(vec(v)); break;
        case Property::LocalPosition: o->setLocalPosition(vec(v)); break;
        // Reads the whole position and replaces one axis, so a tween on X and another on Y can run
        // on the same object together.
        case Property::LocalPositionX: {
            Vector3 pos = o->localPosition();
            pos.x = v[0];
            o->setLocalPosition(pos);
            break;
        }
        case Property::LocalPositionY: {
            Vector3 pos = o->localPosition();
            pos.y = v[0];
            o->setLocalPosition(pos);
            break;
        }
        case Property::LocalRotation: o->setLocalRotation(quat(v)); break;
        case Property::LocalEuler: o->setLocalEulerAngles(vec(v)); break;
        case Property::LocalScale: o->setLocalScale(vec(v)); break;
        case Property::SpriteColor: static_cast<SpriteRenderer*>(where)->color = {v[0], v[1], v[2], v[3]}; break;
        case Property::SpriteAlpha: static_cast<SpriteRenderer*>(where)->color.a = v[0]; break;
        case Property::SpriteSize: static_cast<SpriteRenderer*>(where)->size = {v[0], v[1]}; break;
        case Property::ImageColor: static_cast<UIImage*>(where)->color = {v[0], v[1], v[2], v[3]}; break;
        case Property::ImageAlpha: static_cast<UIImage*>(where)->color.a = v[0]; break;
        case Property::AnchoredPosition: static_cast<RectTransform*>(where)->anchoredPosition = {v[0], v[1]}; break;
        case Property::AnchoredPositionX: static_cast<RectTransform*>(where)->anchoredPosition.x = v[0]; break;
        case Property::AnchoredPositionY: static_cast<RectTransform*>(where)->anchoredPosition.y = v[0]; break;
        // The target here is a bare float with no lifetime of its own; the life token stored with
        // the tween is that of the component passed as its owner.
        case Property::Float: *static_cast<float*>(where) = v[0]; break;
    }
}

// The key tweens with ID were made under; a text never used for a tween has none (-1).
TweenManager::Key TweenManager::keyOf(const TweenId& id) const {
    switch (id.kind()) {
        case TweenId::Kind::None: return {};
        case TweenId::Kind::Int: return {TweenId::Kind::Int, id.number()};
        case TweenId::Kind::Text: break;
    }
    // Looks the text up without adding it, so pausing or killing by an unknown id does not grow
    // the table.
    auto it = texts_.find(id.text());
    return {TweenId::Kind::Text, it != texts_.end() ? it->second : -1};
}

void TweenManager::grow() {
    // Capacity is raised for all four lists at once, before any is appended to. With 256 slots in
    // use, the next tween reserves 512 and gets slot 256. References into hot_ and cold_ do not
    // survive this.
    if (hot_.size() == hot_.capacity()) reserveSlots(2 * hot_.size());
    free_.push_back(static_cast<uint32_t>(hot_.size()));
    hot_.emplace_back();
    cold_.emplace_back();
}

// The slot lists grow together, so freeing slots and ordering them never allocates.
void TweenManager::reserveSlots(size_t n) {
    // A slot is in order_ from creation until compact moves it to free_, never in both, so neither
    // list can outgrow the number of slots.
    hot_.reserve(n);
    cold_.reserve(n);
    order_.reserve(n);
    free_.reserve(n);
}

TweenHandle TweenManager::refuse(const char* what) {
    // The returned handle has no manager, so calls chained on it do nothing and an action given to
    // it is dropped.
    Log::error(std::string("Tween on a missing ") + what + " ignored");
    return {};
}

int32_t TweenManager::internText(std::string_view text) {
    auto it = texts_.find(text);
    if (it != texts_.end()) return it->second;
    // Numbers follow first use: the first text gets 0, the next 1. Entries are not removed, so a
    // number stored in a slot keeps its meaning and the size is always a fresh number.
    auto n = static_cast<int32_t>(texts_.size());
    texts_.emplace(std::string(text), n);
    return n;
}

// Fixes the start and end of the motion from the target's present value. It runs when the delay is
// over, and again after a rewind, since that clears kStarted.
void TweenManager::capture(uint32_t slot) {
    Hot& t = hot_[slot];
    Cold& c = cold_[slot];
    // Cleared because readProperty may set one component only, while the Lerp case below copies
    // all four.
    float v[4] = {0, 0, 0, 0};
    readProperty(t.property, t.target, v);
    std::copy(v, v + 4, c.origin);
    c.loopsDone = 0;
    t.flags |= kStarted;
    // Saves a division in every step. A zero duration gets 0 here, and progressOf reports such a
    // tween as finished without using it.
    t.invDuration = t.duration > 0 ? 1 / t.duration : 0;
    const bool relative = c.relative;
    switch (t.motion) {
        case Motion::Lerp:
            for (int i = 0; i < 4; ++i) {
                t.a[i] = v[i];
                // A relative end is measured from the captured value: from 5 with an end of 3 it
                // goes to 8, otherwise to 3.
                t.b[i] = relative ? v[i] + c.end[i] : c.end[i];
            }
            break;
        case Motion::Slerp: {
            std::copy(v, v + 4, t.a);
            Vector3 e = vec(c.end);
            // The angles are added before the conversion, so the result is one target orientation,
            // and slerp does not keep whole turns.
            if (relative) e += quat(v).eulerAngles();
            store(t.b, Quaternion::euler(e));
            break;
        }
        case Motion::AddEuler:
            std::copy(v, v + 4, t.a);
            // Kept as angles, not as a quaternion: an end of 360 degrees would otherwise equal the
            // start and nothing would turn.
            std::copy(c.end, c.end + 3, t.b);
            break;
        case Motion::Punch:
            // Three components only: a[3] and b[3] already hold the vibrato and elasticity that
            // create stored. Jump likewise keeps its power and hop count there.
            std::copy(v, v + 3, t.a);
            std::copy(c.end, c.end + 3, t.b);
            break;
        case Motion::Jump:
            for (int i = 0; i < 3; ++i) {
                t.a[i] = v[i];
                t.b[i] = relative ? v[i] + c.end[i] : c.end[i];
            }
            break;
    }
}

// Progress along the current loop, turned round on a yoyo's way back.
inline float TweenManager::progressOf(const Hot& t) {
    // A zero duration counts as a finished loop. At 0.5 s of a 2 s loop the result is 0.25, or
    // 0.75 on the way back.
    float u = t.duration > 0 ? std::min(t.time * t.invDuration, 1.f) : 1.f;
    return t.has(kBackwards) ? 1 - u : u;
}

// Writes the value at PROGRESS (0..1 along the current loop, direction already applied).
// The eased motion is the common case and is inlined into the update loop.
[[gnu::always_inline]] inline void TweenManager::apply(Hot& t, float progress) {
    if (t.motion != Motion::Lerp) [[unlikely]] {
        applyShaped(t, progress);
        return;
    }
    const float e = evaluateEase(t.ease, progress);
    float v[4];
    // Exact at both ends: e == 1 gives b itself.
    for (int i = 0; i < 4; ++i) v[i] = t.a[i] * (1 - e) + t.b[i] * e;
    writeProperty(t.property, t.target, v);
}

void TweenManager::applyShaped(Hot& t, float progress) {
    float e = evaluateEase(t.ease, progress);
    float v[4];
    switch (t.motion) {
        case Motion::Lerp:
            for (int i = 0; i < 4; ++i) v[i] = t.a[i] * (1 - e) + t.b[i] * e;
            break;
        case Motion::Slerp: store(v, slerp(quat(t.a), quat(t.b), e)); break;
        // The angles are scaled before they become a quaternion, so 720 degrees really makes two
        // turns and e = 0.5 is one full turn.
        case Motion::AddEuler: store(v, quat(t.a) * Quaternion::euler(vec(t.b) * e)); break;
        case Motion::Punch: {
            float f = punchCurve(e, t.a[3], t.b[3]);
            for (int i = 0; i < 3; ++i) v[i] = t.a[i] + t.b[i] * f;
            v[3] = 0;
            break;
        }
        case Motion::Jump: {
            for (int i = 0; i < 3; ++i) v[i] = t.a[i] * (1 - e) + t.b[i] * e;
            // Hops follow the unshaped progress while the travel above is eased, so all hops take
            // equal time. With two hops, progress 0.25 gives hop 0.5 and the full power as height;
            // at progress 1 the fraction is 0, so it lands on the end value.
            float hop = progress * t.b[3];
            hop -= std::floor(hop);
            v[1] += t.a[3] * 4 * hop * (1 - hop);
            v[3] = 0;
            break;
        }
    }
    writeProperty(t.property, t.target, v);
}

// Moves the start and end of an incremental tween on by one loop's change.
void TweenManager::shiftLoop(Hot& t) {
    switch (t.motion) {
        case Motion::Lerp:
        case Motion::Jump:
            // Going from 0 to 3 becomes 3 to 6, then 6 to 9. A jump stops at three components so
            // that its power and hop count are not shifted.
            for (int i = 0; i < (t.motion == Motion::Lerp ? 4 : 3); ++i) {
                float d = t.b[i] - t.a[i];
                t.a[i] = t.b[i];
                t.b[i] += d;
            }
            break;
        case Motion::Slerp: {
            Quaternion qa = quat(t.a), qb = quat(t.b);
            store(t.a, qb);
            // The turn from qa to qb is applied once more after qb. Normalizing keeps rounding
            // errors from building up over many loops.
            store(t.b, (qb * (qa.inverse() * qb)).normalized());
            break;
        }
        // Only the start moves on; b holds the turn per loop and stays the same.
        case Motion::AddEuler: store(t.a, (quat(t.a) * Quaternion::euler(vec(t.b))).normalized()); break;
        case Motion::Punch: break;  // a punch comes back to where it began
    }
}

// Starts a tween whose delay ran out, or ends one or more loops; true when the last loop
// ended (its final value is written).
bool TweenManager::advanceSlow(uint32_t slot) {
    Hot& t = hot_[slot];
    if (!t.has(kStarted)) {
        // Negative time is the delay still to run.
        if (t.time < -kEpsilon) return false;
        capture(slot);
        // Time left over after the delay is kept as progress: a 0.5 s delay stepped by 0.3 s
        // starts 0.1 s into the motion. Only a tiny negative rest is cut to 0.
        if (t.time < 0) t.time = 0;
        // A first step that already reaches the end of the loop falls through to the loop handling
        // below, as does a zero duration.
        if (t.time + kEpsilon < t.duration) {
            apply(t, progressOf(t));
            return false;
        }
    }
    const LoopType loopType = t.loopType();
    int wraps = 0;
    do {
        if (!t.has(kEndless)) {
            Cold& c = cold_[slot];
            if (++c.loopsDone >= c.loops) {
                // A yoyo ending on its way back finishes at the start value, so two yoyo loops end
                // where they began.
                apply(t, t.has(kBackwards) ? 0.f : 1.f);
                return true;
            }
        }
        // Carries the overshoot into the next loop: 1.05 s of a 1 s loop goes on at 0.05 s. The
        // lower bound matters when the loop ended slightly early within kEpsilon.
        t.time = std::max(t.time - t.duration, 0.f);
        if (loopType == LoopType::Yoyo) t.flags ^= kBackwards;
        else if (loopType == LoopType::Incremental) shiftLoop(t);
    } while (t.time + kEpsilon >= t.duration && ++wraps < kMaxWrapsPerUpdate);
    // With zero duration and 100 loops, the first update ends 64 loops and the second the other
    // 36.
    if (wraps >= kMaxWrapsPerUpdate) t.time = 0;
    apply(t, progressOf(t));
    return false;
}

void TweenManager::endSlot(uint32_t slot) {
    Hot& t = hot_[slot];
    Cold& c = cold_[slot];
    // Makes a second kill harmless: the generation rises once per life of the slot.
    if (t.state() == kDead) return;
    t.setState(kDead);
    ++c.generation;
    // The token must be released here, since create builds a new one over this field without
    // destroying the old. The slot itself stays in order_ until compact.
    c.life.reset();
    c.onComplete.reset();
    hasDead_ = true;
}

void TweenManager::complete(uint32_t slot) {
    Hot& t = hot_[slot];
    Cold& c = cold_[slot];
    const uint32_t generation = c.generation;
    // Moved out first, so the running action is not destroyed if it kills its own tween or sets
    // another action.
    TweenAction action = std::move(c.onComplete);
    if (c.keep) {
        t.setState(kEnded);
    } else {
        endSlot(slot);
    }
    if (!action) return;
    action();  // may create, kill or rewind tweens: references into the pool are stale now
    // A kept tween gets its action back for the next play, unless the action killed it or set a
    // new one. For a tween not kept, endSlot has already changed the generation, so the action is
    // dropped.
    if (cold_[slot].generation == generation && !cold_[slot].onComplete) cold_[slot].onComplete = std::move(action);
}

void TweenManager::update(float dt) {
    // A completion action that calls update gets no nested step.
    if (updating_) return;
    updating_ = true;
    // The count is fixed here: tweens made by completion actions are appended beyond n and wait
    // for the next update.
    const size_t n = order_.size();
    const uint32_t* order = order_.data();
    Hot* hot = hot_.data();
    // Targets are all over the heap: ask for those of a few tweens ahead early.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const Hot& next = hot[order[i + kAhead]];
            __builtin_prefetch(next.life);
            __builtin_prefetch(next.target, 1);
        }
        const uint32_t slot = order[i];
        Hot& t = hot[slot];
        const uint8_t flags = t.flags;
        if ((flags & kStateMask) == kDead) continue;
        // Tested before the target is touched, and before the paused check below, so paused and
        // kept tweens of a destroyed object are released too.
        if (!t.life->object) [[unlikely]] {
            endSlot(slot);
            continue;
        }
        if ((flags & kStateMask) != kPlaying) continue;
        const float time = t.time + dt;
        t.time = time;
        // Delayed tweens lack kStarted and so go to advanceSlow each frame until their time
        // reaches 0.
        if ((flags & kStarted) && time + kEpsilon < t.duration) [[likely]] {
            const float u = time * t.invDuration;
            apply(t, (flags & kBackwards) ? 1 - u : u);
        } else if (advanceSlow(slot)) {
            complete(slot);
            order = order_.data();  // the action may have made tweens
            hot = hot_.data();
        }
    }
    updating_ = false;
    if (hasDead_) compact();
}

// Closes the gaps in place and keeps creation order: {4, 7, 2} with 7 dead becomes {4, 2}, and 7
// can be used again.
void TweenManager::compact() {
    size_t w = 0;
    for (uint32_t slot : order_) {
        if (hot_[slot].state() == kDead) free_.push_back(slot);
        else order_[w++] = slot;
    }
    order_.resize(w);
    hasDead_ = false;
}

bool TweenManager::valid(uint32_t slot, uint32_t generation) const {
    // The generation tells the tween a handle was made for from a later one in the same slot.
    return slot < cold_.size() && cold_[slot].generation == generation && hot_[slot].state() != kDead;
}

void TweenManager::pauseSlot(uint32_t slot) {
    // A tween still in its delay counts as playing, so pausing it stops the delay as well. A kept,
    // ended tween is left as it is.
    if (hot_[slot].state() == kPlaying) hot_[slot].setState(kPaused);
}

void TweenManager::playSlot(uint32_t slot) {
    Hot& t = hot_[slot];
    // rewindSlot leaves the tween paused, and the next line then sets it playing, so this order is
    // needed.
    if (t.state() == kEnded) rewindSlot(slot);
    if (t.state() == kPaused) t.setState(kPlaying);
}

void TweenManager::rewindSlot(uint32_t slot) {
    Hot& t = hot_[slot];
    Cold& c = cold_[slot];
    if (t.state() == kDead) return;
    // Before the start there is no captured origin to restore. The origin is used instead of t.a
    // because incremental loops move t.a on.
    if (t.has(kStarted) && t.life->object) writeProperty(t.property, t.target, c.origin);
    t.setState(kPaused);
    // Without kStarted the next run captures its start value afresh, and the delay set below runs
    // again.
    t.flags &= static_cast<uint8_t>(~(kStarted | kBackwards));
    c.loopsDone = 0;
    t.time = -c.delay;
}

template <class F>
int TweenManager::forEachWithId(TweenId id, F&& f) {
    Key key = keyOf(id);
    if (key.kind == TweenId::Kind::None || (key.kind == TweenId::Kind::Text && key.value < 0)) return 0;
    int count = 0;
    // F may create tweens (a rewind writes values, nothing more), so walk by index.
    for (size_t i = 0; i < order_.size(); ++i) {
        uint32_t slot = order_[i];
        const Cold& c = cold_[slot];
        // Kind and value must both match, since integer id 3 and the text numbered 3 share the
        // same value.
        if (hot_[slot].state() == kDead || c.idKind != key.kind || c.idValue != key.value) continue;
        f(slot);
        ++count;
    }
    return count;
}

int TweenManager::pause(TweenId id) {
    return forEachWithId(id, [this](uint32_t s) { pauseSlot(s); });
}
int TweenManager::play(TweenId id) {
    return forEachWithId(id, [this](uint32_t s) { playSlot(s); });
}
int TweenManager::rewind(TweenId id) {
    return forEachWithId(id, [this](uint32_t s) { rewindSlot(s); });
}
int TweenManager::restart(TweenId id) {
    return forEachWithId(id, [this](uint32_t s) {
        rewindSlot(s);
        playSlot(s);
    });
}
int TweenManager::kill(TweenId id) {
    int n = forEachWithId(id, [this](uint32_t s) { endSlot(s); });
    // During an update the slots stay in order_ as dead, because that loop walks it by index; it
    // compacts when it is done.
    if (n && !updating_) compact();
    return n;
}

int TweenManager::killTweensOf(const Object* target) {
    if (!target) return 0;
    int count = 0;
    for (uint32_t slot : order_) {
        Hot& t = hot_[slot];
        if (t.state() == kDead || !t.life->object) continue;
        Object* o = t.life->object;
        // The token may stand for a component, so its game object is compared as well. A float
        // tween is found through its owner in this way.
        auto* component = dynamic_cast<Component*>(o);
        if (o == target || (component && component->gameObject() == target)) {
            endSlot(slot);
            ++count;
        }
    }
    if (count && !updating_) compact();
    return count;
}

size_t TweenManager::runningCount() const {
    size_t n = 0;
    for (uint32_t slot : order_) {
        State st = hot_[slot].state();
        // Kept tweens that have ended are still in order_ but are not counted.
        n += st == kPlaying || st == kPaused;
    }
    return n;
}

void TweenManager::killAll() {
    for (uint32_t slot : order_) endSlot(slot);
    if (!updating_) compact();
}

// A default handle has no manager and reads inactive; the other handle methods rely on this test
// before they touch a slot.
bool TweenHandle::isActive() const { return manager_ && manager_->valid(slot_, generation_); }

bool TweenHandle::isPlaying() const { return isActive() && manager_->hot_[slot_].state() == kPlaying; }

void TweenHandle::pause() const {
    if (isActive()) manager_->pauseSlot(slot_);
}
void TweenHandle::play() const {
    if (isActive()) manager_->playSlot(slot_);
}
void TweenHandle::rewind() const {
    if (isActive()) manager_->rewindSlot(slot_);
}
void TweenHandle::restart() const {
    if (!isActive()) return;
    manager_->rewindSlot(slot_);
    manager_->playSlot(slot_);
}
TweenHandle TweenHandle::onComplete(TweenAction action) const {
    // Set from inside the tween's own completion action, a new action stays, because complete
    // restores the old one only if this is empty.
    if (isActive()) manager_->cold_[slot_].onComplete = std::move(action);
    return *this;
}

void TweenHandle::kill() const {
    if (!isActive()) return;
    // Does not compact: the mark left by endSlot makes the current or next update free the slot.
    manager_->endSlot(slot_);
}

}  // namespace engine
