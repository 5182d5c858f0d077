#pragma once
// Private to the preferences store (and its tests): the on-disk format of prefs.store.
//
// The file is an append log:
//   file header (16 bytes): "PELVANOPREFS" then the format version (u32, little endian)
//   records, each starting at a multiple of 16 bytes:
//     marker (u32): kCommitted, or kUnfinished while a commit is being written
//     payload length (u32), payload CRC-32C (u32),
//     header CRC-32C (u32) over the length and payload CRC (not the marker)
//     payload, then zero bytes up to the next multiple of 16
//   zero bytes: space written ahead, so that a commit overwrites written blocks and its
//   fdatasync has no size or block map to write.
// A payload is a list of entries: kind (u8), then three unsigned LEB128 varints: how many
// leading bytes the key shares with the previous entry's key (0 for a record's first
// entry), how many bytes follow them, the value's length; then those key bytes and the
// value. An int value is a zigzag varint (1 to 5 bytes, filling the value exactly); a
// deletion has no value.
//
// A commit writes its record marked kUnfinished, then overwrites the 4-byte marker with
// kCommitted, then fdatasyncs. A record header never crosses a page boundary, so a killed
// process leaves either no record, an unfinished one (skipped on reading) or a committed
// one; anything else is damage. The store compacts the log by writing a new file (one
// record holding every key), created exclusively under the name prefs.store.tmp- and
// random letters (platform/device/NewFile.h), fsyncing it, renaming it over prefs.store
// and fsyncing the folder.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::prefs_detail {

inline constexpr char kMagic[12] = {'P', 'E', 'L', 'V', 'A', 'N', 'O', 'P', 'R', 'E', 'F', 'S'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kFileHeaderBytes = 16;
inline constexpr size_t kRecordHeaderBytes = 16;
inline constexpr size_t kAlign = 16;
inline constexpr uint32_t kCommitted = 0x314D4350;   // "PCM1"
inline constexpr uint32_t kUnfinished = 0x444E4550;  // "PEND"

inline constexpr size_t kMaxKeyBytes = 1024;
inline constexpr size_t kMaxValueBytes = 1u << 20;
// What the store keeps in all (keys, values, 9 bytes of framing each); writes beyond it are refused.
inline constexpr size_t kMaxLiveBytes = 16u << 20;
// The most of a store file that is read; a larger file is damaged.
inline constexpr size_t kMaxFileBytes = 64u << 20;

enum class EntryKind : uint8_t { Int = 1, String = 2, Delete = 3 };
// The most an entry takes besides its key and value (kind and three 5-byte varints).
inline constexpr size_t kMaxEntryHeaderBytes = 16;

uint32_t crc32c(const void* data, size_t size, uint32_t crc = 0);

inline size_t alignUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// Appends the file header to OUT.
void appendFileHeader(std::string& out);
// Writes an entry of a record payload at OUT, which has room for kMaxEntryHeaderBytes plus
// the key and the value (5 bytes for an int), and returns where it ends. PREVIOUS_KEY is the
// key of the record's previous entry (empty for the first); it is set to KEY, which must
// outlive the record's encoding.
char* encodeEntry(char* out, std::string_view& previousKey, EntryKind kind, std::string_view key, int intValue,
                  std::string_view stringValue);
// The same, appending to PAYLOAD.
void appendEntry(std::string& payload, std::string_view& previousKey, EntryKind kind, std::string_view key,
                 int intValue, std::string_view stringValue);
// Appends room for a record header and returns where the record starts; once its payload
// has been appended after it, finishRecord fills in the header and pads to kAlign.
size_t beginRecord(std::string& out);
void finishRecord(std::string& out, size_t recordStart, uint32_t marker);

struct ScanResult {
    std::vector<std::string> problems;  // what is wrong, empty for a sound file
    size_t end = 0;                     // where the next record goes
    size_t committed = 0;               // committed records applied
    size_t unfinished = 0;              // unfinished records skipped
};

using EntrySink = std::function<void(EntryKind kind, std::string_view key, int intValue, std::string_view stringValue)>;

// Reads the file content BYTES, calling SINK for every entry of every committed record in order.
ScanResult scan(std::string_view bytes, const EntrySink& sink);

// A key or value as it may appear in a log line: printable, quoted, shortened.
std::string quoted(std::string_view text);

// Counts of what the stores of this process did to the disk (for tests).
struct DiskCounters {
    uint64_t appends = 0;   // commit records appended
    uint64_t rewrites = 0;  // whole files written (temporary file, fsync, rename, folder fsync)
    uint64_t syncs = 0;     // fsync and fdatasync calls
};
const DiskCounters& diskCounters();
DiskCounters& mutableDiskCounters();

}  // namespace engine::prefs_detail
