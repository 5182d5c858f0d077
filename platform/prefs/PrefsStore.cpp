#include "platform/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/Host.h"
#include "platform/device/NewFile.h"
#include "platform/prefs/PrefsFormat.h"

namespace engine {

using namespace prefs_detail;

namespace {

constexpr const char* kFileName = "prefs.store";
// Held locked (flock) by the game that writes the store; a second game finds it taken.
constexpr const char* kLockName = "prefs.store.lock";
// A compaction writes a new file named prefs.store.tmp- and random letters; earlier builds
// used prefs.store.tmp itself. Both are leftovers of an interrupted write when found at start.
constexpr const char* kTempSuffix = ".tmp";
constexpr const char* kTempInfix = ".tmp-";
// The file is written ahead with zeros, and commits overwrite them: a commit then changes
// neither the file's size nor its block map, so its fdatasync writes data only. The zeros
// ahead are a few times what the store holds, at least this much...
constexpr size_t kMinAheadBytes = 16u << 10;
constexpr size_t kAheadFactor = 2;
// ...written by a compaction, and again whenever the records reach them, then as much as
// the log has grown since, so a fast-growing log grows the file a few times per compaction,
// not at every commit. A compaction is due once the log holds this much more than the store
// itself...
constexpr size_t kMinLogBytes = 256u << 10;
// ...or twice what the compacted file holds, if that is more.
constexpr size_t kLogFactor = 2;
// The file never grows past this, well within the read limit.
constexpr size_t kMaxWrittenBytes = kMaxFileBytes - (1u << 20);

std::string errnoText(int err) { return std::strerror(err); }

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

enum class Kind : uint8_t { Int, String, Deleted };

struct Entry {
    Kind kind = Kind::Deleted;
    bool dirty = false;
    int intValue = 0;
    std::string text;
};

using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

size_t entryBytes(const std::string& key, const Entry& e) {
    return kMaxEntryHeaderBytes + key.size() + (e.kind == Kind::Int ? 5 : e.kind == Kind::String ? e.text.size() : 0);
}

bool writeAll(int fd, const char* data, size_t size, size_t offset) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<size_t>(n);
    }
    return true;
}

bool writeZeros(int fd, size_t offset, size_t size) {
    static const std::string zeros(64u << 10, '\0');
    while (size > 0) {
        size_t n = std::min(size, zeros.size());
        if (!writeAll(fd, zeros.data(), n, offset)) return false;
        offset += n;
        size -= n;
    }
    return true;
}

int syncData(int fd) {
    ++mutableDiskCounters().syncs;
    int r;
    do r = ::fdatasync(fd);
    while (r < 0 && errno == EINTR);
    return r;
}

