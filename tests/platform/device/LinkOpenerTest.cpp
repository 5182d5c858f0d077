// Opening a link starts the opener with the address as its only argument, leaves no zombie
// once it ends, and hands it none of the files the game holds.
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/OggVorbis.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/TestKit.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const char* kOpener = PELVANO_BINARY_DIR "/tests/link_opener";
const std::string kMusic = PELVANO_BINARY_DIR "/assets/sounds/menu_music.ogg";

// Children of this process that have ended but were not reaped.
std::vector<int> zombieChildren() {
    std::vector<int> zombies;
    const std::string me = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        // Entries that are not processes have no such file, and a process may end between the
        // listing and the read; both are passed over.
        if (!std::getline(in, stat)) continue;
        // The line reads "pid (name) state parent ...", and the name may itself hold spaces or
        // brackets. Cutting at the last bracket keeps the fields right: "42 (a) b) Z 7" leaves " Z
        // 7".
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        // The directory name is turned into a number only after the parent matched, so names that
        // are not numbers, such as "self", never reach stoi.
        if (ppid == me && state == "Z") zombies.push_back(std::stoi(entry.path().filename().string()));
    }
    return zombies;
}

// Polls every 10 ms on a clock that time changes do not move. The condition is tried before the
// limit, so one that already holds succeeds even with a limit of zero.
template <typename F>
bool within(std::chrono::seconds limit, F done) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
        report = dir + "/report";
        ::setenv("PELVANO_LINK_REPORT", report.c_str(), 1);
        Log::clear();
        device.setOpensLinks(true);
        device.setLinkOpener(kOpener);
    }
    // Moves the log off the file in the test's folder while that folder still exists; members are
    // destroyed after TearDown.
    void TearDown() override {
        Log::toStderr();
        ::unsetenv("PELVANO_LINK_REPORT");
    }
    std::vector<std::string> reportLines() {
        std::ifstream in(report);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    testkit::TempDir folder;
    std::string dir, report;
    Device device;
};

TEST_F(LinkOpenerTest, TheOpenerGetsTheAddressAloneNoneOfOurFilesAndIsReaped) {
    const std::string logFile = dir + "/game.log";
    std::string reason;
    ASSERT_TRUE(Log::toFile(logFile, reason)) << reason;
    PrefsStore store(dir + "/data");
    store.setInt("coins", 3);
    ASSERT_TRUE(store.commit());
    std::string why;
    auto music = openVorbis(kMusic, why);  // streamed while it plays: held open
    ASSERT_TRUE(music) << why;

    const std::string url = "https://example.com/privacy?a=1&b=$(reboot);x";
    ASSERT_TRUE(device.openURL(url));
    ASSERT_TRUE(within(std::chrono::seconds(20), [&] { return fs::exists(report); })) << "the opener never ran";
    const auto lines = reportLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], url);
    EXPECT_EQ(lines[1], "fds") << "one argument only";
    for (size_t i = 2; i < lines.size(); ++i) {
        EXPECT_NE(lines[i], logFile) << "the log file reached the opener";
        EXPECT_NE(lines[i], store.filePath()) << "the store file reached the opener";
        EXPECT_NE(lines[i], fs::canonical(kMusic).string()) << "the streamed music reached the opener";
    }
    EXPECT_TRUE(within(std::chrono::seconds(10), [] { return zombieChildren().empty(); }))
        << "the ended opener is left a zombie";
}

// A failed start must show at once in the return value and leave a warning that names the path.
// SetUp emptied the log, so a match comes from this call.
TEST_F(LinkOpenerTest, AnOpenerThatCannotStartIsReported) {
    device.setLinkOpener(dir + "/no-such-opener");
    EXPECT_FALSE(device.openURL("https://example.com/"));
    bool reported = false;
    for (const auto& l : Log::lines())
        reported = reported || (l.level == LogLevel::Warning && l.text.find("no-such-opener") != std::string::npos);
    EXPECT_TRUE(reported);
}

}  // namespace
