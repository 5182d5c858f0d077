#pragma once
// Scene data for tests: a temporary data folder, and a scene written as JSON loaded into a
// real engine the way the game loads its own.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/data/SceneData.h"
#include "tests/support/TestKit.h"

namespace scenefiles {

using DataDir = testkit::TempDir;

inline std::string joined(const std::vector<engine::DataError>& errors) {
    std::string out;
    for (const auto& e : errors) out += e.text() + "\n";
    return out;
}

// One scene "Test" made of OBJECTS (the JSON list), with the sprites named in SPRITES
// counting as assets. load() checks it and returns the errors' texts (empty when good);
// enter() also builds it into ENGINE.
class OneScene {
public:
    explicit OneScene(std::string objects, std::set<std::string> sprites = {}) : sprites_(std::move(sprites)) {
        dir_.write("scenes.json", R"({"scenes": ["Test"]})");
        dir_.write("Test.json", "{\"objects\": " + objects + "}");
    }
    std::string load() {
        std::vector<engine::DataError> errors;
        auto sprites = sprites_;
        data_.load(dir_.path(), [sprites](std::string_view kind, std::string_view name) {
            return kind == "Sprite" && sprites.count(std::string(name)) > 0;
        }, errors);
        loaded_ = errors.empty();
        return joined(errors);
    }
    std::string enter(engine::Engine& e) {
        std::string errors = load();
        if (!loaded_) return errors;
        data_.install(e);
        e.loadSceneNow("Test");
        return "";
    }

private:
    DataDir dir_;
    std::set<std::string> sprites_;
    engine::GameData data_;
    bool loaded_ = false;
};

}  // namespace scenefiles
