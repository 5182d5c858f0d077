/*
 * Creates and replaces files through a temporary file beside the target. writeFileWhole drives the
 * sequence: createNewFile picks a random name and opens it through openForWriting, writeAll fills
 * it, then come fsync, close, rename and syncFolder, in that order. Failures travel as errno plus
 * a text, so errno is saved before any cleanup that could change it. removeTemporaryFiles later
 * finds leftovers by the same infix, letter count and alphabet that built their names.
 */
#include "platform/device/NewFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Both randomLetters and isTemporaryName depend on this: after a change of length, leftovers with
// names of the old length are no longer recognised.
constexpr int kNameLetters = 12;
constexpr int kAttempts = 64;
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view kTempInfix = ".tmp-";

// Random letters for a new file's name. The kernel's generator when it answers; else the
// clock, the process and a counter, which O_EXCL keeps safe if not unguessable.
std::string randomLetters() {
    unsigned char bytes[kNameLetters];
    if (::getentropy(bytes, sizeof bytes) != 0) {
        static std::atomic<uint64_t> counter{0};
        // The counter keeps two calls within one clock tick apart, the process id two games
        // running at once.
        uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
        for (auto& b : bytes) {
            x ^= x >> 33;
            x *= 0xFF51AFD7ED558CCDull;
            x ^= x >> 29;
            b = static_cast<unsigned char>(x);
        }
    }
    std::string out;
    // sizeof counts the terminating zero, hence the minus one: the index runs from 0 to 61, and
    // byte 200 gives 200 % 62 = 14, the letter "o".
    for (unsigned char b : bytes) out += kAlphabet[b % (sizeof kAlphabet - 1)];
    return out;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // A write may take only part of the data, so the loop advances by what was taken. A return
        // of 0 sets no errno, and EIO is filled in for the caller's message.
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether NAME is one of the game's temporary names: the store's "prefs.store.tmp-" or
// writeFileWhole's hidden ".NAME.tmp-", then kNameLetters letters of the alphabet.
bool isTemporaryName(std::string_view name) {
    if (name.size() < kTempInfix.size() + kNameLetters + 1) return false;
    const std::string_view letters = name.substr(name.size() - kNameLetters);
    const std::string_view alphabet(kAlphabet, sizeof kAlphabet - 1);
    if (!std::all_of(letters.begin(), letters.end(), [&](char c) { return alphabet.find(c) != std::string_view::npos; }))
        return false;
    // For ".cake.png.tmp-" and 12 letters, the stem is ".cake.png.tmp-" and the target
    // ".cake.png", which passes: it starts with a dot and has more after it.
    const std::string_view stem = name.substr(0, name.size() - kNameLetters);
    if (stem.size() < kTempInfix.size() || stem.substr(stem.size() - kTempInfix.size()) != kTempInfix) return false;
    const std::string_view target = stem.substr(0, stem.size() - kTempInfix.size());
    return target == "prefs.store" || (target.size() > 1 && target[0] == '.');
}

}  // namespace

