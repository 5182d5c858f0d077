/*
 * Loads a scene folder into shared data, then registers with the engine a build callback for each
 * scene and a resource loader. A successful load must come before install, and install before
 * buildPersistentObjects, because load supplies the data and install creates the builder from it.
 * The callbacks share ownership of what they use, so it outlives the GameData that registered
 * them. Building a scene also walks its data for sprite names, so that their pixels are ready
 * before drawing starts.
 */
#include "platform/data/SceneData.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataBuilder.h"
#include "platform/data/DataReader.h"

namespace engine {

// Empty parts vanish along with their separator. File "a.json", component "Body", field "mass" and
// message "bad value" give "a.json: Body.mass: bad value"; without the component it is "a.json:
// mass: bad value".
std::string DataError::text() const {
    std::string out;
    auto part = [&out](const std::string& s) {
        if (s.empty()) return;
        out += s;
        out += ": ";
    };
    part(file);
    part(objectPath);
    if (!component.empty() && !field.empty()) part(component + "." + field);
    else {
        part(component);
        part(field);
    }
    out += message;
    return out;
}

struct GameData::Impl {
    std::shared_ptr<data::Data> data;  // set by a successful load
    std::shared_ptr<data::Builder> builder;  // set by install
};

GameData::GameData() : impl_(new Impl) {}
GameData::~GameData() { delete impl_; }
// The source gets a fresh Impl because the other methods dereference impl_ without a null check.
GameData::GameData(GameData&& o) noexcept : impl_(o.impl_) { o.impl_ = new Impl; }
GameData& GameData::operator=(GameData&& o) noexcept {
    // The old state passes to the source object, whose destructor frees it.
    std::swap(impl_, o.impl_);
    return *this;
}

bool GameData::load(const std::string& dir, const Assets& assets, std::vector<DataError>& errors) {
    AssetLookup lookup = [&assets](std::string_view kind, std::string_view name) {
        if (kind == "Sprite") return assets.sprite(name) != nullptr;
        if (kind == "Font") return assets.font(name) != nullptr;
        if (kind == "AudioClip") return assets.clip(name) != nullptr;
        // Any other kind counts as a missing asset.
        return false;
    };
    return load(dir, lookup, errors);
}

bool GameData::load(const std::string& dir, const AssetLookup& hasAsset, std::vector<DataError>& errors) {
    // Dropped before reading, so after a failed load sceneNames is empty and install refuses,
    // instead of both using the earlier data.
    impl_->data.reset();
    auto d = std::make_shared<data::Data>();
    // On failure the partly filled data is discarded with d; only the errors reach the caller.
    if (!data::readData(dir, hasAsset, *d, errors)) return false;
    impl_->data = std::move(d);
    return true;
}

namespace {

// The sprites a scene's data names, through its instances and the templates its fields
// point at, each template walked once.
class SpriteNames {
public:
    explicit SpriteNames(const data::Data& data) : data_(data) {}

    void objects(const std::vector<data::ObjectData>& objects) {
        for (const data::ObjectData& o : objects) object(o);
    }
    const std::set<std::string>& names() const { return names_; }

private:
    void object(const data::ObjectData& o) {
        if (!o.instance.empty()) templateNamed(o.instance);
        for (const data::ComponentData& c : o.components)
            for (const data::FieldData& f : c.fields) {
                // Without type info the value can't be interpreted, so only the field's patches
                // are searched.
                if (f.info) value(f.value, f.info->type);
                for (const data::Patch& p : f.patches) {
                    if (p.kind == data::Patch::Kind::Asset && p.assetKind == "Sprite") names_.insert(p.name);
                    if (p.kind == data::Patch::Kind::Template) templateNamed(p.name);
                }
            }
        objects(o.children);
    }
    void templateNamed(const std::string& name) {
        // Marked before its contents are walked, so a template that reaches itself, directly or
        // through others, ends the recursion here.
        if (!walked_.insert(name).second) return;
        auto it = data_.templates.find(name);
        if (it != data_.templates.end()) objects(it->second.roots);
    }
    void value(const FieldValue& v, const FieldType& t) {
        if (t.kind == FieldValue::Kind::String && t.detail == "Sprite" && !v.text.empty()) names_.insert(v.text);
        if (t.kind == FieldValue::Kind::List && t.element)
            for (const FieldValue& item : v.list) value(item, *t.element);
        // Struct values are parallel arrays matched to members by name, not position. With names
        // {"size", "icon"}, list[1] is read with the type of member "icon", wherever that is
        // declared.
        if (t.kind == FieldValue::Kind::Struct && t.members)
            for (size_t k = 0; k < v.names.size() && k < v.list.size(); ++k)
                for (const StructMember& m : *t.members)
                    if (m.name == v.names[k]) value(v.list[k], m.type);
    }