int syncAll(int fd) {
    ++mutableDiskCounters().syncs;
    int r;
    do r = ::fsync(fd);
    while (r < 0 && errno == EINTR);
    return r;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

struct PrefsStore::Impl {
    bool durable = false;  // commits reach the file (a store on disk held by this game alone)
    bool saving = true;    // false: another game holds the store; this one only reads it
    std::string folder, path;
    int lockFd = -1;

    Map map;
    std::vector<Map::value_type*> dirty;
    size_t liveBytes = 0;  // entryBytes of every key that holds a value

    int fd = -1;                // the store file, open for writing; -1: the next commit rewrites it
    size_t end = 0;             // where the next record goes
    size_t fileBytes = 0;       // how much of the file is written (records, then zeros)
    bool compactSoon = false;   // the next commit rewrites the file (but may append if that fails)
    bool moveAsidePending = false;  // the damaged file is still at PATH and must not be replaced
    bool rewriteDue = false;        // the file went from PATH: the next commit writes it whole

    bool failing = false;            // a commit failed and none succeeded since
    bool compactionWarned = false;   // a compaction failed (appending instead), reported once
    std::string lastError;

    std::string buffer;  // reused for every commit
    std::vector<const Map::value_type*> sorted;  // reused by every rewrite

    ~Impl() {
        if (fd >= 0) ::close(fd);
        if (lockFd >= 0) ::close(lockFd);
    }

    // --- Memory ---------------------------------------------------------------------------

    bool keyFits(std::string_view key) {
        if (key.size() <= kMaxKeyBytes) return true;
        Log::error("prefs: refused a key of " + std::to_string(key.size()) + " bytes (the limit is " +
                   std::to_string(kMaxKeyBytes) + "): " + quoted(key));
        return false;
    }

    const Entry* find(std::string_view key) const {
        auto it = map.find(key);
        return it == map.end() || it->second.kind == Kind::Deleted ? nullptr : &it->second;
    }

    // The map's nodes never move, and a node is only erased after the commit that writes it.
    void markDirty(Map::value_type* node) {
        if (node->second.dirty) return;
        node->second.dirty = true;
        dirty.push_back(node);
    }

    bool fits(size_t oldBytes, size_t newBytes, std::string_view key) {
        if (newBytes <= oldBytes || liveBytes - oldBytes + newBytes <= kMaxLiveBytes) return true;
        Log::error("prefs: refused to store " + quoted(key) + ": the store would exceed " +
                   std::to_string(kMaxLiveBytes >> 20) + " MiB");
        return false;
    }

    // The node of KEY, made if missing, when its value may take NEW_BYTES; else null.
    Map::value_type* slotFor(std::string_view key, size_t newBytes, Map::iterator it) {
        size_t oldBytes = it == map.end() || it->second.kind == Kind::Deleted ? 0 : entryBytes(it->first, it->second);
        if (!fits(oldBytes, newBytes, key)) return nullptr;
        liveBytes = liveBytes - oldBytes + newBytes;
        if (it == map.end()) it = map.emplace(std::string(key), Entry{}).first;
        return &*it;
    }

    void setInt(std::string_view key, int value) {
        if (!keyFits(key)) return;
        auto it = map.find(key);
        if (it != map.end() && it->second.kind == Kind::Int && it->second.intValue == value) return;
        auto* node = slotFor(key, kMaxEntryHeaderBytes + key.size() + 5, it);
        if (!node) return;
        Entry& e = node->second;
        e.kind = Kind::Int;
        e.intValue = value;
        if (e.text.capacity() > 64)
            std::string().swap(e.text);
        else
            e.text.clear();
        markDirty(node);
    }

    void setString(std::string_view key, std::string_view value) {
        if (value.size() > kMaxValueBytes) {
            Log::error("prefs: refused a text of " + std::to_string(value.size()) + " bytes for " + quoted(key) +
                       " (the limit is " + std::to_string(kMaxValueBytes) + ")");
            return;
        }
        if (!keyFits(key)) return;
        auto it = map.find(key);
        if (it != map.end() && it->second.kind == Kind::String && it->second.text == value) return;
        auto* node = slotFor(key, kMaxEntryHeaderBytes + key.size() + value.size(), it);
        if (!node) return;
        Entry& e = node->second;
        e.kind = Kind::String;
        e.text.assign(value.data(), value.size());
        markDirty(node);
    }

    void deleteKey(std::string_view key) {
        auto it = map.find(key);
        if (it == map.end() || it->second.kind == Kind::Deleted) return;
        Entry& e = it->second;
        liveBytes -= entryBytes(it->first, e);
        e.kind = Kind::Deleted;
        std::string().swap(e.text);
        markDirty(&*it);
    }

    // Forgets which keys changed (they are durable now) and drops deleted keys.
    void settle() {
        for (auto* node : dirty) {
            node->second.dirty = false;
            if (node->second.kind == Kind::Deleted) map.erase(map.find(node->first));
        }
        dirty.clear();
    }

    // --- Opening --------------------------------------------------------------------------

    void open(const std::string& folderPath) {
        durable = true;
        folder = folderPath.empty() ? "." : folderPath;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        path = folder + "/" + kFileName;

        std::error_code ec;
        if (std::filesystem::create_directories(folder, ec)) {
            // Make the new folder's own entry durable too.
            std::filesystem::path parent = std::filesystem::path(folder).parent_path();
            int d = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (d >= 0) {
                syncAll(d);
                ::close(d);
            }
        }
        if (ec) Log::error("prefs: cannot create the folder " + folder + ": " + ec.message());

        if (lock()) {
            // What writes that a crash or a kill interrupted left in the folder (the store's
            // own and the photo's), now that no other game writes there.
            removeTemporaryFiles(folder);
            removeOldTemp();
        }
        load();
    }

    // Takes the folder's store for this game. False when another game holds it: this one
    // then reads the store and saves nothing. A lock that cannot be taken for any other
    // reason (a file system without locks) is reported and the store works unlocked.
    bool lock() {
        const std::string lockPath = folder + "/" + kLockName;
        std::string reason;
        lockFd = openForWriting(lockPath, WriteMode::Append, reason);
        if (lockFd < 0) {
            Log::warning("prefs: cannot open the lock file " + lockPath + " (" + reason +
                         "); a second game on this folder would not be noticed");
            return true;
        }
        int r;
        do r = ::flock(lockFd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r == 0) return true;
        const int err = errno;
        if (err != EWOULDBLOCK) {
            Log::warning("prefs: cannot lock " + lockPath + " (" + errnoText(err) +
                         "); a second game on this folder would not be noticed");
            return true;
        }
        ::close(lockFd);
        lockFd = -1;
        saving = false;
        durable = false;
        Log::warning("prefs: another game is running with the data folder " + folder +
                     "; this one reads the progress stored there but saves nothing");
        return false;
    }

    // The temporary name of earlier builds; removing it never follows a link.
    void removeOldTemp() {
        const std::string temp = path + kTempSuffix;
        struct stat st{};
        if (::lstat(temp.c_str(), &st) != 0) return;
        if (::unlink(temp.c_str()) == 0 || (S_ISDIR(st.st_mode) && ::rmdir(temp.c_str()) == 0)) {
            Log::warning("prefs: removed the leftover temporary file " + temp +
                         " of an interrupted write (the store file itself is intact)");
        } else {
            const int err = errno;
            Log::warning("prefs: cannot remove the leftover temporary file " + temp + ": " + errnoText(err));
        }
    }

    void load() {
        std::vector<std::string> problems;
        std::string reason;
        int f = saving ? openForWriting(path, WriteMode::Existing, reason) : -1;
        bool writable = f >= 0;
        if (f < 0 && (!saving || errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
            // Read only; never through a link either.
            f = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            if (f < 0) reason = errno == ELOOP ? "it is a link" : errnoText(errno);
        }
        if (f < 0) {
            if (errno == ENOENT) return;  // a new store: the first commit writes the file
            problems.push_back(reason.rfind("it is ", 0) == 0 ? reason : "it cannot be opened: " + reason);
            return salvage(problems, 0);
        }

        std::string bytes;
        struct stat st{};
        if (::fstat(f, &st) != 0) {
            problems.push_back("it cannot be examined: " + errnoText(errno));
        } else if (S_ISDIR(st.st_mode)) {
            problems.push_back("it is a folder, not a file");
        } else if (!S_ISREG(st.st_mode)) {
            problems.push_back("it is not a regular file");
        } else {
            size_t size = static_cast<size_t>(st.st_size);
            if (size > kMaxFileBytes) {
                problems.push_back("it is huge (" + std::to_string(size) + " bytes, over the " +
                                   std::to_string(kMaxFileBytes >> 20) + " MiB limit); only its start was read");
                size = kMaxFileBytes;
            }
            bytes.resize(size);
            size_t got = 0;
            while (got < size) {
                ssize_t n = ::pread(f, bytes.data() + got, size - got, static_cast<off_t>(got));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    problems.push_back("reading it failed at offset " + std::to_string(got) + ": " + errnoText(errno));
                    break;
                }
                if (n == 0) break;
                got += static_cast<size_t>(n);
            }
            bytes.resize(got);
            ScanResult r = scan(bytes, [this](EntryKind kind, std::string_view key, int i, std::string_view s) {
                apply(kind, key, i, s);
            });
            for (auto& p : r.problems) problems.push_back(std::move(p));
            if (problems.empty()) {
                end = r.end;
                fileBytes = bytes.size();
                // Written ahead by an earlier build far more than this one would: made small
                // again at the first commit.
                if (fileBytes > 2 * writtenAheadTo(end)) compactSoon = true;
                if (r.unfinished > 0) {
                    Log::info("prefs: " + path + ": skipped " + std::to_string(r.unfinished) +
                              " unfinished commit(s) of an interrupted write (never committed)");
                    compactSoon = true;
                }
            }
        }
        if (problems.empty() && writable) {
            fd = f;
            return;
        }
        ::close(f);
        if (!problems.empty()) salvage(problems, map.size());
    }

    // Whether the file this store writes is still the one at PATH. False when it was
    // removed or another file (or a link) was put in its place: commits into it would reach
    // no one.
    bool stillAtPath() const {
        struct stat held{}, there{};
        if (::fstat(fd, &held) != 0) return true;  // cannot tell: go on with it
        if (::lstat(path.c_str(), &there) != 0) return errno != ENOENT;
        return held.st_dev == there.st_dev && held.st_ino == there.st_ino;
    }

    void apply(EntryKind kind, std::string_view key, int i, std::string_view s) {
        auto it = map.find(key);
        if (kind == EntryKind::Delete) {
            if (it != map.end()) {
                liveBytes -= entryBytes(it->first, it->second);
                map.erase(it);
            }
            return;
        }
        if (it == map.end()) it = map.emplace(std::string(key), Entry{}).first;
        Entry& e = it->second;
        if (e.kind != Kind::Deleted) liveBytes -= entryBytes(it->first, e);
        if (kind == EntryKind::Int) {
            e.kind = Kind::Int;
            e.intValue = i;
            e.text.clear();
        } else {
            e.kind = Kind::String;
            e.text.assign(s.data(), s.size());
        }
        liveBytes += entryBytes(it->first, e);
    }

    // A damaged store: report it, move it aside and write what could be read.
    void salvage(const std::vector<std::string>& problems, size_t keysRead) {
        std::string what;
        for (const auto& p : problems) what += (what.empty() ? "" : "; ") + p;
        if (!saving) {
            Log::warning("prefs: the store file " + path + " is damaged: " + what + ". Read " +
                         std::to_string(keysRead) + " key(s); the game that holds the store deals with it");
            return;
        }
        moveAsidePending = true;
        std::string movedAs;
        std::string line = "prefs: the store file " + path + " is damaged: " + what + ". Kept " +
                           std::to_string(keysRead) + " key(s) that could be read; ";
        if (moveAside(movedAs))
            line += "moved it aside as " + movedAs;
        else
            line += "could not move it aside (" + lastError + "), left it in place";
        Log::warning(line);
        if (!rewrite()) reportFailure();
        else failing = false;
    }

    // Gives the damaged file at PATH a name that says so, never replacing an earlier one.
    bool moveAside(std::string& movedAs) {
        if (!moveAsidePending) return true;
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                moveAsidePending = false;
                return true;
            }
            const int err = errno;
            lastError = "examining " + path + ": " + errnoText(err);
            return false;
        }
        const std::string stem = path + ".damaged-" + utcStamp();
        for (int n = 0; n < 1000; ++n) {
            std::string target = n == 0 ? stem : stem + "-" + std::to_string(n);
            // A file gets a second name: PATH keeps it until a sound file replaces it atomically.
            int r = S_ISREG(st.st_mode) ? ::link(path.c_str(), target.c_str()) : -1;
            if (r != 0 && (!S_ISREG(st.st_mode) || (errno != EEXIST && errno != EACCES && errno != EROFS))) {
                // A folder, or a file system without hard links: rename, never over another name.
                r = host::renameNoReplace(path, target);
                if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
                    struct stat other{};
                    if (::lstat(target.c_str(), &other) == 0)
                        errno = EEXIST;
                    else
                        r = ::rename(path.c_str(), target.c_str());
                }
            }
            if (r == 0) {
                moveAsidePending = false;
                movedAs = baseName(target);
                syncFolder();
                return true;
            }
            if (errno != EEXIST) break;
        }
        const int err = errno;
        lastError = "moving " + path + " aside: " + errnoText(err);
        return false;
    }

    // --- Writing --------------------------------------------------------------------------

    bool syncFolder() {
        ++mutableDiskCounters().syncs;
        return engine::syncFolder(folder);
    }

    bool commit() {
        if (durable && fd >= 0 && !stillAtPath()) {
            // Everything the store holds is in memory: write it all where the file belongs.
            std::error_code ec;
            const bool folderGone = !std::filesystem::exists(folder, ec);
            if (folderGone) std::filesystem::create_directories(folder, ec);
            Log::warning("prefs: the store file " + path + (folderGone ? " and its folder were" : " was") +
                         " removed or replaced while the game ran; writing the whole store there anew");
            ::close(fd);
            fd = -1;
            rewriteDue = true;
        }
        if (dirty.empty() && !rewriteDue) return true;
        if (!durable) {
            settle();
            return true;
        }
        if (!(dirty.empty() ? rewrite() : writeChanges())) {
            reportFailure();
            return false;
        }
        rewriteDue = false;
        host::fileWritten(path);
        settle();
        if (failing) {
            failing = false;
            Log::info("prefs: commits to " + path + " work again");
        }
        return true;
    }

    // One record holding the current value of every key that changed.
    void encodeChanges() {
        size_t room = 0;
        for (const auto* node : dirty) room += entryBytes(node->first, node->second);
        buffer.clear();
        const size_t start = beginRecord(buffer);
        buffer.resize(start + kRecordHeaderBytes + room);
        char* out = buffer.data() + start + kRecordHeaderBytes;
        std::string_view previous;
        for (const auto* node : dirty) {
            const Entry& e = node->second;
            switch (e.kind) {
                case Kind::Int: out = encodeEntry(out, previous, EntryKind::Int, node->first, e.intValue, {}); break;
                case Kind::String: out = encodeEntry(out, previous, EntryKind::String, node->first, 0, e.text); break;
                case Kind::Deleted: out = encodeEntry(out, previous, EntryKind::Delete, node->first, 0, {}); break;
            }
        }
        buffer.resize(static_cast<size_t>(out - buffer.data()));
        finishRecord(buffer, start, kUnfinished);
    }

    bool writeChanges() {
        if (fd < 0) return rewrite();
        encodeChanges();
        const size_t record = buffer.size();
        if (!compactSoon && end + record <= compactAt()) return append();
        // The log outgrew what it holds (or holds an unfinished commit): compact it.
        if (rewrite()) return true;
        if (fd < 0 || end + record > kMaxWrittenBytes) return false;
        // The folder refuses new files but the store file still takes records.
        if (!compactionWarned) {
            Log::warning("prefs: cannot compact " + path + " (" + lastError + "); appending to it instead");
            compactionWarned = true;
        }
        encodeChanges();
        return append();
    }

    size_t heldBytes() const { return kFileHeaderBytes + kRecordHeaderBytes + liveBytes; }

    // How big the file may grow before it is compacted.
    size_t compactAt() const {
        const size_t held = heldBytes();
        return std::min(held + std::max(kMinLogBytes, kLogFactor * held), kMaxWrittenBytes);
    }

    // Where the zeros written ahead of the records ending at FROM end: further on by a few
    // times what the store holds, or by what the log beyond it has grown to, in whole pages,
    // and no further than the next compaction.
    size_t writtenAheadTo(size_t from) const {
        const size_t held = heldBytes();
        const size_t ahead = std::max({kMinAheadBytes, kAheadFactor * held, from > held ? from - held : 0});
        const size_t limit = std::min((compactAt() + 4095) & ~size_t(4095), kMaxWrittenBytes);
        return std::max(std::min((from + ahead + 4095) & ~size_t(4095), limit), from);
    }

    void reportFailure() {
        if (failing) return;
        failing = true;
        Log::error("prefs: cannot commit to " + path + " (" + lastError +
                   "); the changes stay in memory and later commits retry");
    }

    // Appends the record in BUFFER (marked unfinished) at END, marks it committed, syncs:
    // one write (the record, and zeros ahead of it when the file must grow), the 4-byte
    // marker, one fdatasync.
    bool append() {
        static constexpr char committed[4] = {char(kCommitted & 0xFF), char((kCommitted >> 8) & 0xFF),
                                              char((kCommitted >> 16) & 0xFF), char(kCommitted >> 24)};
        const size_t record = buffer.size();
        if (end + record > fileBytes) {
            const size_t target = writtenAheadTo(end + record);
            if (target > end + record) buffer.append(target - end - record, '\0');
        }
        if (!writeAll(fd, buffer.data(), buffer.size(), end) || !writeAll(fd, committed, 4, end) || syncData(fd) != 0) {
            const int err = errno;
            lastError = "writing " + path + ": " + errnoText(err);
            // What reached the file is unknown (and a failed sync may have dropped pages): start over.
            ::close(fd);
            fd = -1;
            return false;
        }
        ++mutableDiskCounters().appends;
        fileBytes = std::max(fileBytes, end + buffer.size());
        end += record;
        return true;
    }

    // Writes the whole store to the temporary file, syncs it, renames it over the store
    // file and syncs the folder.
    bool rewrite() {
        std::string movedAs;
        if (!moveAside(movedAs)) return false;
        if (!movedAs.empty())
            Log::warning("prefs: moved the damaged store file " + path + " aside as " + movedAs);

        buffer.clear();
        appendFileHeader(buffer);
        size_t start = beginRecord(buffer);
        // In key order, so that neighbours share their leading bytes.
        sorted.clear();
        for (const auto& node : map)
            if (node.second.kind != Kind::Deleted) sorted.push_back(&node);
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        size_t room = 0;
        for (const auto* node : sorted) room += entryBytes(node->first, node->second);
        buffer.resize(start + kRecordHeaderBytes + room);
        char* out = buffer.data() + start + kRecordHeaderBytes;
        std::string_view previous;
        for (const auto* node : sorted) {
            const Entry& e = node->second;
            if (e.kind == Kind::Int)
                out = encodeEntry(out, previous, EntryKind::Int, node->first, e.intValue, {});
            else
                out = encodeEntry(out, previous, EntryKind::String, node->first, 0, e.text);
        }
        buffer.resize(static_cast<size_t>(out - buffer.data()));
        sorted.clear();
        finishRecord(buffer, start, kCommitted);
        const size_t used = buffer.size();
        const size_t total = writtenAheadTo(used);

        std::string tempPath, error;
        int t = createNewFile(folder, std::string(kFileName) + kTempInfix, tempPath, error);
        if (t < 0) {
            lastError = error;
            return false;
        }
        auto fail = [&](const char* doing, const char* after = "") {
            const int err = errno;
            lastError = doing + tempPath + after + ": " + errnoText(err);
            ::close(t);
            ::unlink(tempPath.c_str());
            return false;
        };
        if (!writeAll(t, buffer.data(), used, 0) || !writeZeros(t, used, total - used)) return fail("writing ");
        if (syncAll(t) != 0) return fail("syncing ");
        if (::rename(tempPath.c_str(), path.c_str()) != 0) return fail("renaming ", " over the store file");
        if (fd >= 0) ::close(fd);
        fd = t;
        end = used;
        fileBytes = total;
        compactSoon = false;
        compactionWarned = false;
        ++mutableDiskCounters().rewrites;
        if (buffer.capacity() > (4u << 20)) std::string().swap(buffer);  // a big store's snapshot
        if (!syncFolder()) {
            const int err = errno;
            lastError = "syncing the folder " + folder + ": " + errnoText(err);
            ::close(fd);
            fd = -1;  // the next commit writes the file again
            return false;
        }
        return true;
    }
};

