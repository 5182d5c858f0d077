#pragma once
// Small text helpers: messages that name things, numbers read from text.
#include <cerrno>
#include <cstdlib>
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

// Reads the whole of S as a decimal number, as std::from_chars does (no leading space or
// '+', no hexadecimal; out of range is an error), which not every standard library offers
// for floating point. False when S is not such a number.
inline bool parseDouble(std::string_view s, double& out) {
    // After an optional '-' only a digit, a point, "inf" or "nan" may start the number.
    std::string_view body = s.substr(!s.empty() && s[0] == '-' ? 1 : 0);
    if (body.empty()) return false;
    const char c = body[0];
    const bool starts = (c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
    if (!starts || (body.size() > 1 && c == '0' && (body[1] == 'x' || body[1] == 'X'))) return false;
    const std::string text(s);  // strtod wants the end marked
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    out = v;
    return true;
}

}  // namespace engine
