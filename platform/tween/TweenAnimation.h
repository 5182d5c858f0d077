#pragma once
// A tween authored in scene data (camera moves, pulsing buttons, fades). It animates its
// own object, or that object's SpriteRenderer or UIImage.
//
// After completing it stays rewindable; Play then plays it again from the start.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/tween/TweenManager.h"

namespace engine {

enum class AnimatedProperty : uint8_t {
    Move,
    LocalMove,
    LocalMoveX,
    LocalMoveY,
    LocalRotate,
    LocalScale,
    PunchScale,
    LocalJump,
    SpriteColor,
    SpriteFade,
    SpriteSize,
    ImageColor,
    ImageFade,
    ImageFill,
};

// Scene data names the property in lower camel case ("localMoveX").
std::span<const char* const> enumNames(AnimatedProperty);

class TweenAnimation : public Behaviour {
public:
    AnimatedProperty property = AnimatedProperty::LocalMove;
    // The end (or, relative, the change); X only for localMoveX and imageFill, Y only for
    // localMoveY, X and Y for spriteSize, the punch for punchScale, Euler angles for
    // localRotate.
    Vector3 endValue;
    // For colour tweens; fades go to its alpha.
    Color endColor;
    // Seconds of one loop.
    float duration = 1;
    // See Ease.h.
    Ease ease = kDefaultEase;
    // Plays in all; -1 for ever.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Shortest;
    // A text id, shared with code (TweenManager::pause("id")).
    std::string id;
    // Use intId as an integer id instead.
    bool idIsInt = false;
    int intId = 0;
    bool relative = false;
    float delay = 0;
    // Starts in its first frame.
    bool autoplay = true;
    // jumpPower and jumps for localJump; vibrato and elasticity for punchScale.
    float jumpPower = 1;
    int jumps = 1;
    int vibrato = 10;
    float elasticity = 1;
    // The operation invoked by name on this object when it completes.
    std::string completeMessage;

    TweenAnimation() = default;
    // A clone gets the settings, not the original's tween.
    TweenAnimation(const TweenAnimation& o);

    void onStart() override;
    void onDestroy() override;

    void Play();
    void Pause();
    void Rewind();
    void Restart();

    const TweenHandle& tween() const { return tween_; }

    static void describe(TypeBuilder<TweenAnimation>& b);

private:
    TweenHandle start();
    TweenHandle make(const TweenSettings& s);
    TweenHandle tween_;
};

}  // namespace engine
