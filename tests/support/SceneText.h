#pragma once
// A scene written as JSON text in the test, loaded through the real scene loader against the
// engine's own assets: the text goes to a temporary data folder as the one scene ("Fixture"
// unless named), with templates alongside, is checked and built into the engine, and the
// folder is removed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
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
// the one scene NAME. An engine keeps the first scene of a name, so a later load into the same
// engine takes the name with a number after it ("Fixture 2").
inline bool load(engine::Engine& e, const std::string& scene, const std::map<std::string, std::string>& templates = {},
                 std::string name = "Fixture") {
    const std::string base = name;
    for (int n = 2; e.sceneIndex(name) >= 0; ++n) name = base + " " + std::to_string(n);
    std::map<std::string, std::string> files = {{"scenes.json", R"({"scenes": [")" + name + R"("]})"},
                                                {name + ".json", scene}};
    for (const auto& [templateName, text] : templates) files["templates/" + templateName + ".json"] = text;
    return loadFolder(e, files, name);
}

// Loads the scenes SCENES (name and text of each, in build order) into E and enters the first.
inline bool loadScenes(engine::Engine& e, const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::map<std::string, std::string> files;
    std::string list;
    for (const auto& [name, text] : scenes) {
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
        files[name + ".json"] = text;
    }
    files["scenes.json"] = "{\"scenes\": [" + list + "]}";
    return loadFolder(e, files, scenes.empty() ? "" : scenes.front().first);
}

// The text of a scene made of OBJECTS (a JSON list).
inline std::string objects(const std::string& objects) { return "{\"objects\": " + objects + "}"; }

}  // namespace scenetext
