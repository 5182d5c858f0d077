#pragma once
// The tests' one kit: frames advanced at the fixed 60 Hz step, a temporary folder of the
// test's own, and process-wide state reset before and after every test (TestMain.cpp calls
// resetProcessStatics() from app/GameTypes.h around each one, so no fixture has to).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace testkit {

constexpr float kStep = 1.f / 60;

// N frames of DT each; in fixed-step mode (setFixedStep) every frame is that step instead.
inline void frames(engine::Engine& e, int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) e.step(dt);
}

// As many fixed-step frames as SECONDS last, rounded to the nearest frame.
inline void advance(engine::Engine& e, float seconds) { frames(e, static_cast<int>(std::lround(seconds / kStep))); }

// Lines of the debug log, among the recent ones, that read exactly TEXT.
inline size_t countLines(std::string_view text) {
    size_t n = 0;
    for (const auto& l : engine::Log::lines()) n += l.text == text;
    return n;
}

// A fresh folder under the system's temporary folder, unique across parallel test
// processes, removed with everything in it (read-only parts included) when it goes.
class TempDir {
public:
    // Named after the running test, so a folder left by a crash tells whose it was.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
        for (char& c : name)
            if (c == '/') c = '_';
        std::string pattern = (std::filesystem::temp_directory_path() / ("pelvano-" + name + "-XXXXXX")).string();
        if (char* p = ::mkdtemp(pattern.data())) path_ = p;
    }
    ~TempDir() {
        if (path_.empty()) return;
        std::error_code ec;
        // Tests make folders read-only; make everything removable again.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path_, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            ::chmod(it->path().c_str(), it->is_directory(ec) ? 0755 : 0644);
        }
        ::chmod(path_.c_str(), 0755);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Writes TEXT to the file REL (folders made as needed); returns its path.
    std::string write(std::string_view rel, std::string_view text) const {
        std::filesystem::path p = std::filesystem::path(path_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        return p.string();
    }

private:
    std::string path_;
};

}  // namespace testkit
