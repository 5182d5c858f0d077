/*
 * Turns the primary button into stamped clones of a template, in the mode that `type` selects.
 * onUpdate picks the handler, which converts the pointer to a world point, compares it with
 * previousMousePosition and looks for a collider before it stamps. Bites and peels share
 * countedStamp, which keeps the running count and ends the round through MaskingCompleted; the
 * tool mode stamps directly and leaves the count alone.
 */
#include "masks/CreateEatingMasks.h"

#include "masks/Stamping.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "shell/SoundManager.h"

void CreateEatingMasks::describe(engine::TypeBuilder<CreateEatingMasks>& b) {
    using Self = CreateEatingMasks;
    b.name("CreateEatingMasks")
        .field("mask", &Self::mask)
        .field("maskParent", &Self::maskParent)
        .field("hint", &Self::hint)
        .field("efxSounds", &Self::efxSounds)
        .field("currentMousePosition", &Self::currentMousePosition)
        .field("previousMousePosition", &Self::previousMousePosition)
        .field("maskingCount", &Self::maskingCount)
        .field("totalMask", &Self::totalMask).range(0, 10000)
        .field("tool", &Self::tool)
        .field("type", &Self::type)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .op("MaskingCompleted", &Self::MaskingCompleted);
}

// Mode None uses nothing; the tool is needed only in its own mode.
void CreateEatingMasks::onCreate() {
    // The wiring is checked for the mode set at creation. A mode switched later is not checked
    // again, so the null tests in the stamping methods still matter.
    if (type == Type::None) return;
    stamping::requireWiring(*this, {{"mask", mask}, {"maskParent", maskParent}});
    if (type == Type::PeelingTool) stamping::requireWiring(*this, {{"tool", tool}});
}

void CreateEatingMasks::onUpdate() {
    engine::Input& input = engine().input();
    switch (type) {
        case Type::None: break;
        case Type::Eating:
            if (input.getMouseButtonDown(0)) bite();
            break;
        case Type::Peeling:
            if (input.getMouseButton(0)) peel();
            break;
        case Type::PeelingTool:
            if (input.getMouseButton(0)) peelWithTool();
            if (input.getMouseButtonUp(0))
                if (SoundManager* sound = SoundManager::instance.get()) sound->StopPlaySingle();
            break;
    }
}

void CreateEatingMasks::countedStamp(engine::Vector2 at) {
    if (!mask || !maskParent) return;
    stamping::stamp(engine(), *mask, maskParent, at);
    ++maskingCount;
    if (type == Type::Eating) engine::Log::info(std::to_string(maskingCount));
    // Equality is tested after the increment. With totalMask 3 the counts run 1, 2, 3 and the
    // third stamp completes; with totalMask 0 the first test already sees 1, so the round never
    // completes by stamping.
    if (maskingCount == totalMask) {
        engine::Log::info("Masking Complted");
        MaskingCompleted();
    }
}

void CreateEatingMasks::bite() {
    auto world = stamping::pointerWorld(*this, noCameraReported_);
    if (!world) return;
    currentMousePosition = *world;
    if (!stamping::samePosition(currentMousePosition, previousMousePosition)) {
        auto hit = stamping::pointQuery(engine(), {currentMousePosition.x, currentMousePosition.y});
        if (hit && hit->collider->gameObject()->name() == kFoodName) {
            if (efxSounds)
                if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(efxSounds);
            countedStamp(hit->point);
        }
    }
    // Written after a miss as well, so a second press on the same spot does nothing. A frame
    // without a world point returns earlier and keeps the old value.
    previousMousePosition = currentMousePosition;
}

void CreateEatingMasks::peel() {
    auto world = stamping::pointerWorld(*this, noCameraReported_);
    if (!world) return;
    currentMousePosition = *world;
    if (!stamping::samePosition(currentMousePosition, previousMousePosition)) {
        if (auto hit = stamping::pointQuery(engine(), {currentMousePosition.x, currentMousePosition.y})) {
            if (efxSounds)
                if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(efxSounds);
            if (hint) hint->HideSwipeHint();
            countedStamp(hit->point);
        }
    }
    // Not cleared on release: lifting the finger and pressing again at the same point adds no
    // stamp until the pointer moves.
    previousMousePosition = currentMousePosition;
}

void CreateEatingMasks::peelWithTool() {
    auto world = stamping::pointerWorld(*this, noCameraReported_);
    if (!world || !tool) return;
    currentMousePosition = *world;
    // Compared with a position this mode never writes: in practice every held frame passes.
    if (stamping::samePosition(currentMousePosition, previousMousePosition)) return;
    // The collider is looked up under the tool, not under the pointer, whose position only feeds
    // the test above. The tool then snaps to the hit point, and without a hit it is neither moved
    // nor stamped.
    engine::Vector3 at = tool->position();
    auto hit = stamping::pointQuery(engine(), {at.x, at.y});
    if (!hit) return;
    tool->setPosition({hit->point.x, hit->point.y, 0});
    if (efxSounds)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlayMusicInDrag(efxSounds);
    if (hint) hint->HideSwipeHint();
    if (mask && maskParent) stamping::stamp(engine(), *mask, maskParent, hit->point);
}

void CreateEatingMasks::MaskingCompleted() {
    // Reset before the message goes out, so whatever the message sets off starts from 0.
    maskingCount = 0;
    if (nextTool) engine().sendMessage(nextTool, nextToolEvent, {}, true);
    if (type == Type::Eating && hint) hint->gameObject()->setActive(false);
}
