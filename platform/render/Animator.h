#pragma once
// Plays animation clips authored in the scene data on its object and the object's
// descendants (sprite frames; local position, rotation, scale and colour keys), through a
// controller of states and triggers, with events that call named operations on the
// object's behaviours at a set time of a clip or at its end.
//
// The public operations below are the contract the game's behaviours use; the clip and
// controller data and their evaluation are the animator's own.
//
// The controller's format, with an example, is in scenes/README.md.
//
// Each frame, while the component is enabled on an active object:
//   1. the first transition (in data order) out of the current state, or out of any state,
//      whose trigger is set is taken: the trigger is cleared and the target state starts
//      from its beginning (this happens at speed 0 too);
//   2. the state's time moves by the frame's game time x speed x the state's speed, so
//      speed 0 or a time scale of 0 holds the picture;
//   3. the tracks are written at the new time (only when it moved or the state changed,
//      so a paused animator leaves the properties to others);
//   4. events passed on the way are sent, in time order; an end event goes out when the
//      clip reaches its end: once per play for a clip that does not loop (which then holds
//      its last keys), at every wrap for one that loops;
//   5. at the clip's end a state with `next` moves on to that state.
// Disabling the component stops all of this and keeps the state where it is; enabling it
// again goes on from there. Triggers no transition waits for stay set.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

class GameObject;

enum class AnimatedValue : uint8_t { Sprite, LocalPosition, LocalRotation, LocalScale, Color };

// Scene data names the property: "sprite", "localPosition", "localRotation" (Euler angles
// in degrees, each interpolated on its own), "localScale", "color" (the SpriteRenderer's).
inline std::span<const char* const> enumNames(AnimatedValue) {
    static constexpr const char* names[] = {"sprite", "localPosition", "localRotation", "localScale", "color"};
    return names;
}

// One key of a track. Which value counts depends on the track's property: `sprite` for
// sprite tracks (stepped: shown from its time until the next key), `color` for colour
// tracks, `value` for the others (interpolated linearly between keys).
struct AnimationKey {
    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();  // data never holds NaN

    float time = 0;
    Vector3 value{kUnset, kUnset, kUnset};
    Color color{kUnset, kUnset, kUnset, kUnset};
    std::string sprite;

    static void describe(StructBuilder<AnimationKey>& b) {
        b.field("time", &AnimationKey::time)
            .field("value", &AnimationKey::value)
            .field("color", &AnimationKey::color)
            .field("sprite", &AnimationKey::sprite).names("Sprite");
    }
};

struct AnimationTrack {
    std::string target;  // path of names below the animator's object; "" is the object itself
    AnimatedValue property = AnimatedValue::Sprite;
    std::vector<AnimationKey> keys;  // in time order

    static void describe(StructBuilder<AnimationTrack>& b) {
        b.field("target", &AnimationTrack::target)
            .field("property", &AnimationTrack::property)
            .field("keys", &AnimationTrack::keys);
    }
    static std::string check(const AnimationTrack& t);
};

// Calls the operation `call` on the behaviours of the animator's object (a named message;
// with `arg` as its text argument, or with none when `arg` is empty), at `time` seconds
// into the clip or, with `atEnd`, when the clip reaches its end.
struct AnimationEvent {
    float time = 0;
    bool atEnd = false;
    std::string call;
    std::string arg;

    static void describe(StructBuilder<AnimationEvent>& b) {
        b.field("time", &AnimationEvent::time)
            .field("atEnd", &AnimationEvent::atEnd)
            .field("call", &AnimationEvent::call)
            .field("arg", &AnimationEvent::arg);
    }
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    static void describe(StructBuilder<AnimationClip>& b) {
        b.field("name", &AnimationClip::name)
            .field("length", &AnimationClip::length)
            .field("loop", &AnimationClip::loop)
            .field("tracks", &AnimationClip::tracks)
            .field("events", &AnimationClip::events);
    }
    static std::string check(const AnimationClip& c);
};

struct AnimatorState {
    std::string name;
    std::string clip;  // "" plays nothing: the properties stay as they are
    float speed = 1;   // multiplies the animator's speed
    std::string next;  // state taken when the clip reaches its end; "" stays

