/*
 * Evaluates keyed clips on a game object through a small state machine, and validates the data
 * behind them. The check() functions return an empty string for good data, or a message about the
 * first problem found. onUpdate() lets takeTransition() switch state, then gives the scaled frame
 * time to advance(), which moves the clock, calls write() for the tracks and sends the events
 * passed. State changes go through enter(), which resets the playback fields, binds tracks to
 * objects and shows the first picture. An event may change the state in the middle of advance(),
 * so send() compares play_ after each message and a false result ends the step.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

namespace {

// %g keeps messages short: 0.5 prints as "0.5", where std::to_string would give "0.500000".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Calls nest to give a path to the fault, as in "tracks: item 0: keys: item 2: ...". Indices count
// from 0.
std::string item(const char* list, size_t i, const std::string& what) {
    return std::string(list) + ": item " + std::to_string(i) + ": " + what;
}

// "no state "X" (states: A, B)"
template <class Items>
std::string unknown(const char* kind, const char* plural, std::string_view name, const Items& items) {
    std::string out = std::string("no ") + kind + " " + quote(name) + " (" + plural + ":";
    if (items.empty()) out += " none";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : " ") + items[i].name;
    return out + ")";
}

// Where T lies among KEYS: the index of the last key at or before T (0 before the first).
size_t keyAt(const std::vector<AnimationKey>& keys, double t) {
    // Of several keys with the same time the last one wins, so two keys at one time make a jump:
    // with values 0 at 0 s, 5 at 1 s and 9 at 1 s, the track shows 2.5 at 0.5 s and 9 at 1 s.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    return i;
}

float between(const std::vector<AnimationKey>& keys, size_t i, double t) {
    if (i + 1 >= keys.size() || t <= keys[i].time) return 0;
    float span = keys[i + 1].time - keys[i].time;
    return span > 0 ? static_cast<float>((t - keys[i].time) / span) : 1;
}

Color lerpColor(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace

std::string AnimationTrack::check(const AnimationTrack& t) {
    if (t.keys.empty()) return "keys: a track needs at least one key";
    for (size_t i = 0; i < t.keys.size(); ++i) {
        const AnimationKey& k = t.keys[i];
        if (k.time < 0) return item("keys", i, "time " + number(k.time) + " is before the clip's start");
        // Equal times pass, since keyAt() handles them; only a step backwards is refused, because
        // its scan stops at the first key later than the time asked for.
        if (i > 0 && k.time < t.keys[i - 1].time)
            return item("keys", i, "time " + number(k.time) + " comes before the time " +
                                         number(t.keys[i - 1].time) + " of the key before it");
        switch (t.property) {
        case AnimatedValue::Sprite:
            if (k.sprite.empty()) return item("keys", i, "a sprite track's key takes \"sprite\"");
            break;
        case AnimatedValue::Color:
            // A colour starts out as NaN in AnimationKey, so a NaN here means that the key was
            // given no colour. The value test below works the same way.
            if (std::isnan(k.color.r)) return item("keys", i, "a colour track's key takes \"color\"");
            break;
        default:
            if (std::isnan(k.value.x)) return item("keys", i, "this track's key takes \"value\": [x, y, z]");
        }
    }
    return "";
}

std::string AnimationClip::check(const AnimationClip& c) {
    if (c.name.empty()) return "name: a clip needs a name";
    // Written as a negation so that NaN is refused too. normalizedTime() divides by the length,
    // and the loop in advance() uses up a length per wrap.
    if (!(c.length > 0)) return "length: a clip lasts longer than 0 seconds";
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        const auto& keys = c.tracks[i].keys;
        for (size_t k = 0; k < keys.size(); ++k)
            if (keys[k].time > c.length)
                return item("tracks", i, item("keys", k, "time " + number(keys[k].time) + " is past the clip's length " +
                                                             number(c.length)));
    }
    for (size_t i = 0; i < c.events.size(); ++i) {
        const AnimationEvent& e = c.events[i];
        if (e.call.empty()) return item("events", i, "call: the name of the operation to call");
        // The time of an end event is ignored, so it isn't checked.
        if (!e.atEnd && (e.time < 0 || e.time > c.length))
            return item("events", i, "time " + number(e.time) + " is outside the clip (0.." + number(c.length) + ")");
    }
    return "";
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::clipIndex(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AnimatorController::check(const AnimatorController& c) {
    // clipIndex() finds the first clip of a name, so a clip that gets back another index than its
    // own is a duplicate. States are tested the same way below.
    for (size_t i = 0; i < c.clips.size(); ++i)
        if (c.clipIndex(c.clips[i].name) != static_cast<int>(i))
            return item("clips", i, "a second clip named " + quote(c.clips[i].name));
    // A controller with neither clips nor states passes: onStart() then enters nothing and
    // onUpdate() returns at once.
    if (c.states.empty() && !c.clips.empty()) return "states: none, so no clip would ever play";
    for (size_t i = 0; i < c.states.size(); ++i) {
        const AnimatorState& s = c.states[i];
        if (s.name.empty()) return item("states", i, "name: a state needs a name");
        if (c.stateIndex(s.name) != static_cast<int>(i)) return item("states", i, "a second state named " + quote(s.name));
        if (!s.clip.empty() && c.clipIndex(s.clip) < 0) return item("states", i, "clip: " + unknown("clip", "clips", s.clip, c.clips));
        if (!s.next.empty() && c.stateIndex(s.next) < 0)
            return item("states", i, "next: " + unknown("state", "states", s.next, c.states));
        // The clock only runs forwards: 0 holds the state's picture, and advance() has no path for
        // going back past the start.
        if (s.speed < 0) return item("states", i, "speed: " + number(s.speed) + " is below 0");
    }
    if (!c.entry.empty() && c.stateIndex(c.entry) < 0) return "entry: " + unknown("state", "states", c.entry, c.states);
    for (size_t i = 0; i < c.transitions.size(); ++i) {
        const AnimatorTransition& t = c.transitions[i];
        if (!t.from.empty() && c.stateIndex(t.from) < 0)
            return item("transitions", i, "from: " + unknown("state", "states", t.from, c.states));
        if (t.trigger.empty()) return item("transitions", i, "trigger: the trigger the transition waits for");
        // An empty target is refused here as well, because no state that passed the checks above
        // has an empty name.
        if (c.stateIndex(t.to) < 0) return item("transitions", i, "to: " + unknown("state", "states", t.to, c.states));
    }
    return "";
}

// Returns a reference, so the case without a state needs a string that outlives the call.
const std::string& Animator::currentState() const {
    static const std::string none;
    return state_ >= 0 ? controller.states[static_cast<size_t>(state_)].name : none;
}

const AnimationClip* Animator::currentClip() const {
    return clip_ >= 0 ? &controller.clips[static_cast<size_t>(clip_)] : nullptr;
}

float Animator::normalizedTime() const {
    const AnimationClip* c = currentClip();
    if (!c) return 0;
    if (!c->loop) return static_cast<float>(std::min(1.0, time_ / c->length));
    // Uses played_, which isn't wrapped: 5 seconds played of a 2 second loop give 2.5, that is two
    // whole loops and half of the third.
    return static_cast<float>(played_ / c->length);
}

// The loader checks every name a controller uses; one changed by code since is logged here.
void Animator::Play(std::string stateName) {
    int s = controller.stateIndex(stateName);
    if (s < 0) {
        Log::error("Animator on " + quote(gameObject()->path()) + ": " + unknown("state", "states", stateName, controller.states));
        return;
    }
    enter(s);
}

void Animator::onStart() {
    // Room for the longest clip's tracks and every trigger, so states played later bind
    // and set triggers without allocating.
    size_t tracks = 0;
    for (const AnimationClip& c : controller.clips) tracks = std::max(tracks, c.tracks.size());
    bindings_.reserve(tracks);
    triggers_.reserve(controller.transitions.size());
    // A state already entered by an earlier Play() is kept rather than replaced by the entry
    // state.
    if (state_ >= 0 || controller.states.empty()) return;
    int entry = controller.entry.empty() ? 0 : controller.stateIndex(controller.entry);
    if (entry >= 0) enter(entry);
}

// STATE must be a valid index into controller.states. Entering the state already playing restarts
// it and counts as a new play.
void Animator::enter(int state) {
    state_ = state;
    // A state without a clip gives -1 here; bind() then leaves no bindings and write() leaves the
    // properties alone.
    clip_ = controller.clipIndex(controller.states[static_cast<size_t>(state)].clip);
    time_ = 0;
    played_ = 0;
    ended_ = false;
    fresh_ = true;
    // Tells an event loop still running in advance() that its play is over, even when the same
    // state was entered again.
    ++play_;
    bind();
    // Shows the picture at time 0 at once, even if the clock is held. Events at 0 wait for the
    // first advance(), which fresh_ marks.
    write();
}

void Animator::bind() {
    bindings_.clear();
    const AnimationClip* c = currentClip();
    if (!c) return;
    for (const AnimationTrack& t : c->tracks) {
        Binding b;
        GameObject* o = t.target.empty() ? gameObject() : gameObject()->findChild(t.target);
        if (!o) {
            Log::error("Animator on " + quote(gameObject()->path()) + ": clip " + quote(c->name) + " animates " +
                       quote(t.target) + ", which is not below it");
        } else if (t.property == AnimatedValue::Sprite || t.property == AnimatedValue::Color) {
            b.renderer = o->getComponent<SpriteRenderer>();
            if (b.renderer) b.object = o;
            else
                Log::error("Animator on " + quote(gameObject()->path()) + ": clip " + quote(c->name) + " animates the sprite of " +
                           quote(o->path()) + ", which has no SpriteRenderer");
        } else {
            b.object = o;
        }
        // Pushed even when the target was not found: write() pairs bindings and tracks by index,
        // so a gap would shift the later tracks onto the wrong objects.
        bindings_.push_back(std::move(b));
    }
}

void Animator::write() {
    const AnimationClip* c = currentClip();
    if (!c) return;
    for (size_t i = 0; i < c->tracks.size() && i < bindings_.size(); ++i) {
        const AnimationTrack& t = c->tracks[i];
        GameObject* o = bindings_[i].object.get();
        SpriteRenderer* r = bindings_[i].renderer.get();
        // Skips a track that bind() could not resolve, while the clip's other tracks still play.
        if (!o || (!r && (t.property == AnimatedValue::Sprite || t.property == AnimatedValue::Color))) continue;
        size_t k = keyAt(t.keys, time_);
        float f = between(t.keys, k, time_);
        // At the last key this is that key again, so the blend below never reads past the end.
        size_t n = std::min(k + 1, t.keys.size() - 1);
        const AnimationKey &a = t.keys[k], &b = t.keys[n];
        switch (t.property) {
        case AnimatedValue::Sprite:
            // Sprites step rather than blend, and are assigned only when the frame differs.
            if (r->sprite != a.sprite) r->sprite = a.sprite;
            break;
        case AnimatedValue::Color: r->color = lerpColor(a.color, b.color, f); break;
        case AnimatedValue::LocalPosition: o->setLocalPosition(lerp(a.value, b.value, f)); break;
        case AnimatedValue::LocalRotation: o->setLocalEulerAngles(lerp(a.value, b.value, f)); break;
        case AnimatedValue::LocalScale: o->setLocalScale(lerp(a.value, b.value, f)); break;
        }
    }
}

bool Animator::takeTransition() {
    const std::string& current = controller.states[static_cast<size_t>(state_)].name;
    for (const AnimatorTransition& t : controller.transitions) {
        // A transition that names the current state as both its source and its target is allowed,
        // and restarts it.
        if (!t.from.empty() && t.from != current) continue;
        // From any state: not taken while already in its target, which would only restart it.
        if (t.from.empty() && t.to == current) continue;
        // The any-state case skipped above never gets here, so its trigger stays set and can still
        // be taken once another state plays.
        if (!isTriggerSet(t.trigger)) continue;
        // Takes one transition per call; other triggers that are set wait for a later frame.
        ResetTrigger(t.trigger);
        Play(t.to);
        return true;
    }
    return false;
}

bool Animator::send(const AnimationEvent& e) {
    // Remembered before the message, since the operation called may itself call Play().
    uint32_t play = play_;
    engine().sendMessage(gameObject(), e.call, e.arg.empty() ? MessageArg() : MessageArg(e.arg));
    return stillPlaying(play);
}

bool Animator::sendEvents(double from, double to, bool inclusive) {
    for (const AnimationEvent& e : currentClip()->events) {
        if (e.atEnd) continue;
        // The range is open at its start so that an event on a frame boundary goes out once: with
        // frames (0, 0.25] and (0.25, 0.5], an event at 0.25 belongs to the first only. The
        // inclusive form is for the start of a play or a loop, where no earlier range covered time
        // 0.
        if ((e.time > from || (inclusive && e.time == from)) && e.time <= to && !send(e)) return false;
    }
    return true;
}

bool Animator::sendEndEvents() {
    for (const AnimationEvent& e : currentClip()->events)
        if (e.atEnd && !send(e)) return false;
    return true;
}

// Needs a current clip and DT above 0, which onUpdate() ensures. Tracks are written before events
// go out, so handlers see the object as it is at the new time.
bool Animator::advance(double dt) {
    const AnimationClip& c = *currentClip();
    const double length = c.length;
    double from = time_;
    const bool fresh = fresh_;
    fresh_ = false;
    if (!c.loop) {
        time_ = std::min(length, time_ + dt);
        played_ = time_;
        write();
        // Returning here keeps the lines below from marking a newly entered state as ended.
        if (!sendEvents(from, time_, fresh)) return false;
        if (time_ < length) return true;
        ended_ = true;
        if (!sendEndEvents()) return false;
    } else {
        // A frame may pass the end more than once; the tracks show where it stops, then the
        // events passed go out in order. A state that moves on stops at the first end.
        const bool movesOn = !controller.states[static_cast<size_t>(state_)].next.empty();
        constexpr int kMaxWraps = 64;
        played_ += dt;
        double at = from, left = dt;
        int wraps = 0;
        // With length 1, time 0.75 and dt 1.5, the first wrap leaves 1.25 and the second 0.25, so
        // time_ becomes 0.25. The events sent are those in (0.75, 1], the end events, those in [0,
        // 1], the end events again, then those in [0, 0.25].
        while (at + left >= length && wraps < kMaxWraps) {
            left -= length - at;
            at = 0;
            ++wraps;
            if (movesOn) break;
        }
        // A state that moves on stops at the clip's end. At the wrap limit the remaining time is
        // dropped and the loop starts from 0, which bounds the events one long frame can send.
        time_ = movesOn && wraps > 0 ? length : wraps == kMaxWraps ? 0 : at + left;
        write();
        double lo = from;
        bool inclusive = fresh;
        for (int w = 0; w < wraps; ++w) {
            if (!sendEvents(lo, length, inclusive) || !sendEndEvents()) return false;
            lo = 0;
            inclusive = true;
        }
        if (wraps == 0 || !movesOn) return sendEvents(lo, time_, inclusive);
    }
    // Reached only at the clip's end with the same play still running, so state_ is still the
    // state that ended. Time left over in the frame isn't carried into the next state.
    const std::string& next = controller.states[static_cast<size_t>(state_)].next;
    if (!next.empty()) Play(next);
    return true;
}

void Animator::onUpdate() {
    if (state_ < 0) return;
    // Comes before the test for a clip, so a trigger can also leave a state that has ended or
    // plays nothing. The lines below then use the new state.
    takeTransition();
    if (clip_ < 0 || ended_) return;
    double rate = static_cast<double>(speed) * controller.states[static_cast<size_t>(state_)].speed;
    double dt = engine().time().deltaTime() * rate;
    // A zero or negative step is ignored, so a held animator neither writes tracks nor sends
    // events.
    if (dt > 0) advance(dt);
}

}  // namespace engine
