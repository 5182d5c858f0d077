/*
 * Turns checked data into live objects in two passes. Builder::build creates a tree of objects and
 * components and queues each component with its data as Pending; setFields then fills the fields,
 * when the objects that paths point at exist. Templates and resources go through stored, which
 * keeps one root per name, and a patch or an instance that names one may build it on the spot. The
 * builder relies on the reader's checks: patch positions are used as indexes without a test, and a
 * template must not instance itself.
 */
#include "platform/data/DataBuilder.h"

#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine::data {
namespace {

GameObject* childNamed(const GameObject* o, std::string_view name) {
    for (auto* c : o->children())
        if (c->name() == name) return c;
    return nullptr;
}

// "../Panel" gives ups 1 and the segment Panel: one step up from the owner, then down by name. A
// path from a root uses segments[0] to pick the root, so the descent starts at segment 1. Going up
// past the top, or a name that is not there, gives null.
GameObject* resolvePath(const Patch& p, GameObject* owner, const std::vector<GameObject*>& roots) {
    GameObject* at = nullptr;
    size_t seg = 0;
    if (p.fromSelf) {
        at = owner;
        for (int i = 0; i < p.ups && at; ++i) at = at->parent();
    } else {
        for (auto* r : roots)
            if (r->name() == p.segments[0]) {
                at = r;
                break;
            }
        seg = 1;
    }
    for (; at && seg < p.segments.size(); ++seg) at = childNamed(at, p.segments[seg]);
    return at;
}

// An audio clip is looked for in the audio system first and in the assets second. Null means
// neither has it, and setFields logs that.
void* findAsset(Engine& e, const std::string& kind, const std::string& name) {
    if (kind == "AudioClip") {
        if (AudioClip* c = e.audio().clip(name)) return c;
        return e.assets().clip(name);
    }
    if (kind == "Sprite") return e.assets().sprite(name);
    if (kind == "Font") return e.assets().font(name);
    return nullptr;
}

}  // namespace

GameObject* Builder::build(Engine& e, const ObjectData& d, GameObject* parent, bool asTemplate,
                           std::vector<Pending>& pending) {
    GameObject* o = nullptr;
    if (!d.instance.empty()) {
        if (GameObject* t = templateObject(e, d.instance)) {
            o = e.instantiate(*t, parent);
            o->setName(d.name);
            for (const auto& ov : d.overrides) {
                // segments[0] stands for the copy itself, which may have been renamed just above,
                // so the descent starts at index 1.
                GameObject* at = o;
                for (size_t i = 1; at && i < ov.segments.size(); ++i) at = childNamed(at, ov.segments[i]);
                if (!at) continue;  // the check refused it
                for (const auto& c : at->components())
                    if (&c->type() == ov.component.type) {
                        if (ov.setsEnabled) c->setEnabled(ov.component.enabled);
                        // The queue holds a pointer into the shared data, which stays put while
                        // data_ lives. Being queued here, overrides are set after the template's
                        // own values, which came with the copy.
                        pending.push_back({c.get(), &ov.component, at});
                        break;
                    }
            }
        }
    }
    // Only the root of a template is made with createTemplate; objects below it are ordinary
    // children of that root.
    if (!o) o = asTemplate && !parent ? e.createTemplate(d.name) : e.createObject(d.name, parent);
    if (d.tag) o->setTag(*d.tag);
    if (d.layer) o->setLayer(*d.layer);
    if (d.position) o->setLocalPosition(*d.position);
    if (d.rotation) o->setLocalEulerAngles(*d.rotation);
    if (d.scale) o->setLocalScale(*d.scale);
    // Before the children and components, so nothing below an inactive object wakes.
    if (d.active) o->setActive(*d.active);
    for (const auto& c : d.components) {
        Component* comp = o->addComponent(*c.type);
        if (!c.enabled) comp->setEnabled(false);
        pending.push_back({comp, &c, o});
    }
    for (const auto& child : d.children) build(e, child, o, asTemplate, pending);
    return o;
}

void Builder::setFields(Engine& e, const FileData& file, const std::vector<GameObject*>& roots,
                        const std::vector<Pending>& pending) {
    for (const auto& p : pending) {
        for (const auto& fd : p.data->fields) {
            std::string err;
            if (fd.patches.empty()) {
                err = fd.info->set(*p.component, fd.value);
            } else {
                // Patches write into a copy, because the data is shared and a scene may be built
                // from it again.
                FieldValue v = fd.value;
                for (const auto& patch : fd.patches) {
                    FieldValue* slot = &v;
                    // The positions {2, 0} lead to list[2].list[0] of the value.
                    for (uint32_t i : patch.where) slot = &slot->list[i];
                    switch (patch.kind) {
                    case Patch::Kind::Path: slot->object = resolvePath(patch, p.owner, roots); break;
                    case Patch::Kind::Template: slot->object = templateObject(e, patch.name); break;
                    case Patch::Kind::Resource: slot->object = resourceObject(e, patch.name); break;
                    case Patch::Kind::Asset:
                        slot->asset = findAsset(e, patch.assetKind, patch.name);
                        if (!slot->asset)
                            Log::error(file.file + ": " + p.owner->path() + ": " + p.data->type->name + "." +
                                       fd.info->name + ": the engine has no " + patch.assetKind + " \"" +
                                       patch.name + "\"");
                        break;
                    }
                }
                err = fd.info->set(*p.component, v);
            }
            if (!err.empty())
                Log::error(file.file + ": " + p.owner->path() + ": " + p.data->type->name + "." + fd.info->name +
                           ": " + err);
        }
    }
}

void Builder::buildScene(Engine& e, size_t index, bool persistentOnly) {
    const SceneEntry& scene = data_->scenes[index];
    std::vector<Pending> pending;
    std::vector<GameObject*> roots;
    std::vector<bool> persistent;
    roots.reserve(scene.content.roots.size());
    for (const auto& r : scene.content.roots) {
        if (persistentOnly && !r.persistent) continue;
        roots.push_back(build(e, r, nullptr, false, pending));
        persistent.push_back(r.persistent);
    }
    setFields(e, scene.content, roots, pending);
    // Entries skipped by persistentOnly are in neither list, so the two stay in step by index.
    for (size_t i = 0; i < roots.size(); ++i)
        if (persistent[i]) e.markPersistent(roots[i]);
}

GameObject* Builder::stored(Engine& e, const std::map<std::string, FileData, std::less<>>& files,
                            std::map<std::string, GameObject*, std::less<>>& cache, std::string_view name) {
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto file = files.find(name);
    if (file == files.end() || file->second.roots.empty()) return nullptr;
    std::vector<Pending> pending;
    // The cache is filled only after build returns, so a template holding an instance of itself
    // would recurse here without end.
    GameObject* root = build(e, file->second.roots[0], nullptr, true, pending);
    // Known before its fields are set, so a template may refer to itself.
    cache.emplace(std::string(name), root);
    setFields(e, file->second, {root}, pending);
    return root;
}

GameObject* Builder::templateObject(Engine& e, std::string_view name) {
    return stored(e, data_->templates, templates_, name);
}

GameObject* Builder::resourceObject(Engine& e, std::string_view name) {
    return stored(e, data_->resources, resources_, name);
}

}  // namespace engine::data
