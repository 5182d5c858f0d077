#pragma once
// Scene fields that refer to a component (`AudioSource* efxSource`): the data names an
// object and the field takes that object's component of the field's type. In a clone, a
// field that refers into the cloned tree is pointed at the copy's component.
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace engine {

template <class T>
std::string componentTypeName() {
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) return demangledName(typeid(T));
    else return typeInfoOf<T>().name;
}

template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static FieldType type() { return {FieldValue::Kind::Object, componentTypeName<T>(), nullptr}; }
    static std::string set(T*& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::Object) return "expected an object reference";
        if (!v.object) {
            f = nullptr;
            return "";
        }
        T* c = v.object->getComponent<T>();
        if (!c) return std::string("\"").append(v.object->path()).append("\" has no ").append(componentTypeName<T>());
        f = c;
        return "";
    }
    static std::string show(const T* f) { return f ? textValue(f->gameObject()->path()) : "null"; }
    static void remap(T*& f, const std::function<GameObject*(GameObject*)>& map) {
        if (!f) return;
        GameObject* from = f->gameObject();
        GameObject* to = map(from);
        if (to == from) return;
        // The copy's component in the same place among the components of type T.
        auto mine = from->getComponents<T>();
        auto theirs = to->getComponents<T>();
        size_t i = 0;
        while (i < mine.size() && mine[i] != f) ++i;
        f = i < theirs.size() ? theirs[i] : nullptr;
    }
};

}  // namespace engine
