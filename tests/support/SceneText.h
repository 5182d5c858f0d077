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

// Loads a data folder made of FILES (paths relative to it, such as "scenes.json",
// "Menu.json", "templates/Cube.json", "resources/Overlay/Overlay.json") into E and enters the
// scene FIRST (none when it is empty). Returns false, with the loader's errors as a test
// failure, when the data is refused.
inline bool loadFolder(engine::Engine& e, const std::map<std::string, std::string>& files, const std::string& first) {
    scenefiles::DataDir dir;
    for (const auto& [path, text] : files) dir.write(path, text);
    engine::GameData data;
    std::vector<engine::DataError> errors;
    if (!data.load(dir.path(), e.assets(), errors)) {
        ADD_FAILURE() << scenefiles::joined(errors);
        return false;
    }
    data.install(e);
    return first.empty() || e.loadSceneNow(first);
}

// Loads SCENE (the text of a scene file) with the named TEMPLATES into E and enters it, as
// the one scene NAME.
inline bool load(engine::Engine& e, const std::string& scene, const std::map<std::string, std::string>& templates = {},
                 const std::string& name = "Fixture") {
    std::map<std::string, std::string> files = {{"scenes.json", R"({"scenes": [")" + name + R"("]})"},
                                                {name + ".json", scene}};
    for (const auto& [templateName, text] : templates) files["templates/" + templateName + ".json"] = text;
    return loadFolder(e, files, name);
}

}  // namespace scenetext