int openForWriting(const std::string& path, WriteMode mode, std::string& reason) {
    int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (mode) {
        case WriteMode::Existing: break;
        case WriteMode::Append: flags |= O_CREAT | O_APPEND; break;
        case WriteMode::New: flags |= O_CREAT | O_EXCL; break;
    }
    int fd;
    do fd = ::open(path.c_str(), flags, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        reason = err == ELOOP ? "it is a link" : err == EISDIR ? "it is a folder" : std::strerror(err);
        // Building the reason may change errno, which createNewFile reads to tell a taken name
        // from other failures.
        errno = err;
        return -1;
    }
    // The error code comes in as an argument, read before close can overwrite errno.
    auto refuse = [&](int err, std::string why) {
        ::close(fd);
        reason = std::move(why);
        errno = err;
        return -1;
    };
    struct stat st{};
    if (::fstat(fd, &st) != 0) return refuse(errno, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refuse(EINVAL, "it is not a regular file");
    // Clears this one flag and keeps the others, so a descriptor opened for Append still writes at
    // the end.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return refuse(errno, std::strerror(errno));
    return fd;
}

// "a/b.png" gives "a", "/b.png" gives "/" and "b.png" gives ".".
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int createNewFile(const std::string& folder, std::string_view prefix, std::string& path, std::string& error) {
    const std::string base = (folder.empty() ? std::string(".") : folder) + "/" + std::string(prefix);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string candidate = base + randomLetters();
        std::string reason;
        int fd = openForWriting(candidate, WriteMode::New, reason);
        if (fd >= 0) {
            path = std::move(candidate);
            return fd;
        }
        // Only a taken name is worth another try; a missing folder or a denied permission would
        // fail the same way with new letters.
        if (errno == EEXIST) continue;
        const int err = errno;
        error = "creating a new file in " + (folder.empty() ? std::string(".") : folder) + ": " + reason;
        errno = err;
        return -1;
    }
    error = "creating a new file in " + folder + ": every name tried was taken";
    errno = EEXIST;
    return -1;
}

bool syncFolder(const std::string& folder) {
    int d = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return false;
    int r;
    do r = ::fsync(d);
    while (r < 0 && errno == EINTR);
    // Keeps the result of fsync for the caller, since close may set errno itself.
    const int err = errno;
    ::close(d);
    errno = err;
    return r == 0;
}

bool writeFileWhole(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string folder = folderOf(path);
    std::string temp;
    std::string prefix = ".";  // built up in place: GCC 12 misreads "text" + string as overlapping
    prefix += baseName(path);
    prefix += kTempInfix;
    int fd = createNewFile(folder, prefix, temp, error);
    if (fd < 0) return false;
    // Serves only the steps where the descriptor is still open and the temporary file still has
    // its own name.
    auto fail = [&](const std::string& doing) {
        const int err = errno;
        error = doing + ": " + std::strerror(err);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (!writeAll(fd, bytes.data(), bytes.size())) return fail("writing " + temp);
    int r;
    do r = ::fsync(fd);
    while (r < 0 && errno == EINTR);
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (r != 0) return fail("syncing " + temp);
    if (::close(fd) != 0) {
        // Does not go through fail, which would close the descriptor a second time; Linux releases
        // the number even when close reports an error, and another thread may already have it.
        fd = -1;
        const int err = errno;
        ::unlink(temp.c_str());
        error = "closing " + temp + ": " + std::strerror(err);
        return false;
    }
    // Both names are in one folder, so the rename replaces the target in a single step.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        error = "renaming " + temp + " to " + path + ": " + std::strerror(err);
        return false;
    }
    // Nothing is unlinked here: the temporary name is gone and PATH already holds the new bytes,
    // although the result is false.
    if (!syncFolder(folder)) {
        const int err = errno;
        error = "syncing the folder " + folder + " after writing " + path + ": " + std::strerror(err);
        return false;
    }
    return true;
}

void removeTemporaryFiles(const std::string& folder) {
    const std::string dir = folder.empty() ? std::string(".") : folder;
    // The names are gathered first, so that no entry is removed while the folder is being read. A
    // folder that cannot be opened leaves the list empty, and nothing happens.
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (isTemporaryName(e->d_name)) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    // readdir promises no order; sorting makes the order of removals and log lines repeatable.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const std::string path = dir + "/" + name;
        struct stat st{};
        // Folders and devices under such a name were not made by the game; a link goes, what
        // it points at stays.
        if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
        if (::unlink(path.c_str()) == 0) {
            Log::warning("removed the leftover temporary file " + path + " of an interrupted write");
        } else {
            const int err = errno;
            Log::warning("cannot remove the leftover temporary file " + path + ": " + std::strerror(err));
        }
    }
}

}  // namespace engine
