#pragma once
// The type registry: one entry per component type, listing the fields a scene may set
// (with their types) and the operations that named messages, buttons, animation events
// and tween completions may invoke by name. Each class fills its entry in one static
// `describe(TypeBuilder<T>&)` next to its code; nothing else needs reflection.
//
// A name means one thing: a second type under a taken name, a field listed twice or an
// operation listed twice for the same kind of argument stops the program at start-up with a
// line naming it. An operation may be listed once per kind of argument (none, a text, a
// number, an object); a message then reaches the one its argument fits.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Component;
class GameObject;

// One argument of a named message: none, a text, a number or a scene object.
struct MessageArg {
    enum class Kind { None, Text, Number, Object };
    Kind kind = Kind::None;
    std::string text;
    double number = 0;
    GameObject* object = nullptr;

    MessageArg() = default;
    MessageArg(const char* t) : kind(Kind::Text), text(t) {}
    MessageArg(std::string t) : kind(Kind::Text), text(std::move(t)) {}
    MessageArg(double n) : kind(Kind::Number), number(n) {}
    MessageArg(int n) : kind(Kind::Number), number(n) {}
    MessageArg(float n) : kind(Kind::Number), number(n) {}
    MessageArg(GameObject* o) : kind(Kind::Object), object(o) {}
};

// A value for a field as it comes from scene data.
struct FieldValue {
    enum class Kind { Bool, Int, Float, String, Vector2, Vector3, Color, Object, Asset, List, Struct };
    Kind kind = Kind::Int;
    bool boolean = false;
    int64_t integer = 0;
    double number = 0;
    std::string text;  // String, and the asset's name for Asset
    Vector3 vector;    // Vector2 uses x and y
    Color color;
    GameObject* object = nullptr;  // Object: a scene object (a component field takes its component)
    void* asset = nullptr;         // Asset: resolved by the loader
    std::vector<FieldValue> list;     // List: the items; Struct: the values of the members in `names`
    std::vector<std::string> names;   // Struct: the members given, in the order of `list`
};

struct StructMember;

// What kind of value a field takes; the loader checks data against it.
struct FieldType {
    FieldValue::Kind kind;
    std::string detail;  // component type for component references, asset kind for assets
    std::shared_ptr<FieldType> element;  // for lists
    std::shared_ptr<const std::vector<StructMember>> members = nullptr;  // for structs
    std::span<const char* const> choices = {};  // for enumerations: the names a text may take
};

// The names an enumeration's values take in scene data and messages.
std::string joinedNames(std::span<const char* const> names);

// Values as scene data writes them, for listing a field's default: a number (whole ones
// without a fraction), a text in JSON quotes, a list of item texts in brackets.
std::string numberText(double d);
std::string textValue(std::string_view s);
std::string listText(const std::vector<std::string>& items);

struct StructMember {
    std::string name;
    FieldType type;
    std::string byDefault;  // its value in a default-made struct, as scene data writes it
};

// The bounds a number field declares with TypeBuilder::range.
struct FieldRange {
    double lo, hi;
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::optional<FieldRange> range;
    // The field's value in a component, as scene data writes it.
    std::function<std::string(const Component&)> show;
    // Sets the field; returns an empty text or what is wrong with the value.
    std::function<std::string(Component&, const FieldValue&)> set;
    // For clones: when the field refers into the cloned tree, point it at the copy.
    std::function<void(Component&, const std::function<GameObject*(GameObject*)>&)> remap;
};

enum class ArgKind { None, Text, Int, Float, Bool, Object };

struct OperationInfo {
    std::string name;
    ArgKind arg;
    std::function<void(Component&, const MessageArg&)> call;
    // For the scene check: the scene the operation switches to, or whether its text
    // argument names the scene.
    std::string switchesTo;
    bool sceneArgument = false;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;  // empty when not copyable
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    bool hasUpdate = false;  // the type overrides the every-frame hook
    // The every-frame hook of LIST[FROM] and of the components after it while they are of
    // this type (a null one, gone this frame, is passed over), up to N: the index where it
    // stopped. A type whose hook is public is called directly, not through the vtable, so
    // many objects of one kind made one after another cost little more than a plain loop.
    size_t (*updateRun)(const std::vector<Component*>& list, size_t from, size_t n) = nullptr;

