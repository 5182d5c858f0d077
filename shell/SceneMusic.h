#pragma once
// Plays a scene's own background music: on the scene's first frame the persistent sound
// manager switches its music to `clip` (a scene without a sound manager stays silent and
// says so in the log).
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
struct AudioClip;
}

class SceneMusic : public engine::Behaviour {
public:
    engine::AudioClip* clip = nullptr;

    void onStart() override;

    static void describe(engine::TypeBuilder<SceneMusic>& b);
};
