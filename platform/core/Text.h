#pragma once
// Small text helpers: messages that name things, numbers read from text.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// Names longer than this get no "did you mean": nothing registered is that long.
inline constexpr size_t kLongestSuggested = 64;

inline size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            char ca = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i - 1])));
            char cb = static_cast<char>(std::tolower(static_cast<unsigned char>(b[j - 1])));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (ca == cb ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// " (did you mean "X"?)" for the closest candidate within a couple of typos, else "".
// The distance is at least the difference in length, so most names are passed over unread.
template <class Names>
std::string suggestion(std::string_view word, const Names& candidates) {
    if (word.size() > kLongestSuggested) return "";
    std::string best;
    size_t bestDistance = std::min<size_t>(3, word.size() / 2 + 1);
    for (const auto& c : candidates) {
        std::string_view name(c);
        size_t apart = name.size() > word.size() ? name.size() - word.size() : word.size() - name.size();
        if (apart >= bestDistance) continue;
        size_t d = editDistance(word, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = std::string(name);
        }
    }
    return best.empty() ? "" : " (did you mean \"" + best + "\"?)";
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