    const FieldInfo* field(std::string_view n) const;
    // The first operation of that name, whatever its argument.
    const OperationInfo* operation(std::string_view n) const;
    // The operation of that name that a message with ARG reaches: the one taking that kind
    // of argument, else one taking none (which ignores it); an object operation also takes
    // a message without an argument (a null object).
    const OperationInfo* operation(std::string_view n, const MessageArg& arg) const;
};

// What is wrong with V for a field bounded to LO..HI: an integer or number outside it, or a
// vector or list holding one; an empty text when it is within.
std::string outsideRange(const FieldValue& v, double lo, double hi);

// Stops the program when INFO lists a field twice or an operation twice for one kind of
// argument; called once per type, after its describe().
void checkNamesOnce(const TypeInfo& info);

// Value conversion for field types; extended where new field types appear.
template <class F, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static FieldType type() { return {FieldValue::Kind::Bool, "", nullptr}; }
    static std::string set(bool& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::Bool) return "expected true or false";
        f = v.boolean;
        return "";
    }
    static std::string show(bool f) { return f ? "true" : "false"; }
};
template <>
struct FieldTraits<int> {
    static FieldType type() { return {FieldValue::Kind::Int, "", nullptr}; }
    static std::string set(int& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::Int) return "expected an integer";
        if (v.integer < INT32_MIN || v.integer > INT32_MAX) return "integer out of range";
        f = static_cast<int>(v.integer);
        return "";
    }
    static std::string show(int f) { return std::to_string(f); }
};
template <>
struct FieldTraits<float> {
    static FieldType type() { return {FieldValue::Kind::Float, "", nullptr}; }
    static std::string set(float& f, const FieldValue& v) {
        if (v.kind == FieldValue::Kind::Int) f = static_cast<float>(v.integer);
        else if (v.kind == FieldValue::Kind::Float) f = static_cast<float>(v.number);
        else return "expected a number";
        return "";
    }
    static std::string show(float f) { return numberText(f); }
};
template <>
struct FieldTraits<std::string> {
    static FieldType type() { return {FieldValue::Kind::String, "", nullptr}; }
    static std::string set(std::string& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::String) return "expected a text";
        f = v.text;
        return "";
    }
    static std::string show(const std::string& f) { return textValue(f); }
};
template <>
struct FieldTraits<Vector2> {
    static FieldType type() { return {FieldValue::Kind::Vector2, "", nullptr}; }
    static std::string set(Vector2& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::Vector2) return "expected two numbers";
        f = {v.vector.x, v.vector.y};
        return "";
    }
    static std::string show(Vector2 f) { return listText({numberText(f.x), numberText(f.y)}); }
};
template <>
struct FieldTraits<Vector3> {
    static FieldType type() { return {FieldValue::Kind::Vector3, "", nullptr}; }
    static std::string set(Vector3& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::Vector3) return "expected three numbers";
        f = v.vector;
        return "";
    }
    static std::string show(Vector3 f) { return listText({numberText(f.x), numberText(f.y), numberText(f.z)}); }
};
template <>
struct FieldTraits<Color> {
    static FieldType type() { return {FieldValue::Kind::Color, "", nullptr}; }
    static std::string set(Color& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::Color) return "expected a colour";
        f = v.color;
        return "";
    }
    static std::string show(Color f) {
        return listText({numberText(f.r), numberText(f.g), numberText(f.b), numberText(f.a)});
    }
};
template <>
struct FieldTraits<GameObject*> {
    static FieldType type() { return {FieldValue::Kind::Object, "", nullptr}; }
    static std::string set(GameObject*& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::Object) return "expected an object reference";
        f = v.object;
        return "";
    }
    static std::string show(const GameObject* f) { return f ? "(an object)" : "null"; }
    static void remap(GameObject*& f, const std::function<GameObject*(GameObject*)>& map) { f = map(f); }
};

