#pragma once
// Base of scene objects and components, and weak references to them. A Ref reads null
// once its object has been destroyed, so a slot can tell a live object from a dead one.
#include <memory>

#include "platform/core/SizePool.h"

namespace engine {

class Object;

struct LifeToken {
    Object* object;
};

class Object {
public:
    Object() : life_(std::allocate_shared<LifeToken>(ObjectPoolAllocator<LifeToken>{}, LifeToken{this})) {}
    // A copy is a new object with an identity of its own.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_->object = nullptr; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

private:
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : token_(object ? object->lifeToken() : nullptr) {}

    T* get() const { return token_ && token_->object ? static_cast<T*>(token_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

private:
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
