#pragma once
// Rubbing a food item: while the primary button is held, a clone of `mask` is stamped under
// `maskParent` where the finger (Peeling) or the dragged `tool` (PeelingTool) stands over a
// 2D collider, so the clones together cover or uncover the surface.
//
// Peeling stamps only when the pointer moved since the last handled frame and the point is
// off earlier stamps (a stamp's collider, named after the template plus "(Clone)", ends the
// frame's work); every stamp counts, and the `totalMask`-th logs "Masking Complted" and
// hands over (MaskingCompleted), after which counting starts again. PeelingTool stamps on
// every held frame over any collider and counts nothing. A release logs "mouse up" and stops
// the effects channel when `efxSounds` is set; a press hides the swipe hint.
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "ui/HandHint.h"

class CreatePeelingMasks : public engine::Behaviour {
public:
    enum class Type : int32_t { None = 0, Peeling = 1, PeelingTool = 2 };
    friend std::span<const char* const> enumNames(Type) {
        static constexpr const char* names[] = {"None", "Peeling", "PeelingTool"};
        return names;
    }

    // A template.
    engine::GameObject* mask = nullptr;
    engine::GameObject* maskParent = nullptr;
    // May be null, as may efxSounds and nextTool.
    HandHint* handHint = nullptr;
    engine::AudioClip* efxSounds = nullptr;
    engine::Vector3 currentMousePosition;
    engine::Vector3 previousMousePosition;
    int maskingCount = 0;
    int totalMask = 0;
    // For PeelingTool.
    engine::GameObject* tool = nullptr;
    Type type = Type::None;
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;

    void MaskingCompleted();
    // The count back to 0, every stamp destroyed.
    void ResetPeeling();

    void onCreate() override;
    void onUpdate() override;

    static void describe(engine::TypeBuilder<CreatePeelingMasks>& b);

private:
    // False when the frame's work ends on an earlier stamp.
    bool peel();
    void peelWithTool();

    bool noCameraReported_ = false;
};
