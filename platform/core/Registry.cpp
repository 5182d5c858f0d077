#include "platform/core/Registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace engine {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& table() {
    static std::map<std::string, const TypeInfo*, std::less<>> t;
    return t;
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

void Registry::addInfo(const TypeInfo* info) { table()[info->name] = info; }

const TypeInfo* Registry::find(std::string_view name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() {
    std::vector<const TypeInfo*> out;
    for (const auto& [n, i] : table()) out.push_back(i);
    return out;
}

std::string demangledName(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

}  // namespace engine
