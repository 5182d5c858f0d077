/*
 * Keeps a tree of scene nodes in which a node stores only its local position, rotation and scale.
 * World values are not cached: the getters work them out through the parent chain on each call,
 * and the world setters turn their argument into local terms, then report through moved().
 * Activation, reparenting and component additions are passed on to the engine, so the order of
 * field writes and engine calls matters.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {

static_assert(alignof(GameObject) <= 16, "the objects' pool aligns to 16 bytes");

// A flag on any ancestor is enough, not just one on the root.
bool GameObject::persistent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->persistent_) return true;
    return false;
}

// Changes only the object's own flag; activeInHierarchy_ is left alone here and the engine is told
// after the new value is in place.
void GameObject::setActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    engine_->onActiveChanged(this);
}

void GameObject::tellMoved() { engine_->onTransformChanged(this); }

Matrix4 GameObject::localToWorld() const {
    Matrix4 m = Matrix4::trs(localPosition_, localRotation_, localScale_);
    // The parent's matrix stands on the left, so a point passes through this object's own
    // transform first and then outward to the root.
    return parent_ ? parent_->localToWorld() * m : m;
}

Vector3 GameObject::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void GameObject::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    moved();
}

Quaternion GameObject::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void GameObject::setRotation(Quaternion q) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
    moved();
}

// Multiplies scales axis by axis and ignores rotation: a local 3 under a parent's 2 gives 6.
Vector3 GameObject::lossyScale() const {
    Vector3 s = localScale_;
    for (const GameObject* p = parent_; p; p = p->parent_) s = scale(s, p->localScale_);
    return s;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    // Parenting an object to itself or to a descendant would close a loop, and every walk along
    // parent_ would then run forever.
    if (newParent == parent_ || newParent == this || (newParent && newParent->isChildOf(this))) return;
    // World values must be taken while the old parent is still linked, since they are derived
    // through it.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasActive = activeInHierarchy_;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // At this call the object has left its old parent's list, but parent_ still names that parent.
    engine_->onReparent(this, newParent);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 becomes local 3; a zero parent scale keeps the
        // world value instead of dividing.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Needed even after the setters above: the scale was written directly, and without
    // worldPositionStays nothing has been reported yet.
    moved();
    bool nowActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_) && !template_;
    if (nowActive != wasActive) engine_->onActiveChanged(this);
}

// Takes one name per level, and the first sibling with that name wins without trying later ones.
// An empty path gives null, while "a/" gives the same object as "a".
GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : at->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Clamped after the removal: of 4 children 3 remain, so index 9 becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

std::string GameObject::path() const {
    std::string out;
    appendPath(out);
    return out;
}

void GameObject::appendPath(std::string& out) const {
    if (parent_) {
        parent_->appendPath(out);
        out += '/';
    }
    out += name_;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    // Owner and type are set before the engine hears of the component, so its handler can rely on
    // both.
    raw->gameObject_ = this;
    raw->type_ = &type;
    components_.push_back(std::move(c));
    engine_->onComponentAdded(raw);
    return raw;
}

}  // namespace engine