    // Held by reference, so the data must outlive the walk.
    const data::Data& data_;
    std::set<std::string> names_;
    std::set<std::string> walked_;
};

}  // namespace

void GameData::install(Engine& engine) const {
    if (!impl_->data) {
        Log::error("Scene data installed without a successful load");
        return;
    }
    auto builder = std::make_shared<data::Builder>(impl_->data);
    impl_->builder = builder;
    // A scene's sprites are decoded (and handed to the front end to upload) as it is built,
    // behind the loading overlay, so that the frame which first draws one does neither.
    std::shared_ptr<const data::Data> data = impl_->data;
    // The index is captured by value, and it selects the same scene in the builder and in the
    // data.
    for (size_t i = 0; i < impl_->data->scenes.size(); ++i)
        engine.addScene(impl_->data->scenes[i].name, [builder, data, i](Engine& e) {
            builder->buildScene(e, i);
            SpriteNames sprites(*data);
            sprites.objects(data->scenes[i].content.roots);
            for (const std::string& name : sprites.names())
                if (Sprite* s = e.assets().sprite(name))
                    if (Texture* t = s->pixels()) e.assets().textureReady(*t);
        });
    // Shares the builder with the scene callbacks.
    engine.setResourceLoader([builder](Engine& e, std::string_view name) { return builder->resourceObject(e, name); });
}

void GameData::buildPersistentObjects(Engine& engine, size_t index) const {
    if (!impl_->builder || index >= impl_->data->scenes.size()) {
        Log::error("Persistent objects built without installed scene data");
        return;
    }
    // Stays in scope until the function returns, so it spans the whole build.
    Engine::CreationBatch batch(engine);
    impl_->builder->buildScene(engine, index, true);
}

// Names come in scene order, so a position here is the index buildPersistentObjects takes. Empty
// when nothing is loaded.
std::vector<std::string> GameData::sceneNames() const {
    std::vector<std::string> out;
    if (impl_->data)
        for (const auto& s : impl_->data->scenes) out.push_back(s.name);
    return out;
}

std::string defaultSceneDirectory() {
    namespace fs = std::filesystem;
    // A variable set to an empty string counts as unset. Otherwise it wins outright, with no check
    // that the folder exists.
    if (const char* env = std::getenv("PELVANO_SCENES"); env && *env) return env;
    std::error_code ec;
    // The error_code overload reports failure without throwing, so where this link can't be read
    // the search moves on to the source tree.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "scenes";
        // Requires scenes.json itself, so a folder that merely shares the name is passed over.
        if (fs::is_regular_file(beside / "scenes.json", ec)) return beside.string();
    }
#ifdef PELVANO_SOURCE_DIR
    return std::string(PELVANO_SOURCE_DIR) + "/scenes";
#else
    // This file is platform/data/SceneData.cpp in the source tree.
    return (fs::path(__FILE__).parent_path().parent_path().parent_path() / "scenes").string();
#endif
}

}  // namespace engine
