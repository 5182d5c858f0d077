#pragma once
// Eating the dish, and two more ways of peeling.
//
// Eating: each press (not a hold or a drag) that lands on the object named "EatingParent"
// away from the last pressed point takes a bite: a clone of `mask` there under `maskParent`,
// the bite sound restarted, the new count logged; the `totalMask`-th bite logs "Masking
// Complted", hands over and hides the hint object. A press elsewhere only moves the
// remembered point.
// Peeling: every held frame in which the finger moved stamps on whatever collider lies
// under it (earlier stamps included), restarting the sound and hiding the swipe hint; it
// counts and completes like eating.
// PeelingTool: every held frame puts `tool` on the collider under it (at depth 0) and stamps
// there, with the sound played only when the effects channel is idle; nothing is counted.
// A release stops the effects channel.
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "ui/HandHint.h"

class CreateEatingMasks : public engine::Behaviour {
public:
    enum class Type : int32_t { None = 0, Eating = 1, Peeling = 2, PeelingTool = 3 };
    friend std::span<const char* const> enumNames(Type) {
        static constexpr const char* names[] = {"None", "Eating", "Peeling", "PeelingTool"};
        return names;
    }
    static constexpr const char* kFoodName = "EatingParent";

    // A template.
    engine::GameObject* mask = nullptr;
    engine::GameObject* maskParent = nullptr;
    // May be null, as may efxSounds and nextTool.
    HandHint* hint = nullptr;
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

    void onCreate() override;
    void onUpdate() override;

    static void describe(engine::TypeBuilder<CreateEatingMasks>& b);

private:
    void bite();
    void peel();
    void peelWithTool();
    // The stamp of the Eating and Peeling modes, counted towards totalMask.
    void countedStamp(engine::Vector2 at);

    bool noCameraReported_ = false;
};
