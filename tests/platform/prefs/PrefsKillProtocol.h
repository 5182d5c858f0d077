#pragma once
// Shared by the kill test and its writer (tests/helpers/prefs_writer.cpp): what a round of
// the writer stores, so that the test can tell a round's values apart from any other's.
#include <string>

namespace prefs_kill {

inline constexpr int kIntKeys = 20;

inline std::string intKey(int i) { return std::string("k").append(std::to_string(i)); }

// A text that differs in content and length from round to round (0 to ~6 KB, so some
// records cross pages), with bytes a text format would choke on.
inline std::string text(int round) {
    std::string t = "round " + std::to_string(round) + " \xc3\xa9t\xc3\xa9\n\t\"quoted\"";
    t.push_back('\0');
    size_t pad = static_cast<size_t>(round) * 7919u % 6000u;
    for (size_t i = 0; i < pad; ++i) t.push_back(static_cast<char>('a' + (round + i) % 26));
    return t;
}

// "odd" exists only on odd rounds; "mixed" is an int on rounds divisible by 3, else a text.
inline bool hasOdd(int round) { return round % 2 == 1; }
inline bool mixedIsInt(int round) { return round % 3 == 0; }

}  // namespace prefs_kill
