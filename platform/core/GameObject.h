#pragma once
// Scene objects: a named node with a transform, an active flag, a tag, components and
// ordered children.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/SizePool.h"

namespace engine {

class Engine;

class GameObject : public Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    Engine& engine() const { return *engine_; }
    bool isTemplate() const { return template_; }
    bool persistent() const;  // survives scene switches (itself or through its root)
    int sceneId() const { return sceneId_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool value);

    // Transform.
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        moved();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        moved();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::euler(e);
        moved();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        moved();
    }
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    Matrix4 localToWorld() const;
    Matrix4 worldToLocal() const { return localToWorld().inverse(); }
    Vector3 transformPoint(Vector3 p) const { return localToWorld().multiplyPoint3x4(p); }
    Vector3 inverseTransformPoint(Vector3 p) const { return worldToLocal().multiplyPoint3x4(p); }
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    // Moves by D in world space.
    void translate(Vector3 d) { setPosition(position() + d); }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    GameObject* root();
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // A direct child by name, or a path of names separated by "/".
    GameObject* findChild(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const GameObject* ancestor) const;
    // "Root/Child/Grandchild".
    std::string path() const;
    // The same, added to the end of OUT (which keeps its storage).
    void appendPath(std::string& out) const;

    // Components.
    template <class T>
    T* addComponent();
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // F(T*) for each component of type T, as the lists above give them, with no list made.
    template <class T, class F>
    void forEachComponent(F&& f) const;
    template <class T, class F>
    void forEachComponentInChildren(F&& f, bool includeInactive = false) const;
    using ComponentList = std::vector<std::unique_ptr<Component>, ObjectPoolAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

    // Game objects come from the objects' pool, so objects made in play allocate nothing
    // once the pool holds their size.
    static void* operator new(std::size_t size) { return objectPool().allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { objectPool().release(p, size); }

private:
    friend class Engine;
    friend class Physics;  // moves rigid bodies by their local pose, without the checks of the setters
    friend class World2D;  // follows the objects that carry 2D colliders
    GameObject() = default;
    // Every change of the local transform or the parent: tells the engine when something
    // follows this object's world transform (see transformWatched_).
    void moved() {
        if (transformWatched_) tellMoved();
    }
    void tellMoved();

    Engine* engine_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    // Set by the physics service on the objects that carry a 2D collider and on all their
    // ancestors, so that moving any of them re-places the colliders below; never cleared (a
    // stale flag costs one notice per move).
    bool transformWatched_ = false;
    bool moveNoted_ = false;  // waits in the physics service's list of moved objects
    int sceneId_ = 0;
    size_t ownerSlot_ = 0;  // index in the engine's owner list
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    ComponentList components_;
};

template <class T>
T* GameObject::addComponent() {
    return static_cast<T*>(addComponent(typeInfoOf<T>()));
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T, class F>
void GameObject::forEachComponent(F&& f) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) f(t);
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    forEachComponent<T>([&](T* t) { out.push_back(t); });
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T, class F>
void GameObject::forEachComponentInChildren(F&& f, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return;
    forEachComponent<T>(f);
    for (auto* ch : children_) ch->forEachComponentInChildren<T>(f, includeInactive);
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    forEachComponentInChildren<T>([&](T* t) { out.push_back(t); }, includeInactive);
    return out;
}

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}

}  // namespace engine
