#pragma once
// A scene written as JSON text in the test, loaded through the real scene loader against the
// engine's own assets: the text goes to a temporary data folder as the one scene ("Fixture"
// unless named), with templates alongside, is checked and built into the engine, and the
// folder is removed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "tests/support/SceneFiles.h"

namespace scenetext {

// Loads SCENE (the text of a scene file) with the named TEMPLATES into E and enters it, as
// the scene NAME. Returns false, with the loader's errors as a test failure, when the data is
// refused.
inline bool load(engine::Engine& e, const std::string& scene, const std::map<std::string, std::string>& templates = {},
                 const std::string& name = "Fixture") {
    scenefiles::DataDir dir;
    dir.write("scenes.json", R"({"scenes": [")" + name + R"("]})");
    dir.write(name + ".json", scene);
    for (const auto& [name, text] : templates) dir.write("templates/" + name + ".json", text);
    engine::GameData data;
    std::vector<engine::DataError> errors;
    if (!data.load(dir.path(), e.assets(), errors)) {
        ADD_FAILURE() << scenefiles::joined(errors);
        return false;
    }
    data.install(e);
    return e.loadSceneNow(name);
}

}  // namespace scenetext
