/*
 * Builds a plain-text listing of registered component types and prints it. listTypes fills the
 * registry, then prints either one type or all of them through typeListing, which writes a type's
 * fields and operations. Field kinds are worded by kindText and struct members are added by
 * listMembers; both recurse, so nested lists and structs are followed down.
 */
#include "app/TypeListing.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Text.h"

namespace {

using engine::FieldType;
using engine::FieldValue;

// "AudioClip" as prose: "audio clip".
std::string words(const std::string& name) {
    std::string out;
    for (char c : name) {
        // A space goes before every capital but a leading one, so a run of capitals is split too:
        // "UIImage" becomes "u i image". The unsigned char casts matter because passing a negative
        // char to these functions is undefined.
        if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) out += ' ';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string kindText(const FieldType& t) {
    switch (t.kind) {
    case FieldValue::Kind::Bool: return "bool";
    case FieldValue::Kind::Int: return "int";
    case FieldValue::Kind::Float: return "float";
    case FieldValue::Kind::String:
        // Choices win over detail: a string field that has both is shown as an enumeration.
        if (!t.choices.empty()) return "enumeration (" + engine::joinedNames(t.choices) + ")";
        if (t.detail == "OperationArgument") return "operation argument";
        return t.detail.empty() ? "text" : words(t.detail) + " name";
    case FieldValue::Kind::Vector2: return "Vector2";
    case FieldValue::Kind::Vector3: return "Vector3";
    case FieldValue::Kind::Color: return "Color";
    case FieldValue::Kind::Object: return t.detail.empty() ? "object" : "component " + t.detail;
    case FieldValue::Kind::Asset: return words(t.detail) + " name";
    // A list of int lists reads "list of list of int"; without an element type it ends in
    // "values".
    case FieldValue::Kind::List: return "list of " + (t.element ? kindText(*t.element) : std::string("values"));
    case FieldValue::Kind::Struct: return "struct";
    }
    return "value";
}

// The members of a struct field (or of a list's struct items), a line each with the value a
// member left out keeps, indented below it.
void listMembers(const FieldType& t, const std::string& indent, std::string& out) {
    // A list adds no line or indent of its own, so lists of lists unwrap until a struct, or
    // nothing to print, is reached.
    if (t.kind == FieldValue::Kind::List && t.element) return listMembers(*t.element, indent, out);
    if (t.kind != FieldValue::Kind::Struct || !t.members) return;
    for (const auto& m : *t.members) {
        out += indent + "member " + m.name + ": " + kindText(m.type) + " = " + m.byDefault + "\n";
        // Each nesting level adds two spaces: a field's members start at four, their own members
        // at six.
        listMembers(m.type, indent + "  ", out);
    }
}

const char* argText(engine::ArgKind k) {
    switch (k) {
    case engine::ArgKind::None: return "";
    case engine::ArgKind::Text: return "(text)";
    case engine::ArgKind::Int: return "(int)";
    case engine::ArgKind::Float: return "(float)";
    case engine::ArgKind::Bool: return "(bool)";
    case engine::ArgKind::Object: return "(object)";
    }
    return "";
}

}  // namespace

std::string typeListing(const engine::TypeInfo& info) {
    std::string out = info.name + "\n";
    // Must outlive the field loop, since show() reads each default from this instance; it is freed
    // on return.
    const std::unique_ptr<engine::Component> fresh = info.create();
    for (const auto& f : info.fields) {
        out += "  field " + f.name + ": " + kindText(f.type);
        if (f.range) out += " in " + engine::numberText(f.range->lo) + ".." + engine::numberText(f.range->hi);
        out += " = " + f.show(*fresh) + "\n";
        listMembers(f.type, "    ", out);
    }
    for (const auto& o : info.operations) {
        out += "  operation " + o.name + argText(o.arg);
        if (!o.switchesTo.empty()) out += ", switches to " + engine::textValue(o.switchesTo);
        if (o.sceneArgument) out += ", switches to the scene it names";
        out += "\n";
    }
    return out;
}

int listTypes(const std::string& type) {
    // Has to run before the registry is read, as main() registers nothing on this path.
    registerGameTypes();
    const std::vector<const engine::TypeInfo*> all = engine::Registry::all();
    if (type.empty()) {
        // Each listing already ends its last line, so this extra newline leaves a blank line
        // between types.
        for (size_t i = 0; i < all.size(); ++i) std::printf("%s%s", i ? "\n" : "", typeListing(*all[i]).c_str());
        return 0;
    }
    if (const engine::TypeInfo* info = engine::Registry::find(type)) {
        std::printf("%s", typeListing(*info).c_str());
        return 0;
    }
    std::vector<std::string> names;
    for (const auto* i : all) names.push_back(i->name);
    std::fprintf(stderr, "pelvano: no type %s%s; pelvano --list-types lists them all\n",
                 engine::quote(type).c_str(), engine::suggestion(type, names).c_str());
    return 2;
}
