/*
 * Stamps clones of a template while the primary button is held, either under the pointer or under
 * a separate tool. onUpdate runs the handler of the current mode first and the release and press
 * reactions after it, unless peel reports that the frame ended on an earlier stamp. Pointer stamps
 * are counted up to totalMask, where MaskingCompleted silences the sound, clears the count and
 * sends the hand-over message; ResetPeeling clears the surface for another round.
 */
#include "masks/CreatePeelingMasks.h"

#include "masks/Stamping.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "shell/SoundManager.h"

void CreatePeelingMasks::describe(engine::TypeBuilder<CreatePeelingMasks>& b) {
    using Self = CreatePeelingMasks;
    b.name("CreatePeelingMasks")
        .field("mask", &Self::mask)
        .field("maskParent", &Self::maskParent)
        .field("handHint", &Self::handHint)
        .field("efxSounds", &Self::efxSounds)
        .field("currentMousePosition", &Self::currentMousePosition)
        .field("previousMousePosition", &Self::previousMousePosition)
        .field("maskingCount", &Self::maskingCount)
        .field("totalMask", &Self::totalMask).range(0, 10000)
        .field("tool", &Self::tool)
        .field("type", &Self::type)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .op("MaskingCompleted", &Self::MaskingCompleted)
        .op("ResetPeeling", &Self::ResetPeeling);
}

// Mode None uses nothing; the tool is needed only in its own mode.
void CreatePeelingMasks::onCreate() {
    if (type == Type::None) return;
    stamping::requireWiring(*this, {{"mask", mask}, {"maskParent", maskParent}});
    if (type == Type::PeelingTool) stamping::requireWiring(*this, {{"tool", tool}});
}

void CreatePeelingMasks::onUpdate() {
    engine::Input& input = engine().input();
    if (input.getMouseButton(0)) {
        // A false result skips the rest of the frame, including the release and press handling
        // below: a press that begins on an earlier stamp does not hide the hint here.
        if (type == Type::Peeling && !peel()) return;
        if (type == Type::PeelingTool) peelWithTool();
    }
    if (input.getMouseButtonUp(0)) {
        engine::Log::info("mouse up");
        if (efxSounds)
            if (SoundManager* sound = SoundManager::instance.get()) sound->StopPlaySingle();
    }
    if (input.getMouseButtonDown(0) && handHint) handHint->HideSwipeHint();
}

bool CreatePeelingMasks::peel() {
    auto world = stamping::pointerWorld(*this, noCameraReported_);
    // True although nothing was stamped, so that onUpdate still handles the button's press and
    // release.
    if (!world) return true;
    currentMousePosition = *world;
    if (!stamping::samePosition(currentMousePosition, previousMousePosition)) {
        if (auto hit = stamping::pointQuery(engine(), {currentMousePosition.x, currentMousePosition.y})) {
            const std::string& name = hit->collider->gameObject()->name();
            engine::Log::info(name);
            // Leaves before previousMousePosition is written, so the remembered point stays the
            // last one off the stamps. A finger resting on a stamp is therefore queried and logged
            // again every held frame.
            if (stamping::isStampOf(*hit->collider->gameObject(), mask)) return false;
            if (efxSounds)
                if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingleAtEnd(efxSounds);
            if (handHint) handHint->HideSwipeHint();
            if (mask && maskParent) {
                stamping::stamp(engine(), *mask, maskParent, hit->point);
                ++maskingCount;
                // With totalMask 2 the second stamp completes and the count returns to 0, so a
                // third stamp counts as 1. A totalMask of 0 is never met, because the count is at
                // least 1 here.
                if (maskingCount == totalMask) {
                    engine::Log::info("Masking Complted");
                    MaskingCompleted();
                }
            }
        }
    }
    previousMousePosition = currentMousePosition;
    return true;
}

void CreatePeelingMasks::peelWithTool() {
    auto world = stamping::pointerWorld(*this, noCameraReported_);
    if (!world || !tool) return;
    currentMousePosition = *world;
    // Compared with a position this mode never writes: in practice every held frame passes.
    if (stamping::samePosition(currentMousePosition, previousMousePosition)) return;
    // The tool's own position decides where the stamp lands, and the tool is not moved here.
    // Earlier stamps are not filtered out as in peel, so a tool held still keeps adding clones.
    engine::Vector3 at = tool->position();
    auto hit = stamping::pointQuery(engine(), {at.x, at.y});
    if (!hit) return;
    engine::Log::info(hit->collider->gameObject()->name());
    if (efxSounds)
        if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(efxSounds);
    if (handHint) handHint->HideSwipeHint();
    if (mask && maskParent) stamping::stamp(engine(), *mask, maskParent, hit->point);
}

void CreatePeelingMasks::MaskingCompleted() {
    // Runs in the same frame as the last stamp, after peel has requested its sound.
    if (SoundManager* sound = SoundManager::instance.get()) sound->StopPlaySingle();
    maskingCount = 0;
    if (nextTool) engine().sendMessage(nextTool, nextToolEvent, {}, true);
}

void CreatePeelingMasks::ResetPeeling() {
    maskingCount = 0;
    if (!maskParent) return;
    // Takes every child of maskParent, stamp or not, so nothing that must survive a reset belongs
    // under it. previousMousePosition is kept, so peeling resumes only once the pointer moves.
    for (engine::GameObject* stamp : maskParent->children()) engine().destroy(stamp);
}
