#pragma once
// Scenes, templates and named resources as files (the format is in scenes/README.md).
//
// A data folder is laid out like scenes/: scenes.json (the scene list with build
// numbers), the scene files it names, templates/ (objects cloned at run time, found by
// name) and resources/ (named resources such as "LoadingCanvas/LoadingCanvas", the path
// of the file below resources/ without ".json").
//
// Every file is checked whole before anything is built: unknown component or field,
// wrong type, dangling object reference, unknown asset, bad value. Each error names the
// file, the object path, the component and the field, and what is wrong.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Assets;

struct DataError {
    std::string file;       // relative to the data folder
    std::string objectPath; // "Canvas/Panel/Button", empty for file-level errors
    std::string component;  // empty when not about a component
    std::string field;      // empty when not about a field
    std::string message;    // what is wrong
    std::string text() const;  // "FILE: PATH: COMPONENT.FIELD: MESSAGE" without the empty parts
};

// Whether an asset exists: KIND is "Sprite", "Font" or "AudioClip".
using AssetLookup = std::function<bool(std::string_view kind, std::string_view name)>;

class GameData {
public:
    // Reads and checks every file of DIR against the registered types and ASSETS (sprite,
    // font and clip names). Returns false with every error found.
    bool load(const std::string& dir, const Assets& assets, std::vector<DataError>& errors);
    // The same with any source of asset names.
    bool load(const std::string& dir, const AssetLookup& hasAsset, std::vector<DataError>& errors);
    // Adds the scene list to ENGINE (scene builders) and makes its templates and
    // resources loadable by name. Requires a successful load().
    void install(Engine& engine) const;

    // Builds only the persistent root objects of scene INDEX (and everything under them),
    // in a creation batch of their own: what that scene leaves for every later one, for a
    // run that starts in another scene. Requires install().
    void buildPersistentObjects(Engine& engine, size_t index) const;

    // The scene names in build order (empty before a successful load()).
    std::vector<std::string> sceneNames() const;

    struct Impl;
    GameData();
    ~GameData();
    GameData(GameData&&) noexcept;
    GameData& operator=(GameData&&) noexcept;

private:
    Impl* impl_;
};

// The game's own data folder: $PELVANO_SCENES, else "scenes" next to the executable,
// else the source tree's scenes/.
std::string defaultSceneDirectory();

}  // namespace engine
