#pragma once
// How the tween engine keeps its tweens. Only TweenManager uses this; it is a header so that
// making a tween is inlined where the tween is made, with its settings folded in.
#include <cstdint>
#include <memory>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenAction.h"
#include "platform/tween/TweenTypes.h"

namespace engine {

namespace tweenslots {

// Where a tween writes. Each property is read and written in TweenManager.cpp; the motions
// (eased, jump, punch, ...) work on any property, so a new property (a UI anchored position,
// its X or Y) is one more value here, its read and write there, and its maker.
enum class Property : uint8_t {
    Position,
    LocalPosition,
    LocalPositionX,
    LocalPositionY,
    LocalRotation,  // as a quaternion
    LocalEuler,     // as Euler angles, any size
    LocalScale,
    SpriteColor,
    SpriteAlpha,
    SpriteSize,
    ImageColor,
    ImageAlpha,
    AnchoredPosition,  // a UI rectangle's anchored position (x, y)
    AnchoredPositionX,
    AnchoredPositionY,
    Float,
};

// How the value moves between start and end.
enum class Motion : uint8_t { Lerp, Slerp, AddEuler, Punch, Jump };

enum State : uint8_t { kPlaying, kPaused, kEnded, kDead };

// Hot::flags: the state in the low two bits, these above it, the loop type on top.
enum Flag : uint8_t {
    kStateMask = 3,
    kStarted = 4,     // the start value has been captured
    kEndless = 8,     // loops for ever: loop ends need not be counted
    kBackwards = 16,  // a yoyo loop on its way back
};
constexpr int kLoopShift = 6;

// Everything one step of a playing tween touches, in one cache line.
struct alignas(64) Hot {
    float time;         // seconds into the current loop; negative while delayed
    float duration;     // of one loop
    float invDuration;  // set when it starts
    uint8_t flags;
    Ease ease;
    Motion motion;
    Property property;
    void* target;
    LifeToken* life;  // kept alive by Cold::life
    // Start and end values, as the motion reads them. Lerp: start and end; Slerp: start and
    // end quaternions; AddEuler: start quaternion and the angles; Punch: start (a[3] the
    // vibrato) and the punch (b[3] the elasticity); Jump: start (a[3] the power) and end
    // (b[3] the number of jumps).
    float a[4];
    float b[4];

    bool has(uint8_t flag) const { return flags & flag; }
    State state() const { return static_cast<State>(flags & kStateMask); }
    void setState(State s) { flags = static_cast<uint8_t>((flags & ~kStateMask) | s); }
    LoopType loopType() const { return static_cast<LoopType>(flags >> kLoopShift); }
};

// The rest of a tween; what making it writes comes first, in one cache line, laid out so
// the settings go in with few stores.
struct alignas(64) Cold {
    std::shared_ptr<LifeToken> life;
    float end[4] = {};  // as given: absolute, or added to the start when relative
    float delay = 0;
    int32_t loops = 1;
    TweenId::Kind idKind = TweenId::Kind::None;
    bool relative = false;
    bool keep = false;
    int32_t idValue = 0;
    int32_t loopsDone = 0;  // from the start
    uint32_t generation = 1;
    float origin[4] = {};  // the value captured at the start, for rewinding
    TweenAction onComplete;
};

}  // namespace tweenslots
}  // namespace engine
