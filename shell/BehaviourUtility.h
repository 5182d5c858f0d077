#pragma once
// Finds or creates the single manager behaviour of a type. SLOT is the caller's own static
// field, so each manager is looked up (or made) once and then reused until it is destroyed.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

class BehaviourUtility {
public:
    BehaviourUtility() = delete;

    template <class T>
    static T* GetManager(engine::Ref<T>& slot) {
        if (slot) return slot.get();
        engine::Engine& e = engine::Engine::current();
        slot = e.findObjectOfType<T>();
        if (!slot) {
            engine::GameObject* holder = e.createObject(engine::typeInfoOf<T>().name);
            slot = holder->addComponent<T>();
        }
        return slot.get();
    }
};
