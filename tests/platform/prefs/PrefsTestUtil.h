#pragma once
// Helpers of the preferences store tests: a fresh folder per test, file access, log checks,
// and a way to make permission bits bite when the tests run as root.
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/support/Permissions.h"
#include "tests/support/TestKit.h"

namespace prefs_test {

using TempDir = testkit::TempDir;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool exists(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// Names in FOLDER that start with PREFIX, sorted.
inline std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n.rfind(prefix, 0) == 0) names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::string> damagedCopies(const std::string& folder) {
    return namesStartingWith(folder, "prefs.store.damaged-");
}

inline size_t warningsAndErrors() {
    return engine::Log::count(engine::LogLevel::Warning) + engine::Log::count(engine::LogLevel::Error);
}

// The warning and error lines of the capture, one per line, for failure messages.
inline std::string problemLines() {
    std::string out;
    for (const auto& l : engine::Log::lines())
        if (l.level != engine::LogLevel::Info) out += l.text + "\n";
    return out;
}

// A warning or error line holding every fragment.
inline bool problemLineWith(const std::vector<std::string>& fragments) {
    for (const auto& l : engine::Log::lines()) {
        if (l.level == engine::LogLevel::Info) continue;
        bool all = true;
        for (const auto& f : fragments) all = all && l.text.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

using permissions::PermissionsBite;

// Whether a new file can be created in FOLDER (to tell whether a read-only folder really is).
inline bool canCreateIn(const std::string& folder) {
    std::string probe = folder + "/.probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// A test with a fresh folder for its store and an empty log.
class StoreFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        engine::Log::clear();
    }
    std::string storePath() const { return dir.file("prefs.store"); }
    TempDir dir;
};

}  // namespace prefs_test
