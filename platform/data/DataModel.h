#pragma once
// The checked contents of a data folder, kept until scenes, templates and resources are
// built. Field values are stored as the FieldValue the field's setter takes; what can only
// be known at build time (objects, templates, resources, assets) is listed as patches.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine::data {

// A slot in a field's value filled in when the objects exist.
struct Patch {
    enum class Kind { Path, Template, Resource, Asset };
    Kind kind = Kind::Path;
    std::vector<uint32_t> where;  // positions in `list` from the field's value down to the slot
    const FieldType* slot = nullptr;  // the slot's type (a component type in `detail` for component fields)
    std::string name;             // as written: the path, or the template, resource or asset name
    std::string assetKind;        // Asset: "Sprite", "Font", "AudioClip"
    // Path: from the owner object (up `ups` levels first) or from a root of the file.
    bool fromSelf = false;
    int ups = 0;
    std::vector<std::string> segments;
};

struct FieldData {
    const FieldInfo* info = nullptr;
    FieldValue value;
    std::vector<Patch> patches;
};

struct ComponentData {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldData> fields;
};

// Fields an instance sets on one component of its copy of the template: the first
// component of `component.type` on the object `segments` names (the first segment is the
// template root's name, standing for the copy).
struct OverrideData {
    std::string path;  // as written, from the template's root name: "EndCanvas/Panel/Title"
    std::vector<std::string> segments;
    ComponentData component;
    bool setsEnabled = false;  // "enabled" was given: component.enabled replaces the template's
};

// A plain object, or (when `instance` is set) a copy of that template with overrides.
struct ObjectData {
    std::string name;
    std::string instance;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<Vector3> position, rotation, scale;
    bool persistent = false;
    std::vector<ComponentData> components;
    std::vector<OverrideData> overrides;  // instances only
    std::vector<ObjectData> children;
};

struct FileData {
    std::string file;  // relative to the data folder
    std::vector<ObjectData> roots;
};

struct SceneEntry {
    std::string name;
    FileData content;
};

struct Data {
    std::vector<SceneEntry> scenes;
    std::map<std::string, FileData, std::less<>> templates;  // one root each
    std::map<std::string, FileData, std::less<>> resources;  // one root each
};

}  // namespace engine::data
