#pragma once
// Damage for Ogg files in tests: the body of a page about half-way through overwritten, so
// its checksum fails and the decoder loses that page, as a bad sector or a cut download would.
#include <string>

namespace oggtest {

// True when a page was found and damaged.
inline bool damageMiddlePage(std::string& bytes) {
    size_t at = bytes.find("OggS", bytes.size() / 2);
    if (at == std::string::npos || at + 27 > bytes.size()) return false;
    const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    const size_t body = at + 27 + segments;
    size_t length = 0;
    for (size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i) length += static_cast<unsigned char>(bytes[at + 27 + i]);
    if (length < 16 || body + length > bytes.size()) return false;
    for (size_t i = body + length / 4; i < body + length * 3 / 4; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return true;
}

}  // namespace oggtest
