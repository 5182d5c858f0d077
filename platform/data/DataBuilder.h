#pragma once
// Builds checked data into one engine: a scene's objects each time the scene is entered,
// each template and resource once, the first time something needs it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataModel.h"

namespace engine {
class Engine;
class GameObject;
class Component;
}  // namespace engine

namespace engine::data {

class Builder {
public:
    explicit Builder(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

    // Creates the scene's objects; runs inside the engine's creation batch. PERSISTENTONLY
    // makes only its persistent roots (with all below them); their references to the
    // scene's other roots are null.
    void buildScene(Engine& e, size_t index, bool persistentOnly = false);
    // The engine template made from templates/NAME.json, or null when there is none.
    GameObject* templateObject(Engine& e, std::string_view name);
    // The engine template made from resources/NAME.json, or null when there is none.
    GameObject* resourceObject(Engine& e, std::string_view name);

private:
    struct Pending {
        Component* component;
        const ComponentData* data;
        GameObject* owner;
    };

    GameObject* build(Engine& e, const ObjectData& d, GameObject* parent, bool asTemplate, std::vector<Pending>& pending);
    GameObject* stored(Engine& e, const std::map<std::string, FileData, std::less<>>& files,
                       std::map<std::string, GameObject*, std::less<>>& cache, std::string_view name);
    void setFields(Engine& e, const FileData& file, const std::vector<GameObject*>& roots,
                   const std::vector<Pending>& pending);

    std::shared_ptr<const Data> data_;
    std::map<std::string, GameObject*, std::less<>> templates_, resources_;
};

}  // namespace engine::data
