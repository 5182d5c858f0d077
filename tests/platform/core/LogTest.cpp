// The debug log's memory stays flat however many lines are written, while counts and
// watched fragments stay exact; its file is written only as a file of its own, and stays
// bounded on the disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/core/Log.h"
#include "tests/support/TestKit.h"

using engine::Log;
using engine::LogLevel;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::silence();
        Log::clear();
    }
    void TearDown() override {
        Log::clear();
        Log::toStderr();
        Log::setFileBounds(Log::kFileBytes, Log::kFileKeepFree);
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static size_t heldBytes() {
        size_t n = 0;
        for (const auto& l : Log::lines()) n += l.text.size();
        return n;
    }
};

TEST_F(LogTest, KeepsARingOfRecentLinesAndExactCounts) {
    Log::watch("needle");
    Log::info("the needle, early");
    const std::string filler(100, 'x');
    const int total = 50000;
    for (int i = 0; i < total; ++i) {
        if (i % 10 == 0) Log::warning("warning " + std::to_string(i));
        else Log::info(filler + std::to_string(i));
    }
    EXPECT_LE(Log::lines().size(), Log::kRecentLines);
    EXPECT_LE(heldBytes(), Log::kRecentBytes);
    EXPECT_EQ(Log::lines().back().text, filler + std::to_string(total - 1));
    EXPECT_EQ(Log::count(LogLevel::Warning), size_t(total / 10));
    // Of 50000 loop lines every tenth is a warning, which gives 5000 warnings and 45000 infos; the
    // needle line makes it 45001, and 50001 written in all.
    EXPECT_EQ(Log::count(LogLevel::Info), size_t(total - total / 10 + 1));
    EXPECT_EQ(Log::written(), uint64_t(total + 1));

    EXPECT_TRUE(Log::contains("needle")) << "watched: found long after it left the ring";
    EXPECT_FALSE(Log::contains("warning 0")) << "not watched, and gone from the ring";
    // The last warning is number 49990, ten lines from the end, so it is still held.
    EXPECT_TRUE(Log::contains("warning " + std::to_string(total - 10)));
    Log::unwatch("needle");
    EXPECT_FALSE(Log::contains("needle"));
}

TEST_F(LogTest, ByteLimitBoundsLongLinesButTheNewestIsAlwaysKept) {
    const std::string big(Log::kRecentBytes / 3, 'b');
    for (int i = 0; i < 10; ++i) Log::info(big);
    EXPECT_LE(heldBytes(), Log::kRecentBytes);
    // Three texts of a third of the limit fit and a fourth would pass it, so ten writes leave
    // three.
    EXPECT_EQ(Log::lines().size(), 3u);
    Log::info(std::string(Log::kRecentBytes * 2, 'h'));
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines().back().text.size(), Log::kRecentBytes * 2);
}

TEST_F(LogTest, WatchesSeeRecentLinesNestAndForgetOnClear) {
    Log::info("already there");
    Log::watch("already");
    Log::watch("later");
    Log::watch("later");
    // One line more than the ring can hold, which is enough to push out whatever came before.
    for (size_t i = 0; i <= Log::kRecentLines; ++i) Log::info("noise");
    EXPECT_TRUE(Log::contains("already")) << "a recent line counts when the watch begins";
    EXPECT_FALSE(Log::contains("later"));
    Log::info("later on");
    // The fragment was watched twice, so one unwatch leaves it watched.
    Log::unwatch("later");
    for (size_t i = 0; i <= Log::kRecentLines; ++i) Log::info("noise");
    EXPECT_TRUE(Log::contains("later")) << "one watcher is left";
    Log::clear();
    EXPECT_FALSE(Log::contains("already"));
    EXPECT_FALSE(Log::contains("later"));
    EXPECT_EQ(Log::written(), 0u);
    // clear() forgot the sightings but not the watches: this line is still found after the noise
    // has pushed it out.
    Log::info("later again");
    for (size_t i = 0; i <= Log::kRecentLines; ++i) Log::info("noise");
    EXPECT_TRUE(Log::contains("later"));
    Log::unwatch("later");
    Log::unwatch("already");
}

