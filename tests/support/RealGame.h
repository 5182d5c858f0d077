#pragma once
// The game's own scenes, settings and built assets loaded into an in-process engine, for
// tests that check what the shipped scenes do without starting the binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/data/SceneData.h"
#include "runner/LevelTable.h"

namespace realgame {

inline void load(engine::Engine& e, engine::GameData& data) {
    static const bool registered = (registerGameTypes(), true);
    (void)registered;
    std::string error;
    ASSERT_TRUE(e.assets().load(PELVANO_BINARY_DIR "/assets", e.audio(), error)) << error;
    ASSERT_TRUE(e.settings().load(PELVANO_SOURCE_DIR "/scenes/settings.json", error)) << error;
    ASSERT_TRUE(LevelTable::installFrom(PELVANO_SOURCE_DIR "/scenes", error)) << error;
    std::vector<engine::DataError> errors;
    ASSERT_TRUE(data.load(PELVANO_SOURCE_DIR "/scenes", e.assets(), errors));
    data.install(e);
}

// An object by its path from a root, active or not.
inline engine::GameObject* at(engine::Engine& e, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (engine::GameObject* r : e.roots()) {
        if (r->name() != root) continue;
        if (slash == std::string::npos) return r;
        if (engine::GameObject* o = r->findChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

}  // namespace realgame