// Enumerations are written by name in scene data ("type": "Peeling"), never by number: two
// enumerations may number the same name differently. An enumeration used as a field lists
// its names once, next to its declaration, in a function found by argument-dependent lookup
// that gives the names of the values 0, 1, 2 ... in order:
//     enum class Turn : int32_t { AmIFirst = 0, AmILast = 1, Middle = 2 };
//     friend std::span<const char* const> enumNames(Turn) {
//         static constexpr const char* names[] = {"AmIFirst", "AmILast", "Middle"};
//         return names;
//     }
// (a plain function beside an enumeration at namespace scope).
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumNames(e) } -> std::convertible_to<std::span<const char* const>>;
};

// The name of E's value, or an empty text for a value without one.
template <NamedEnum E>
std::string_view enumName(E e) {
    const std::span<const char* const> names = enumNames(e);
    const auto i = static_cast<long long>(e);
    return i >= 0 && static_cast<unsigned long long>(i) < names.size() ? names[static_cast<size_t>(i)] : std::string_view{};
}

template <class E>
    requires std::is_enum_v<E>
struct FieldTraits<E> {
    static_assert(NamedEnum<E>, "an enumeration used as a field lists its names with enumNames()");
    static FieldType type() {
        FieldType t{FieldValue::Kind::String, "", nullptr};
        t.choices = enumNames(E{});
        return t;
    }
    static std::string set(E& f, const FieldValue& v) {
        const std::span<const char* const> names = enumNames(E{});
        if (v.kind != FieldValue::Kind::String) return "expected one of " + joinedNames(names);
        for (size_t i = 0; i < names.size(); ++i)
            if (v.text == names[i]) {
                f = static_cast<E>(i);
                return "";
            }
        return "unknown name \"" + v.text + "\" (one of " + joinedNames(names) + ")";
    }
    static std::string show(E f) { return textValue(enumName(f)); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static FieldType type() {
        auto element = std::make_shared<FieldType>(FieldTraits<E>::type());
        return {FieldValue::Kind::List, "", element};
    }
    static std::string set(std::vector<E>& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::List) return "expected a list";
        std::vector<E> out(v.list.size());
        for (size_t i = 0; i < v.list.size(); ++i) {
            E e{};
            std::string err = FieldTraits<E>::set(e, v.list[i]);
            if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
            out[i] = std::move(e);
        }
        f = std::move(out);
        return "";
    }
    static std::string show(const std::vector<E>& f) {
        std::vector<std::string> items;
        for (const auto& e : f) items.push_back(FieldTraits<E>::show(e));
        return listText(items);
    }
    static void remap(std::vector<E>& f, const std::function<GameObject*(GameObject*)>& map)
        requires requires(E& e) { FieldTraits<E>::remap(e, map); }
    {
        for (auto& e : f) FieldTraits<E>::remap(e, map);
    }
};

// A text field, or the items of a list of texts, names an asset or scene of kind WHAT.
inline void markNames(FieldType& t, const char* what) {
    if (t.kind == FieldValue::Kind::List && t.element) {
        auto item = std::make_shared<FieldType>(*t.element);
        markNames(*item, what);
        t.element = std::move(item);
    } else {
        t.detail = what;
    }
}

// Structs as field values (a button's list of click calls): a struct S with
//     static void describe(StructBuilder<S>& b) { b.field("target", &S::target).field("method", &S::method); }
// becomes a field type of its own. In data it is an object of member values; members
// left out keep the values of a default-constructed S. A struct whose members depend on
// each other may add `static std::string check(const S&)`: what is wrong with the whole,
// or an empty text; the loader reports it like a bad member.
template <class S>
class StructBuilder;

template <class S>
struct StructInfo {
    FieldType type{FieldValue::Kind::Struct, "", nullptr, nullptr};
    std::vector<std::function<std::string(S&, const FieldValue&)>> set;  // by member index
    std::vector<std::function<std::string(const S&)>> show;             // by member index
    std::vector<std::function<void(S&, const std::function<GameObject*(GameObject*)>&)>> remap;  // non-empty ones
};

template <class S>
class StructBuilder {
public:
    explicit StructBuilder(StructInfo<S>& info, std::vector<StructMember>& members) : info_(info), members_(members) {}

