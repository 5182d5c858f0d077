#pragma once
// A scene written as JSON text in the test, loaded through the real scene loader: the
// text goes to a temporary data folder as the one scene "Fixture" (templates alongside),
// is checked and built into the engine, and the folder is removed again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneData.h"

namespace scenetext {

// Loads SCENE (the text of a scene file) with the named TEMPLATES into E and enters it.
// Returns false, with the loader's errors as a test failure, when the data is refused.
inline bool load(engine::Engine& e, const std::string& scene, const std::map<std::string, std::string>& templates = {}) {
    char dirTemplate[] = "/tmp/pelvano-scene-text-XXXXXX";
    const char* made = ::mkdtemp(dirTemplate);
    if (!made) {
        ADD_FAILURE() << "no temporary folder";
        return false;
    }
    const std::filesystem::path dir(made);
    auto write = [&dir](const std::string& rel, const std::string& text) {
        std::filesystem::path p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    };
    write("scenes.json", R"({"scenes": ["Fixture"]})");
    write("Fixture.json", scene);
    for (const auto& [name, text] : templates) write("templates/" + name + ".json", text);
    engine::GameData data;
    std::vector<engine::DataError> errors;
    const bool ok = data.load(dir.string(), e.assets(), errors);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!ok) {
        std::string all;
        for (const auto& err : errors) all += err.text() + "\n";
        ADD_FAILURE() << all;
        return false;
    }
    data.install(e);
    return e.loadSceneNow("Fixture");
}

}  // namespace scenetext
