#pragma once
// Components live on scene objects. Behaviours (the game's code) derive from Behaviour and
// override only the hooks they use; every hook does nothing by default. The order in which
// the engine calls them is written down in platform/core/Lifecycle.h.
#include <cstddef>
#include <new>
#include <cstdint>
#include <string>
#include <string_view>
#include "platform/core/Object.h"
#include "platform/time/Sequence.h"

namespace engine {

class Engine;
class GameObject;
class Collider;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    // A copy (for clones) keeps the settings and none of the live state.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    // Components come from a pool of their own: those made one after another (a scene's
    // objects, a pool's pieces) lie side by side for the passes over all of them each frame.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // Over-aligned components come from the heap.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::align_val_t align) noexcept { ::operator delete(p, align); }

    GameObject* gameObject() const { return gameObject_; }
    Engine& engine() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Hooks. Created runs once, when the object is first active after the component was
    // added with its settings in place; first frame runs before the first every-frame call.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Pointer pressed over this object's collider, held (every later frame), released.
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}
    virtual void onTriggerEnter(Collider* /*other*/) {}
    virtual void onTriggerExit(Collider* /*other*/) {}

    // Timed sequences owned by this component. They end when it is destroyed or its
    // object is deactivated; disabling the component alone leaves them running.
    SequenceHandle startSequence(std::string_view name, Task task);
    void stopSequence(std::string_view name);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();

    template <class T>
    T* getComponent() const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Scheduler;

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;    // onCreate has run
    bool live_ = false;       // onEnable ran and onDisable has not since
    bool started_ = false;    // onStart has run
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    int32_t updateSlot_ = -1;  // index in the engine's every-frame list
    uint32_t firstSequence_ = UINT32_MAX;  // head of this component's sequences in the scheduler
};

// Base of the game's behaviours.
class Behaviour : public Component {};

}  // namespace engine