    template <class F>
    StructBuilder& field(const char* memberName, F S::*member) {
        members_.push_back({memberName, FieldTraits<F>::type(), ""});
        info_.set.push_back([member](S& s, const FieldValue& v) { return FieldTraits<F>::set(s.*member, v); });
        info_.show.push_back([member](const S& s) { return FieldTraits<F>::show(s.*member); });
        if constexpr (requires(F& f, const std::function<GameObject*(GameObject*)>& m) {
                          FieldTraits<F>::remap(f, m);
                      }) {
            info_.remap.push_back([member](S& s, const std::function<GameObject*(GameObject*)>& m) {
                FieldTraits<F>::remap(s.*member, m);
            });
        }
        return *this;
    }

    // As TypeBuilder::names, for the last member.
    StructBuilder& names(const char* what) {
        if (!members_.empty()) markNames(members_.back().type, what);
        return *this;
    }

private:
    StructInfo<S>& info_;
    std::vector<StructMember>& members_;
};

template <class S>
const StructInfo<S>& structInfoOf() {
    static const StructInfo<S> info = [] {
        StructInfo<S> i;
        auto members = std::make_shared<std::vector<StructMember>>();
        StructBuilder<S> b(i, *members);
        S::describe(b);
        const S made{};
        for (size_t m = 0; m < members->size(); ++m) (*members)[m].byDefault = i.show[m](made);
        i.type.members = std::move(members);
        return i;
    }();
    return info;
}

template <class S>
concept DescribedStruct = requires(StructBuilder<S>& b) { S::describe(b); };

template <DescribedStruct S>
struct FieldTraits<S> {
    static FieldType type() { return structInfoOf<S>().type; }
    static std::string set(S& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::Struct) return "expected an object of members";
        const StructInfo<S>& info = structInfoOf<S>();
        const auto& members = *info.type.members;
        S out = f;
        for (size_t i = 0; i < v.names.size() && i < v.list.size(); ++i) {
            size_t m = 0;
            while (m < members.size() && members[m].name != v.names[i]) ++m;
            if (m == members.size()) return "unknown member \"" + v.names[i] + "\"";
            std::string err = info.set[m](out, v.list[i]);
            if (!err.empty()) return v.names[i] + ": " + err;
        }
        if constexpr (requires(const S& s) { { S::check(s) } -> std::convertible_to<std::string>; }) {
            std::string err = S::check(out);
            if (!err.empty()) return err;
        }
        f = std::move(out);
        return "";
    }
    static std::string show(const S& f) {
        const StructInfo<S>& info = structInfoOf<S>();
        std::string out = "{";
        for (size_t i = 0; i < info.show.size(); ++i)
            out.append(i ? ", " : "").append(textValue((*info.type.members)[i].name)).append(": ").append(info.show[i](f));
        return out + "}";
    }
    static void remap(S& f, const std::function<GameObject*(GameObject*)>& map) {
        for (const auto& r : structInfoOf<S>().remap) r(f, map);
    }
};

template <class T>
class TypeBuilder;

class Registry {
public:
    // Registers T under the name its describe() gives.
    template <class T>
    static void add();
    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();
    // Registering the same type again does nothing; another type under its name stops the
    // program.
    static void addInfo(const TypeInfo* info);
};

