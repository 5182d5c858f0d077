/*
 * Writes and reads back a file of checksummed records whose entries set or delete keys. A writer
 * calls appendFileHeader(), then for each record beginRecord(), the entry encoders and
 * finishRecord(), which fills in the header once the payload is complete. scan() walks the bytes
 * in file order and hands entries to the sink as it meets them, so later changes arrive after
 * earlier ones. Damage is noted as text, and reading goes on wherever another record can be found.
 */
#include "platform/prefs/PrefsFormat.h"

#include <array>
#include <cstring>

namespace engine::prefs_detail {
namespace {

// CRC-32C (Castagnoli), reflected polynomial 0x82F63B78, slicing by 8.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables makeCrcTables() {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // The polynomial is reflected, so bits leave at the low end.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        t[0][i] = c;
    }
    // Table s holds the effect of a byte that has s more bytes after it, which lets crc32c() look
    // up eight bytes independently and combine them.
    for (uint32_t i = 0; i < 256; ++i)
        for (size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr CrcTables kCrc = makeCrcTables();

#if defined(__x86_64__)
// The same CRC with the SSE 4.2 instruction (takes and returns the inverted CRC).
__attribute__((target("sse4.2"))) uint32_t crc32cSse42(const unsigned char* p, size_t size, uint32_t crc) {
    uint64_t c = crc;
    while (size >= 8) {
        // P may be unaligned, hence the copy.
        uint64_t v;
        std::memcpy(&v, p, 8);
        c = __builtin_ia32_crc32di(c, v);
        p += 8;
        size -= 8;
    }
    // The 64-bit instruction leaves its upper half zero, so the cast loses nothing.
    auto c32 = static_cast<uint32_t>(c);
    while (size--) c32 = __builtin_ia32_crc32qi(c32, *p++);
    return c32;
}
#endif

uint32_t loadU32(const char* p) {
    // Going through unsigned bytes avoids sign extension, and building the value by shifts makes
    // the result the same on any byte order or alignment.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

void storeU32(char* p, uint32_t v) {
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
    p[2] = char((v >> 16) & 0xFF);
    p[3] = char((v >> 24) & 0xFF);
}

void putU32(std::string& out, uint32_t v) {
    char b[4];
    storeU32(b, v);
    out.append(b, 4);
}

// Seven bits go in a byte: 300 takes two bytes, and 0 still takes one.
size_t varintBytes(uint32_t v) {
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Low bits come first, with the top bit marking that more follow: 300 is written as AC 02.
char* storeVarint(char* p, uint32_t v) {
    while (v >= 0x80) {
        *p++ = static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<char>(v);
    return p;
}

// Reads a varint of at most 5 bytes at P[I]; false when it is cut short or too long.
bool loadVarint(std::string_view p, size_t& i, uint32_t& v) {
    uint64_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (i >= p.size()) return false;
        auto byte = static_cast<unsigned char>(p[i++]);
        value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            // A fifth byte brings bits 28 to 34, so the 64-bit sum can exceed what a uint32_t
            // holds.
            if (value > 0xFFFFFFFFu) return false;
            v = static_cast<uint32_t>(value);
            return true;
        }
    }
    return false;
}

// The marker is left out of the checksum, so the same length and payload checksum fit a record
// under either marker.
uint32_t headerCrc(uint32_t length, uint32_t payloadCrc) {
    char b[8];
    storeU32(b, length);
    storeU32(b + 4, payloadCrc);
    return crc32c(b, 8);
}

const char kZeros[4096] = {};

// First non-zero byte at or after FROM, or npos.
size_t firstNonZero(std::string_view bytes, size_t from) {
    size_t i = from;
    while (i < bytes.size()) {
        size_t n = std::min(bytes.size() - i, sizeof kZeros);
        // Whole blocks are compared first. A block that differs holds a non-zero byte, which is
        // why the byte loop below needs no bound.
        if (std::memcmp(bytes.data() + i, kZeros, n) != 0) {
            while (bytes[i] == 0) ++i;
            return i;
        }
        i += n;
    }
    return std::string_view::npos;
}

bool allZero(std::string_view bytes) { return firstNonZero(bytes, 0) == std::string_view::npos; }

struct RecordHeader {
    uint32_t marker, length, payloadCrc, headerCrc;
};

// Reads 16 bytes unchecked; the caller makes sure that they are there.
RecordHeader readHeader(std::string_view bytes, size_t off) {
    const char* p = bytes.data() + off;
    return {loadU32(p), loadU32(p + 4), loadU32(p + 8), loadU32(p + 12)};
}

bool headerSound(const RecordHeader& h) {
    return (h.marker == kCommitted || h.marker == kUnfinished) && h.headerCrc == headerCrc(h.length, h.payloadCrc);
}

std::string at(size_t off) { return "at offset " + std::to_string(off); }

// Keeps a view of the bytes and a reference to the sink, so both must outlive it. One object
// serves one run(), since finish() moves the result out.
class Scanner {
public:
    Scanner(std::string_view bytes, const EntrySink& sink) : b_(bytes), sink_(sink) {}

    ScanResult run() {
        const size_t n = b_.size();
        if (n == 0) return fail("the file is empty");
        const bool magic = n >= sizeof kMagic && std::memcmp(b_.data(), kMagic, sizeof kMagic) == 0;
        // Tested before the length, so a short file of zeros is reported as zero-filled and not as
        // truncated.
        if (!magic && allZero(b_)) return fail("the file is zero-filled (" + std::to_string(n) + " bytes of zeros)");
        if (n < kFileHeaderBytes)
            return fail("the file is truncated (" + std::to_string(n) + " bytes, shorter than its header)");
        bool resync = false;
        if (!magic) {
            problem(allZero(b_.substr(0, kFileHeaderBytes)) ? "the file header is zero-filled"
                                                             : "garbage: the file does not start with a prefs header");
            resync = true;  // committed records found further on are still read
        } else if (uint32_t v = loadU32(b_.data() + sizeof kMagic); v != kVersion) {
            return fail("the file has format version " + std::to_string(v) + ", which this build cannot read");
        }

        size_t off = kFileHeaderBytes;
        // Every file the store writes holds a record, if only an empty one: a header alone
        // (or followed by zeros only) is what is left of a cut or wiped file.
        if (!resync && firstNonZero(b_, off) == std::string_view::npos)
            return fail(n == kFileHeaderBytes
                            ? "truncated: the file ends after its " + std::to_string(kFileHeaderBytes) +
                                  "-byte header, with no record"
                            : "truncated: the file holds its header and then zeros only, no record");
        // Normally off goes from record to record. While resync is set it moves forward in steps
        // of kAlign until a record proves itself.
        while (off + kRecordHeaderBytes <= n) {
            RecordHeader h = readHeader(b_, off);
            if (resync) {
                if (h.marker == 0 && h.length == 0 && h.payloadCrc == 0 && h.headerCrc == 0) {
                    size_t nz = firstNonZero(b_, off);
                    if (nz == std::string_view::npos) break;
                    // Records start on multiples of kAlign, and the first non-zero byte may lie
                    // inside a header, so it is rounded down: were kAlign 8, byte 45 would give
                    // 40.
                    off = nz & ~(kAlign - 1);
                    continue;
                }
                // Bytes found while searching could look like a header by chance, so a candidate
                // must also fit in the file and, if committed, match its payload checksum before
                // normal reading resumes.
                if (!headerSound(h) || off + kRecordHeaderBytes + h.length > n ||
                    (h.marker == kCommitted &&
                     crc32c(b_.data() + off + kRecordHeaderBytes, h.length) != h.payloadCrc)) {
                    off += kAlign;
                    continue;
                }
                resync = false;
            }
            if (h.marker == 0 && h.length == 0 && h.payloadCrc == 0 && h.headerCrc == 0) {
                // Space written ahead: zeros up to the end of the file.
                size_t nz = firstNonZero(b_, off);
                if (nz == std::string_view::npos) {
                    // The end is where the zeros begin, directly after the last record.
                    r_.end = off;
                    return finish();
                }
                problem("zero-filled from offset " + std::to_string(off) + " to " + std::to_string(nz) +
                        ", with data after it");
                off = nz & ~(kAlign - 1);
                resync = true;
                continue;
            }
            if (!headerSound(h)) {
                problem("garbage " + at(off) + " (not a record header)");
                // The length of an unsound header means nothing, so the search goes on from the
                // next aligned position.
                off += kAlign;
                resync = true;
                continue;
            }
            const size_t payloadAt = off + kRecordHeaderBytes;
            // The payload is padded up to the alignment, but h.length counts the bytes without the
            // padding.
            const size_t next = payloadAt + alignUp(h.length);
            if (h.marker == kUnfinished) {
                // A commit the process did not finish: its changes were never committed.
                ++r_.unfinished;
                off = next;
                continue;
            }
            // Comes before the payload is cut out and checked, as the checksum would otherwise
            // cover fewer bytes than the header promises.
            if (payloadAt + h.length > n) {
                problem("truncated: the record " + at(off) + " needs " + std::to_string(h.length) +
                        " bytes but the file ends at " + std::to_string(n));
                r_.end = off;
                return finish();
            }
            std::string_view payload = b_.substr(payloadAt, h.length);
            if (crc32c(payload.data(), payload.size()) != h.payloadCrc) {
                problem("checksum mismatch in the record " + at(off));
                // The header passed its own checksum, so its length still leads to the next record
                // and just this one is skipped.
                off = next;
                continue;
            }
            readEntries(payload, off);
            // Counts the record even when readEntries() stopped partway; the entries before that
            // point have already reached the sink.
            ++r_.committed;
            off = next;
        }
        // The damage that started the search was reported then, so the tail gets no second
        // message.
        if (resync) {
            r_.end = off;
            return finish();
        }
        // Fewer bytes than a record header remain here. Zeros are accepted as space written ahead.
        if (off < n && !allZero(b_.substr(off))) problem("truncated: " + std::to_string(n - off) + " stray bytes at the end");
        r_.end = off;
        return finish();
    }

private:
    void problem(std::string text) {
        // Keeps the first eight messages, so a badly damaged file cannot fill the list.
        if (r_.problems.size() < 8) r_.problems.push_back(std::move(text));
    }
    ScanResult fail(std::string text) {
        problem(std::move(text));
        return finish();
    }
    ScanResult finish() { return std::move(r_); }

    void readEntries(std::string_view p, size_t recordOff) {
        size_t i = 0;
        // Keys share bytes within a record and never across records, so losing one record does not
        // spoil the keys of the next.
        key_.clear();
        while (i < p.size()) {
            auto kind = static_cast<uint8_t>(p[i++]);
            uint32_t shared = 0, suffixLen = 0, valueLen = 0;
            if (!loadVarint(p, i, shared) || !loadVarint(p, i, suffixLen) || !loadVarint(p, i, valueLen)) {
                problem("an entry of the record " + at(recordOff) + " has a cut short or malformed header");
                return;
            }
            // Subtracting from what is left avoids adding two lengths that could overflow. The
            // second test relies on the first having passed, or its subtraction would wrap.
            if (suffixLen > p.size() - i || valueLen > p.size() - i - suffixLen) {
                problem("an entry of the record " + at(recordOff) + " runs past its end");
                return;
            }
            if (shared > key_.size()) {
                problem("an entry of the record " + at(recordOff) + " shares more of the previous key than it has");
                return;  // the keys after it cannot be known
            }
            const size_t keyLen = size_t(shared) + suffixLen;
            if (keyLen > kMaxKeyBytes) {
                problem("a key of " + std::to_string(keyLen) + " bytes (the limit is " + std::to_string(kMaxKeyBytes) +
                        ") in the record " + at(recordOff));
                return;  // neither can the keys after it (they may share its bytes)
            }
            // After "player.hp", shared 7 and suffix "mp" give "player.mp". This happens before
            // the value is checked, because the next entry may share bytes with a key whose value
            // is refused.
            key_.resize(shared);
            key_.append(p.data() + i, suffixLen);
            // The key views key_, which the next entry overwrites, so a sink has to copy what it
            // wants to keep.
            std::string_view key = key_;
            std::string_view value = p.substr(i + suffixLen, valueLen);
            // Moves past the entry before its value is looked at, so a continue below drops this
            // entry and goes on with the next.
            i += size_t(suffixLen) + valueLen;
            auto where = [&] { return " in the record " + at(recordOff); };
            switch (static_cast<EntryKind>(kind)) {
                case EntryKind::Int: {
                    size_t used = 0;
                    uint32_t zigzag = 0;
                    // The number must fill the value exactly; bytes left over make it malformed.
                    if (!loadVarint(value, used, zigzag) || used != value.size()) {
                        problem("wrong type: the int " + quoted(key) + " holds " + quoted(value) + " (" +
                                std::to_string(valueLen) + " bytes), not a number" + where());
                        continue;
                    }
                    // Undoes the zigzag: 0, 1, 2, 3 become 0, -1, 1, -2. For 3, the shift leaves
                    // 1, and the xor with all ones gives -2.
                    auto v = static_cast<int32_t>((zigzag >> 1) ^ (0u - (zigzag & 1)));
                    sink_(EntryKind::Int, key, static_cast<int>(v), {});
                    break;
                }
                case EntryKind::String:
                    if (valueLen > kMaxValueBytes) {
                        problem("the text " + quoted(key) + " is " + std::to_string(valueLen) +
                                " bytes (the limit is " + std::to_string(kMaxValueBytes) + ")" + where());
                        continue;
                    }
                    sink_(EntryKind::String, key, 0, value);
                    break;
                case EntryKind::Delete:
                    if (valueLen != 0) {
                        problem("wrong type: the deletion of " + quoted(key) + " carries a value" + where());
                        continue;
                    }
                    sink_(EntryKind::Delete, key, 0, {});
                    break;
                default:
                    problem("wrong type: " + quoted(key) + " has the unknown kind " + std::to_string(kind) + where());
                    continue;
            }
        }
    }

    std::string_view b_;
    const EntrySink& sink_;
    ScanResult r_;
    std::string key_;  // the key of the entry being read
};

DiskCounters gCounters;

}  // namespace

uint32_t crc32c(const void* data, size_t size, uint32_t crc) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Inverted here and again on return, so passing in an earlier result continues it: the CRC of
    // A given to a call on B yields the CRC of A followed by B.
    crc = ~crc;
#if defined(__x86_64__)
    // The processor is asked once, on the first call.
    static const bool hardware = __builtin_cpu_supports("sse4.2");
    if (hardware) return ~crc32cSse42(p, size, crc);
#endif
    while (size >= 8) {
        // The running CRC is folded into the first four bytes. p[0] has seven bytes after it in
        // the block and so uses table 7, down to table 0 for p[7].
        uint32_t lo = (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) ^ crc;
        crc = kCrc[7][lo & 0xFF] ^ kCrc[6][(lo >> 8) & 0xFF] ^ kCrc[5][(lo >> 16) & 0xFF] ^ kCrc[4][lo >> 24] ^
              kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
        p += 8;
        size -= 8;
    }
    while (size--) crc = (crc >> 8) ^ kCrc[0][(crc ^ *p++) & 0xFF];
    return ~crc;
}

void appendFileHeader(std::string& out) {
    out.append(kMagic, sizeof kMagic);
    putU32(out, kVersion);
}

// Writes without a bounds check: P needs room for the entry header, the key and the value.
// previousKey must be empty at the start of a record, as the reader starts from an empty key, and
// it then views KEY, whose bytes must last until the next call.
char* encodeEntry(char* p, std::string_view& previousKey, EntryKind kind, std::string_view key, int intValue,
                  std::string_view stringValue) {
    size_t shared = 0;
    const size_t most = std::min(previousKey.size(), key.size());
    while (shared < most && previousKey[shared] == key[shared]) ++shared;
    previousKey = key;
    const size_t suffix = key.size() - shared;
    *p++ = static_cast<char>(kind);
    p = storeVarint(p, static_cast<uint32_t>(shared));
    p = storeVarint(p, static_cast<uint32_t>(suffix));
    if (kind == EntryKind::Int) {
        // Folds the sign into the low bit, so small numbers of either sign stay short: -1 becomes
        // 1 and 1 becomes 2, one byte each, where -1 as a plain uint32_t would take five.
        const uint32_t zigzag = (static_cast<uint32_t>(intValue) << 1) ^ static_cast<uint32_t>(intValue >> 31);
        *p++ = static_cast<char>(varintBytes(zigzag));
        // An empty key may have a null data pointer, which memcpy must not be given.
        if (suffix > 0) std::memcpy(p, key.data() + shared, suffix);
        return storeVarint(p + suffix, zigzag);
    }
    const size_t valueLen = kind == EntryKind::String ? stringValue.size() : 0;
    p = storeVarint(p, static_cast<uint32_t>(valueLen));
    if (suffix > 0) std::memcpy(p, key.data() + shared, suffix);
    p += suffix;
    if (valueLen > 0) std::memcpy(p, stringValue.data(), valueLen);
    return p + valueLen;
}

void appendEntry(std::string& payload, std::string_view& previousKey, EntryKind kind, std::string_view key,
                 int intValue, std::string_view stringValue) {
    const size_t at = payload.size();
    // Makes room for the longest possible entry, 5 being the most a number can take, then trims to
    // what was written.
    payload.resize(at + kMaxEntryHeaderBytes + key.size() + std::max<size_t>(5, stringValue.size()));
    char* end = encodeEntry(payload.data() + at, previousKey, kind, key, intValue, stringValue);
    payload.resize(static_cast<size_t>(end - payload.data()));
}

size_t beginRecord(std::string& out) {
    // An offset and not a pointer, because appending entries may move the string's storage.
    size_t start = out.size();
    out.append(kRecordHeaderBytes, '\0');
    return start;
}

void finishRecord(std::string& out, size_t recordStart, uint32_t marker) {
    const size_t payloadAt = recordStart + kRecordHeaderBytes;
    // The payload is everything from the header to the end of OUT, so nothing else may be appended
    // between beginRecord() and this call.
    const auto length = static_cast<uint32_t>(out.size() - payloadAt);
    const uint32_t payloadCrc = crc32c(out.data() + payloadAt, length);
    char* h = out.data() + recordStart;
    storeU32(h, marker);
    storeU32(h + 4, length);
    storeU32(h + 8, payloadCrc);
    storeU32(h + 12, headerCrc(length, payloadCrc));
    // Padding comes last: it is outside the length and checksum, and the append may move the
    // storage that h points into.
    out.append(alignUp(length) - length, '\0');
}

ScanResult scan(std::string_view bytes, const EntrySink& sink) { return Scanner(bytes, sink).run(); }

std::string quoted(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    size_t shown = 0;
    for (unsigned char c : text) {
        // Counts bytes of the input, not characters: the 41st is replaced by the dots, and the two
        // bytes of a UTF-8 é show as \xc3\xa9.
        if (shown++ == 40) {
            out += "...";
            break;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "\"";
}

const DiskCounters& diskCounters() { return gCounters; }
DiskCounters& mutableDiskCounters() { return gCounters; }

}  // namespace engine::prefs_detail