// A link planted under the log's name, a FIFO or a folder there, or the log of another game
// still running: refused with the reason, what the name points at untouched, the lines
// still going where they went; a regular file left from before is emptied and takes the
// lines.
TEST_F(LogTest, AFileIsWrittenOnlyWhenItIsARegularFileOfItsOwn) {
    testkit::TempDir dir;
    const std::string victim = dir.write("victim", "the user's own file\n");
    int heldByOther = -1;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"symbolic link", [&](const std::string& p) { ASSERT_EQ(::symlink(victim.c_str(), p.c_str()), 0); }, "it is a link"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file"},
        {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }, "it is a folder"},
        {"file another game writes",
         [&](const std::string& p) {
             heldByOther = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
             ASSERT_EQ(::write(heldByOther, "the other game's lines\n", 23), 23);
             ASSERT_EQ(::flock(heldByOther, LOCK_EX), 0);
         },
         "another game is writing it"},
    };
    const std::string earlier = dir.file("earlier.log");
    std::string reason;
    ASSERT_TRUE(Log::toFile(earlier, reason)) << reason;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".log");
        c.make(path);
        reason.clear();
        EXPECT_FALSE(Log::toFile(path, reason));
        EXPECT_EQ(reason, c.reason);
        Log::info(std::string("after the ") + c.name);
        EXPECT_EQ(read(victim), "the user's own file\n");
        EXPECT_NE(read(earlier).find(std::string("after the ") + c.name), std::string::npos) << "the sink changed";
    }
    EXPECT_EQ(read(dir.file("file another game writes.log")), "the other game's lines\n");
    ::close(heldByOther);
    const std::string old = dir.write("old.log", "left from before\n");
    ASSERT_TRUE(Log::toFile(old, reason)) << reason;
    Log::warning("fresh");
    EXPECT_EQ(read(old), "warning: fresh\n");
}

// Past its bound the file is rolled once to PATH.1 (the one before is replaced): the two
// hold the newest lines in order and neither passes the bound.
TEST_F(LogTest, TheFileIsBoundedAndRolledOnceKeepingTheNewestLines) {
    testkit::TempDir dir;
    const std::string path = dir.file("pelvano.log");
    constexpr size_t kBound = 4096;
    Log::setFileBounds(kBound, 0);
    std::string reason;
    ASSERT_TRUE(Log::toFile(path, reason)) << reason;
    const int total = 1000;
    for (int i = 0; i < total; ++i) Log::info("line " + std::to_string(i) + " " + std::string(30, '.'));
    const std::string newer = read(path), older = read(path + ".1");
    EXPECT_LE(newer.size(), kBound);
    EXPECT_LE(older.size(), kBound);
    EXPECT_GT(older.size(), kBound - 100) << "rolled before it was full";
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    EXPECT_NE(newer.find("line " + std::to_string(total - 1) + " "), std::string::npos);
    // The older part ends just before the newer one begins.
    const auto firstNumber = [](const std::string& text) { return std::stoi(text.substr(5)); };
    const size_t lastStart = older.rfind("line ", older.size() - 2);
    EXPECT_EQ(firstNumber(older.substr(lastStart)) + 1, firstNumber(newer));
}

// A folder short of room: one warning says so (in the file as its last line, and in the
// log), and the file takes nothing more.
TEST_F(LogTest, AFolderShortOfRoomStopsTheFileWithOneLineSayingSo) {
    testkit::TempDir dir;
    const std::string path = dir.file("pelvano.log");
    Log::setFileBounds(Log::kFileBytes, UINT64_MAX);  // more room than any disk has
    std::string reason;
    ASSERT_TRUE(Log::toFile(path, reason)) << reason;
    for (int i = 0; i < 100; ++i) Log::info("line " + std::to_string(i));
    const std::string text = read(path);
    EXPECT_EQ(text.rfind("warning: the folder of " + path + " has only ", 0), 0u) << text;
    EXPECT_NE(text.find("stops writing to the file"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(Log::count(LogLevel::Warning), 1u);
    EXPECT_TRUE(Log::contains("the debug log stops writing to the file"));
}

}  // namespace