template <class T>
TypeInfo& typeInfoOf();

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    TypeBuilder& name(std::string n) {
        info_.name = std::move(n);
        return *this;
    }

    template <class C, class F>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(const char* fieldName, F C::*member) {
        FieldInfo fi;
        fi.name = fieldName;
        fi.type = FieldTraits<F>::type();
        fi.set = [member](Component& c, const FieldValue& v) {
            return FieldTraits<F>::set(static_cast<T&>(c).*member, v);
        };
        fi.show = [member](const Component& c) { return FieldTraits<F>::show(static_cast<const T&>(c).*member); };
        if constexpr (requires(F& f, const std::function<GameObject*(GameObject*)>& m) {
                          FieldTraits<F>::remap(f, m);
                      }) {
            fi.remap = [member](Component& c, const std::function<GameObject*(GameObject*)>& m) {
                FieldTraits<F>::remap(static_cast<T&>(c).*member, m);
            };
        }
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    // Bounds the last field, a number (or each number of a vector or list of numbers), to
    // LO..HI. Every field that sizes memory or work says how far it may go here, so the
    // loader refuses a count past it instead of the game running out of memory.
    TypeBuilder& range(double lo, double hi) {
        if (info_.fields.empty()) return *this;
        FieldInfo& f = info_.fields.back();
        f.range = FieldRange{lo, hi};
        f.set = [lo, hi, set = std::move(f.set)](Component& c, const FieldValue& v) {
            std::string bad = outsideRange(v, lo, hi);
            return bad.empty() ? set(c, v) : bad;
        };
        return *this;
    }

    // Marks the last field, a text (or every item of a list of texts), as naming something
    // the loader can check: "Sprite", "Font", "AudioClip" (an asset of that kind) or
    // "Scene" (a scene of the list). In a struct, "Operation" marks the member naming an
    // operation of the object in the struct's "target" member, and "OperationArgument" the
    // text it is called with.
    TypeBuilder& names(const char* what) {
        if (!info_.fields.empty()) markNames(info_.fields.back().type, what);
        return *this;
    }

    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* opName, void (C::*fn)()) {
        return addOp(opName, ArgKind::None, [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* opName, void (C::*fn)(int)) {
        return addOp(opName, ArgKind::Int, [fn](Component& c, const MessageArg& a) {
            (static_cast<T&>(c).*fn)(clampedInt(a.number));  // a button's "1e30" too
        });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* opName, void (C::*fn)(float)) {
        return addOp(opName, ArgKind::Float, [fn](Component& c, const MessageArg& a) {
            (static_cast<T&>(c).*fn)(static_cast<float>(a.number));
        });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* opName, void (C::*fn)(bool)) {
        return addOp(opName, ArgKind::Bool,
                     [fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a.number != 0); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* opName, void (C::*fn)(std::string)) {
        return addOp(opName, ArgKind::Text,
                     [fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a.text); });
    }
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& op(const char* opName, void (C::*fn)(GameObject*)) {
        return addOp(opName, ArgKind::Object,
                     [fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a.object); });
    }

    // Marks the last operation as switching to SCENE, or (without SCENE) to the scene its
    // text argument names, so the scene check can tell a switch to a scene the list lacks.
    TypeBuilder& switchesTo(const char* scene) {
        if (!info_.operations.empty()) info_.operations.back().switchesTo = scene;
        return *this;
    }
    TypeBuilder& switchesToArgument() {
        if (!info_.operations.empty()) info_.operations.back().sceneArgument = true;
        return *this;
    }

private:
    TypeBuilder& addOp(const char* opName, ArgKind kind, std::function<void(Component&, const MessageArg&)> f) {
        info_.operations.push_back({opName, kind, std::move(f), "", false});
        return *this;
    }
    TypeInfo& info_;
};

std::string demangledName(const std::type_info& t);

template <class T>
TypeInfo& typeInfoOf();

// C is Component, a parameter so that the body is read where T (and so C) is complete.
template <class T, class C = Component>
size_t updateRunOf(const std::vector<C*>& list, size_t i, size_t n) {
    const TypeInfo* const type = &typeInfoOf<T>();
    for (; i < n; ++i) {
        C* c = list[i];  // read each time: a hook may make the list grow
        if (!c) continue;
        if (&c->type() != type) break;
        if constexpr (requires(T& t) { t.T::onUpdate(); }) static_cast<T*>(c)->T::onUpdate();
        else c->onUpdate();
    }
    return i;
}

template <class T>
TypeInfo& typeInfoOf() {
    static TypeInfo info = [] {
        TypeInfo i;
        i.create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (std::is_copy_constructible_v<T>) {
            i.clone = [](const Component& src) { return std::unique_ptr<Component>(new T(static_cast<const T&>(src))); };
        }
        i.hasUpdate = !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
        i.updateRun = &updateRunOf<T>;
        TypeBuilder<T> b(i);
        if constexpr (requires { T::describe(b); }) T::describe(b);
        if (i.name.empty()) i.name = demangledName(typeid(T));
        checkNamesOnce(i);
        return i;
    }();
    return info;
}

template <class T>
void Registry::add() {
    addInfo(&typeInfoOf<T>());
}

}  // namespace engine
