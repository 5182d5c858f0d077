// The debug log's memory stays flat however many lines are written, while counts and
// watched fragments stay exact.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

using engine::Log;
using engine::LogLevel;

namespace {

// Floods the log and checks that the lines it holds stay within a line limit and a byte limit,
// while counts and watched fragments outlast the lines themselves. The log is static state shared
// by the tests, so the fixture clears it before and after each one. Watches survive a clear, so a
// test has to end those it began.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::silence();
        Log::clear();
    }
    void TearDown() override {
        Log::clear();
        Log::toStderr();
    }
    // Adds up the text of the held lines only, the measure that is compared with kRecentBytes.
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

}  // namespace
