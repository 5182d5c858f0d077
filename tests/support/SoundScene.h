#pragma once
// The run's sound manager as the start-up scene makes it, as scene data: a persistent
// "SoundManager" with its effects ("Efx"), music ("Music") and background-effect ("EfxBG")
// channels as children, each a plain source (what the game sets on them is what tests see). A test enters that scene first, as a run starts, and the scenes it
// loads after keep the manager.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "shell/SoundManager.h"
#include "tests/support/SceneText.h"

namespace soundscene {

// The scene's text; FIELDS (JSON members, each after a comma, clips by name) are added to the
// SoundManager component, e.g. R"(, "click": "click")".
inline std::string text(const std::string& fields = "") {
    return R"({"objects": [{"name": "SoundManager", "persistent": true,
      "components": [{"type": "SoundManager", "efxSource": {"ref": "./Efx"}, "musicSource": {"ref": "./Music"},
                      "efxBackgrondSource": {"ref": "./EfxBG"})" +
           fields + R"(}],
      "children": [{"name": "Efx", "components": [{"type": "AudioSource"}]},
                   {"name": "Music", "components": [{"type": "AudioSource"}]},
                   {"name": "EfxBG", "components": [{"type": "AudioSource"}]}]}]})";
}

// Loads that scene into E through the loader (as "Startup", numbered when E has one) and
// enters it. Returns the run's manager: this scene's, unless one was live already (then, as
// in the game, this scene's copy is gone); null, with a test failure, when it is refused.
inline SoundManager* start(engine::Engine& e, const std::string& fields = "") {
    if (!scenetext::load(e, text(fields), {}, "Startup")) return nullptr;
    SoundManager* manager = SoundManager::instance.get();
    if (!manager) ADD_FAILURE() << "the sound scene left no sound manager";
    return manager;
}

}  // namespace soundscene
