#pragma once
// Lets scene content play a sound by name where nothing else does: an animation event or a
// button calls `PlayCue` with a clip's name, and the sound manager plays it on a source of
// its own, so it never cuts off the pour or stir sound on the effects channel. A name that
// is not a clip, or a scene without a sound manager, is logged and stays silent.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class SoundCue : public engine::Behaviour {
public:
    void PlayCue(std::string clipName);

    static void describe(engine::TypeBuilder<SoundCue>& b);
};