PrefsStore::PrefsStore() : impl_(new Impl) {}

PrefsStore::PrefsStore(const std::string& folder) : impl_(new Impl) { impl_->open(folder); }

PrefsStore::~PrefsStore() { delete impl_; }

int PrefsStore::getInt(std::string_view key, int defaultValue) const {
    const Entry* e = impl_->find(key);
    return e && e->kind == Kind::Int ? e->intValue : defaultValue;
}

std::string PrefsStore::getString(std::string_view key, std::string_view defaultValue) const {
    const Entry* e = impl_->find(key);
    return e && e->kind == Kind::String ? e->text : std::string(defaultValue);
}

void PrefsStore::setInt(std::string_view key, int value) { impl_->setInt(key, value); }

void PrefsStore::setString(std::string_view key, std::string_view value) { impl_->setString(key, value); }

bool PrefsStore::hasKey(std::string_view key) const { return impl_->find(key) != nullptr; }

void PrefsStore::deleteKey(std::string_view key) { impl_->deleteKey(key); }

std::vector<std::string> PrefsStore::keys() const {
    std::vector<std::string> out;
    for (const auto& [key, entry] : impl_->map)
        if (entry.kind != Kind::Deleted) out.push_back(key);
    return out;
}

bool PrefsStore::commit() { return impl_->commit(); }

const std::string& PrefsStore::filePath() const { return impl_->path; }

bool PrefsStore::saving() const { return impl_->saving; }

}  // namespace engine
