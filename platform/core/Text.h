#pragma once
// Small text helpers for messages that name things.
#include <string>
#include <string_view>

namespace engine {

// S in double quotes, as messages name objects, fields and values: "Egg".
inline std::string quote(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

}  // namespace engine
