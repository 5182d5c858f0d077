/*
 * Builds a complete PNG byte stream in memory and writes it to disk in one go, and reads the
 * dimensions back from a fixed place in the header. The pixel rows become a zlib stream of stored
 * blocks, which is then wrapped in length-prefixed, checksummed chunks. The single-colour overload
 * only fills a pixel list and passes it on.
 */
#pragma once
// Writes small RGBA PNGs (uncompressed deflate) for test sprites, and reads a PNG's size
// back, so the front end's tests need neither the art pipeline nor an image library.
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testpng {

// Bitwise CRC-32: the mask is all ones when the low bit is set, so the polynomial is applied
// without a branch. Because the value is inverted on entry and on exit, an earlier result can be
// passed as CRC to continue over more data.
inline uint32_t crc32(const unsigned char* data, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// The length counts the data alone, while the checksum covers the four type letters as well, which
// is why both are joined in BODY first.
inline void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
}

// PIXELS: RGBA, top row first.
inline bool write(const std::string& path, int w, int h, const std::vector<std::array<unsigned char, 4>>& pixels) {
    std::vector<unsigned char> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) {
            // PIXELS must hold at least w * h entries; nothing checks it here.
            const auto& p = pixels[static_cast<size_t>(y * w + x)];
            raw.insert(raw.end(), p.begin(), p.end());
        }
    }
    std::vector<unsigned char> z{0x78, 0x01};
    // A stored block holds at most 65535 bytes, so 70000 raw bytes become blocks of 65535 and
    // 4465, and only the second carries the final flag. The off == 0 test still emits one empty
    // final block for an image without rows.
    for (size_t off = 0; off < raw.size() || off == 0; off += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - off);
        z.push_back(off + n >= raw.size() ? 1 : 0);
        // The length goes low byte first, followed by its complement, unlike the big-endian
        // numbers of the PNG chunks.
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(off), raw.begin() + static_cast<long>(off + n));
        if (raw.empty()) break;
    }
    // Adler-32 of the uncompressed bytes, which closes the zlib stream.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<unsigned char> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    // Eight bits per channel, colour type 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

inline bool write(const std::string& path, int w, int h, std::array<unsigned char, 4> colour) {
    return write(path, w, h, std::vector<std::array<unsigned char, 4>>(static_cast<size_t>(w * h), colour));
}

// Width and height from the header; {0, 0} when the file is not a PNG.
inline std::pair<int, int> size(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    unsigned char h[24] = {};
    // A file shorter than 24 bytes fails the read and also gives {0, 0}.
    if (!f.read(reinterpret_cast<char*>(h), 24) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto rd = [&](int o) { return static_cast<int>((h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]); };
    // Width starts at byte 16, after the 8-byte signature and the 4-byte length and 4-byte type of
    // the first chunk.
    return {rd(16), rd(20)};
}

}  // namespace testpng
