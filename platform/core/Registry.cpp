/*
 * Keeps one process-wide table from type name to type description and answers lookups in it. A
 * description reaches addInfo only as a pointer; the table neither copies nor owns it. Names are
 * checked within a type by checkNamesOnce and across types by addInfo, and both end the program
 * through refuse on a clash. Message dispatch chooses an operation by name and argument kind,
 * while the text helpers write defaults and range errors the way scene data spells values.
 */
#include "platform/core/Registry.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace engine {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& table() {
    // Built on first use, so registration from another file's static initialiser finds a ready
    // map. The transparent std::less<> lets find() search by string_view without making a string.
    static std::map<std::string, const TypeInfo*, std::less<>> t;
    return t;
}

// A name registered twice is a mistake in the code, found at the first start: it stops the
// program in every build, since a silent overwrite would send scenes and messages to the
// wrong field or operation.
[[noreturn]] void refuse(const std::string& what) {
    std::fprintf(stderr, "pelvano: registry: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The kind of message argument an operation taking K is reached with: integers, numbers and
// flags all arrive as numbers, so they cannot be told apart.
MessageArg::Kind messageKind(ArgKind k) {
    switch (k) {
        case ArgKind::None: return MessageArg::Kind::None;
        case ArgKind::Text: return MessageArg::Kind::Text;
        case ArgKind::Int:
        case ArgKind::Float:
        case ArgKind::Bool: return MessageArg::Kind::Number;
        case ArgKind::Object: return MessageArg::Kind::Object;
    }
    return MessageArg::Kind::None;
}

const char* kindName(MessageArg::Kind k) {
    switch (k) {
        case MessageArg::Kind::None: return "no argument";
        case MessageArg::Kind::Text: return "a text";
        case MessageArg::Kind::Number: return "a number";
        case MessageArg::Kind::Object: return "an object";
    }
    return "";
}
}  // namespace

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n, const MessageArg& arg) const {
    // An exact kind wins at once; the two pointers remember fallbacks in case no exact one turns
    // up.
    const OperationInfo* none = nullptr;
    const OperationInfo* object = nullptr;
    for (const auto& o : operations) {
        if (o.name != n) continue;
        MessageArg::Kind k = messageKind(o.arg);
        if (k == arg.kind) return &o;
        if (k == MessageArg::Kind::None) none = &o;
        if (k == MessageArg::Kind::Object) object = &o;
    }
    if (arg.kind == MessageArg::Kind::None && object) return object;
    // With no fallback taking nothing, the first operation of that name is returned even though
    // its kind differs, so null means the name is unknown.
    return none ? none : operation(n);
}

void checkNamesOnce(const TypeInfo& info) {
    for (size_t i = 0; i < info.fields.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (info.fields[i].name == info.fields[j].name)
                refuse("field \"" + info.fields[i].name + "\" of \"" + info.name + "\" registered twice");
    for (size_t i = 0; i < info.operations.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const OperationInfo &a = info.operations[i], &b = info.operations[j];
            // Kinds are compared as messages see them: one name listed for both an int and a float
            // clashes, because a number could not choose between them.
            if (a.name == b.name && messageKind(a.arg) == messageKind(b.arg))
                refuse("operation \"" + a.name + "\" of \"" + info.name + "\" registered twice for " +
                       kindName(messageKind(a.arg)));
        }
}

std::string joinedNames(std::span<const char* const> names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out.append(i ? ", " : "").append(names[i]);
    return out;
}

std::string numberText(double d) {
    if (std::isnan(d)) return "unset";  // data never holds NaN: a default that means "not given"
    char buffer[32];
    // Below 1e15 a whole number prints in full, at most 15 digits and a sign, which fits the
    // buffer. Others get six significant digits: 1234567.5 becomes 1.23457e+06.
    if (std::fabs(d) < 1e15 && d == std::floor(d)) std::snprintf(buffer, sizeof buffer, "%.0f", d);
    else std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

std::string textValue(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out.append(1, '\\').append(1, c);
        else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else out += c;
    }
    return out + '"';
}

std::string listText(const std::vector<std::string>& items) {
    // Items are joined as they stand, so texts must already be quoted by textValue.
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out.append(i ? ", " : "").append(items[i]);
    return out + "]";
}

std::string outsideRange(const FieldValue& v, double lo, double hi) {
    auto check = [lo, hi](double d) {
        // Both bounds are included, and NaN fails the comparison, so it is reported too.
        return d >= lo && d <= hi ? std::string() : "expected " + numberText(lo) + ".." + numberText(hi) + ", got " + numberText(d);
    };
    switch (v.kind) {
    case FieldValue::Kind::Int: return check(static_cast<double>(v.integer));
    case FieldValue::Kind::Float: return check(v.number);
    case FieldValue::Kind::Vector2:
    case FieldValue::Kind::Vector3: {
        const float xyz[3] = {v.vector.x, v.vector.y, v.vector.z};
        // A Vector2 skips z. With bounds 0..10, the vector (3, 12, 0) gives "y: expected 0..10,
        // got 12".
        for (int i = 0; i < (v.kind == FieldValue::Kind::Vector2 ? 2 : 3); ++i)
            if (std::string bad = check(xyz[i]); !bad.empty()) return std::string(1, "xyz"[i]) + ": " + bad;
        return "";
    }
    case FieldValue::Kind::List:
        // Recursion covers nested lists, each level adding its item index from zero; the first bad
        // item ends the search.
        for (size_t i = 0; i < v.list.size(); ++i)
            if (std::string bad = outsideRange(v.list[i], lo, hi); !bad.empty()) return "item " + std::to_string(i) + ": " + bad;
        return "";
    // Kinds without numbers to bound, and structs, pass unchecked.
    default: return "";
    }
}

void Registry::addInfo(const TypeInfo* info) {
    // emplace leaves an existing entry alone, so comparing its pointer tells a harmless repeat
    // from a second type.
    auto [it, added] = table().emplace(info->name, info);
    if (!added && it->second != info) refuse("type \"" + info->name + "\" registered twice, by two different types");
}

const TypeInfo* Registry::find(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() {
    std::vector<const TypeInfo*> out;
    // The map is sorted, so the result comes in name order.
    for (const auto& [n, i] : table()) out.push_back(i);
    return out;
}

std::string demangledName(const std::type_info& t) {
    int status = 0;
    // __cxa_demangle returns malloc'd memory, hence std::free as the deleter. If it fails, the raw
    // type name is used.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

}  // namespace engine