    static void describe(StructBuilder<AnimatorState>& b) {
        b.field("name", &AnimatorState::name)
            .field("clip", &AnimatorState::clip)
            .field("speed", &AnimatorState::speed)
            .field("next", &AnimatorState::next);
    }
};

struct AnimatorTransition {
    std::string from;  // "" is any state
    std::string trigger;
    std::string to;

    static void describe(StructBuilder<AnimatorTransition>& b) {
        b.field("from", &AnimatorTransition::from)
            .field("trigger", &AnimatorTransition::trigger)
            .field("to", &AnimatorTransition::to);
    }
};

struct AnimatorController {
    std::string entry;  // the state played first; "" is the first state
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    static void describe(StructBuilder<AnimatorController>& b) {
        b.field("entry", &AnimatorController::entry)
            .field("clips", &AnimatorController::clips)
            .field("states", &AnimatorController::states)
            .field("transitions", &AnimatorController::transitions);
    }
    static std::string check(const AnimatorController& c);

    int stateIndex(std::string_view name) const;
    int clipIndex(std::string_view name) const;
};

class Animator : public Behaviour {
public:
    float speed = 1;  // playback speed: 0 holds the current picture, 1 plays
    AnimatorController controller;

    Animator() = default;
    // A clone keeps the settings, not the playback.
    Animator(const Animator& o) : Behaviour(o), speed(o.speed), controller(o.controller) {}

    // Sets the trigger NAME: the first transition of the current state that waits for it
    // takes it (and clears it). Triggers no transition waits for stay set, as on the phone.
    void SetTrigger(std::string name) {
        if (!isTriggerSet(name)) triggers_.push_back(std::move(name));
    }
    void ResetTrigger(std::string name) {
        for (size_t i = 0; i < triggers_.size(); ++i)
            if (triggers_[i] == name) triggers_.erase(triggers_.begin() + static_cast<long>(i--));
    }
    bool isTriggerSet(std::string_view name) const {
        for (const auto& t : triggers_)
            if (t == name) return true;
        return false;
    }

    // Starts the state NAME from its beginning; an unknown name is logged and changes nothing.
    void Play(std::string stateName);

    // The clips, with their names and lengths.
    const std::vector<AnimationClip>& clips() const { return controller.clips; }
    // The state playing ("" before the first frame and when there are no states).
    const std::string& currentState() const;
    const AnimationClip* currentClip() const;
    // Seconds into the current clip (within one loop).
    float stateTime() const { return static_cast<float>(time_); }
    // Time played in the state over the clip's length: 1 at the end of a clip that does not
    // loop, the loops played in the integer part for one that does; 0 without a clip.
    float normalizedTime() const;

    void onStart() override;
    void onUpdate() override;

    static void describe(TypeBuilder<Animator>& b) {
        b.name("Animator")
            .field("speed", &Animator::speed)
            .field("controller", &Animator::controller)
            .op("SetTrigger", &Animator::SetTrigger)
            .op("ResetTrigger", &Animator::ResetTrigger)
            .op("Play", &Animator::Play);
    }

private:
    struct Binding {
        Ref<GameObject> object;
        Ref<SpriteRenderer> renderer;  // for sprite and colour tracks
    };

    void enter(int state);
    bool takeTransition();
    // Moves the state's time by DT; false when an event changed the state or switched the
    // animator off.
    bool advance(double dt);
    void bind();
    void write();
    // Sends the events of the current clip with times in (from, to] (or [from, to] when
    // INCLUSIVE); false when one of them changed the state or switched the animator off.
    bool sendEvents(double from, double to, bool inclusive);
    bool sendEndEvents();
    bool send(const AnimationEvent& e);
    bool stillPlaying(uint32_t play) const { return play == play_ && isActiveAndEnabled(); }

    std::vector<std::string> triggers_;
    std::vector<Binding> bindings_;  // the current clip's tracks
    int state_ = -1;
    int clip_ = -1;
    double time_ = 0;     // within the current loop
    double played_ = 0;   // in the state since it started, for normalizedTime
    bool ended_ = false;  // a clip that does not loop reached its end in this play
    bool fresh_ = true;   // nothing played yet in this play: events at 0 are still due
    uint32_t play_ = 0;   // counts state entries
};

}  // namespace engine
