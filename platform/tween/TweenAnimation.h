#pragma once
// A tween authored in scene data (camera moves, pulsing buttons, fades). It animates its
// own object, or that object's SpriteRenderer or UIImage.
//
// Scene keys (defaults):
//   property       "localMove"  move, localMove, localMoveX, localMoveY, localRotate, localScale,
//                               punchScale, localJump, spriteColor, spriteFade, spriteSize,
//                               imageColor, imageFade, imageFill
//   endValue       (0, 0, 0)    the end (or, relative, the change); X only for localMoveX and
//                               imageFill, Y only for localMoveY, X and Y for spriteSize, the
//                               punch for punchScale, Euler angles for localRotate
//   endColor       white        colour tweens; fades go to its alpha
//   duration       1            seconds of one loop
//   ease           "OutQuad"    Linear, InQuad, OutQuad, ... (see Ease.h)
//   loops          1            plays in all; -1 for ever
//   loopType       "Restart"    Restart, Yoyo, Incremental
//   rotateMode     "Shortest"   Shortest, Literal, LocalAxisAdd
//   id             ""           text id, shared with code (TweenManager::pause("id"))
//   idIsInt        false        use intId as an integer id instead
//   intId          0
//   relative       false
//   delay          0
//   autoplay       true         starts in its first frame
//   jumpPower 1, jumps 1        localJump
//   vibrato 10, elasticity 1    punchScale
//   completeMessage ""          operation invoked by name on this object when it completes
//
// Operations: Play, Pause, Rewind, Restart. After completing it stays rewindable; Play then
// plays it again from the start.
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
    Vector3 endValue;
    Color endColor;
    float duration = 1;
    Ease ease = kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Shortest;
    std::string id;
    bool idIsInt = false;
    int intId = 0;
    bool relative = false;
    float delay = 0;
    bool autoplay = true;
    float jumpPower = 1;
    int jumps = 1;
    int vibrato = 10;
    float elasticity = 1;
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
