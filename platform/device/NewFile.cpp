#include "platform/device/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

constexpr int kNameLetters = 12;
constexpr int kAttempts = 64;

// Random letters for a new file's name. The kernel's generator when it answers; else the
// clock, the process and a counter, which O_EXCL keeps safe if not unguessable.
std::string randomLetters() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kNameLetters];
    if (::getentropy(bytes, sizeof bytes) != 0) {
        static std::atomic<uint64_t> counter{0};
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
    for (unsigned char b : bytes) out += kAlphabet[b % (sizeof kAlphabet - 1)];
    return out;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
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

}  // namespace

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
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd >= 0) {
            path = std::move(candidate);
            return fd;
        }
        if (errno == EINTR || errno == EEXIST) continue;
        const int err = errno;
        error = "creating a new file in " + (folder.empty() ? std::string(".") : folder) + ": " + std::strerror(err);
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
    prefix += ".tmp-";
    int fd = createNewFile(folder, prefix, temp, error);
    if (fd < 0) return false;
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
    if (r != 0) return fail("syncing " + temp);
    if (::close(fd) != 0) {
        fd = -1;
        const int err = errno;
        ::unlink(temp.c_str());
        error = "closing " + temp + ": " + std::strerror(err);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        error = "renaming " + temp + " to " + path + ": " + std::strerror(err);
        return false;
    }
    if (!syncFolder(folder)) {
        const int err = errno;
        error = "syncing the folder " + folder + " after writing " + path + ": " + std::strerror(err);
        return false;
    }
    return true;
}

}  // namespace engine
