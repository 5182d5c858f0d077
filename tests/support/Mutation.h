#pragma once
// The seeded mutation loops that fuzz the game's readers: damage a good input at random
// (bits flipped, tokens inserted, spans cut or repeated, characters replaced) and read it.
// PELVANO_FUZZ_SECONDS sets how long each loop runs (default 2), PELVANO_FUZZ_SEED the
// seed (default 1); a failure names the seed and the round to run again.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace mutation {

inline int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

inline int seconds() { return envInt("PELVANO_FUZZ_SECONDS", 2); }
inline unsigned seed() { return static_cast<unsigned>(envInt("PELVANO_FUZZ_SEED", 1)); }

inline std::chrono::steady_clock::time_point deadline() {
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds());
}

// TEXT damaged one to four times; TOKENS are fragments worth inserting, REPLACEMENTS the
// characters a single character may become.
inline std::string mutate(std::string text, std::mt19937& rng, const std::vector<std::string>& tokens,
                          const std::string& replacements) {
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    int rounds = 1 + static_cast<int>(pick(4));
    for (int r = 0; r < rounds; ++r) {
        size_t at = pick(text.size() + 1);
        switch (pick(5)) {
        case 0:
            if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1 << pick(8));
            break;
        case 1:
            if (!tokens.empty()) text.insert(at, tokens[pick(tokens.size())]);
            break;
        case 2: text.erase(at, pick(16)); break;
        case 3: {  // repeats a span, which nests and multiplies what it holds
            size_t len = pick(std::min<size_t>(text.size() - std::min(at, text.size()), 200) + 1);
            std::string span = text.substr(at, len);
            text.insert(pick(text.size() + 1), span);
            break;
        }
        case 4:
            if (at < text.size() && !replacements.empty()) text[at] = replacements[pick(replacements.size())];
            break;
        }
    }
    return text;
}

inline std::string excerpt(const std::string& text) {
    return text.size() > 2000 ? text.substr(0, 2000) + "..." : text;
}

}  // namespace mutation
