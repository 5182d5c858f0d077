// The store and the folder it lives in: one game at a time writes it, a file removed or
// replaced under it loses nothing, and the leftovers of interrupted writes are cleared.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/PrefsTestUtil.h"

using engine::Log;
using engine::LogLevel;
using engine::PrefsStore;
using prefs_test::TempDir;

namespace {

class PrefsHeldFile : public prefs_test::StoreFolderTest {};

// Mid-run the file goes, or another takes its place (an older copy, a link to someone
// else's file), with or without a change after: the next commit says so and writes the
// whole store at the path, and what the link points at keeps its bytes.
TEST_F(PrefsHeldFile, AFileRemovedOrReplacedMidRunIsWrittenAnewAndNothingIsLost) {
    struct Case {
        const char* name;
        std::function<void(const std::string& store, const std::string& olderCopy, const std::string& victim)> act;
    };
    const Case cases[] = {
        {"removed", [](const std::string& p, const std::string&, const std::string&) { ASSERT_EQ(::unlink(p.c_str()), 0); }},
        {"replaced by an older copy",
         [](const std::string& p, const std::string& older, const std::string&) {
             ASSERT_EQ(::rename(older.c_str(), p.c_str()), 0);
         }},
        {"replaced by a link",
         [](const std::string& p, const std::string&, const std::string& victim) {
             ASSERT_EQ(::unlink(p.c_str()), 0);
             ASSERT_EQ(::symlink(victim.c_str(), p.c_str()), 0);
         }},
        {"removed with its folder",
         [](const std::string& p, const std::string&, const std::string&) {
             std::filesystem::remove_all(std::filesystem::path(p).parent_path());
         }},
    };
    for (const auto& c : cases)
        for (bool changeAfter : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (changeAfter ? ", a change after" : ", no change after"));
            TempDir top;
            const std::string folder = top.file("data"), store = folder + "/prefs.store";
            const std::string older = top.file("older"), victim = top.write("victim", "someone else's");
            Log::clear();
            {
                PrefsStore s(folder);
                s.setInt("coins", 100);
                s.setString("skin", "gold");
                ASSERT_TRUE(s.commit());
                ASSERT_TRUE(std::filesystem::copy_file(store, older));
                s.setInt("coins", 250);
                s.setInt("level", 7);
                ASSERT_TRUE(s.commit());
                c.act(store, older, victim);
                if (changeAfter) s.setInt("coins", 300);
                EXPECT_TRUE(s.commit()) << prefs_test::problemLines();
                EXPECT_TRUE(prefs_test::problemLineWith({store, "removed or replaced", "anew"}))
                    << prefs_test::problemLines();
                EXPECT_EQ(Log::count(LogLevel::Warning), 1u) << prefs_test::problemLines();
                s.setInt("later", 1);
                EXPECT_TRUE(s.commit());
                EXPECT_EQ(Log::count(LogLevel::Warning), 1u) << "said once:\n" << prefs_test::problemLines();
            }
            struct stat st{};
            ASSERT_EQ(::lstat(store.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(prefs_test::readFile(victim), "someone else's");
            PrefsStore again(folder);
            EXPECT_EQ(again.getInt("coins"), changeAfter ? 300 : 250);
            EXPECT_EQ(again.getString("skin"), "gold");
            EXPECT_EQ(again.getInt("level"), 7);
            EXPECT_EQ(again.getInt("later"), 1);
        }
}

// A second store on the folder (a second game) is told so, reads what is stored and saves
// nothing, in this process or another; once the first is gone the next one saves again.
TEST_F(PrefsHeldFile, ASecondGameOnTheFolderSaysSoReadsTheProgressAndSavesNothing) {
    auto first = std::make_unique<PrefsStore>(dir.path());
    EXPECT_TRUE(first->saving());
    first->setInt("coins", 100);
    ASSERT_TRUE(first->commit());
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
    {
        PrefsStore second(dir.path());
        EXPECT_FALSE(second.saving());
        EXPECT_TRUE(prefs_test::problemLineWith({"another game", dir.path(), "saves nothing"}))
            << prefs_test::problemLines();
        EXPECT_EQ(second.getInt("coins"), 100);
        second.setInt("coins", 5);
        EXPECT_TRUE(second.commit());
        EXPECT_EQ(second.getInt("coins"), 5);
    }
    // Another process, as a second game would be.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefsStore other(dir.path());
        other.setInt("coins", 7);
        other.commit();
        ::_exit(other.saving() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process saved";

    first->setInt("coins", 150);
    ASSERT_TRUE(first->commit());
    first.reset();
    PrefsStore next(dir.path());
    EXPECT_TRUE(next.saving());
    EXPECT_EQ(next.getInt("coins"), 150);
}

// At opening, the leftovers of the game's own interrupted writes go (the store's and the
// photo's temporary files); every other name stays, and so does what a link points at.
// A second game removes nothing: the first may be writing them.
TEST_F(PrefsHeldFile, TheGamesOwnLeftoverTemporaryFilesAreRemovedAtOpeningAndNothingElse) {
    const std::string victim = dir.write("victim", "keep me");
    struct Name {
        const char* name;
        bool removed;
    };
    const Name names[] = {
        {".PelvanoScreenshot_.png.tmp-Ab12Cd34Ef56", true},
        {".shot.png.tmp-zzzzzzzzzzzz", true},
        {"prefs.store.tmp-Xy12Ab34Cd56", true},
        {".PelvanoScreenshot_.png.tmp-Ab12Cd34Ef5", false},     // one letter short
        {".PelvanoScreenshot_.png.tmp-Ab12Cd34Ef5!", false},    // not one of the letters
        {"PelvanoScreenshot_.png.tmp-Ab12Cd34Ef56", false},     // not hidden
        {"notes.txt.tmp-Ab12Cd34Ef56", false},
        {".tmp-Ab12Cd34Ef56", false},
        {"PelvanoScreenshot_.png", false},
        {"prefs.store.damaged-20270101T000000Z", false},
    };
    auto holder = std::make_unique<PrefsStore>(dir.path());
    for (const auto& n : names) dir.write(n.name, "half a file");
    const std::string link = ".link.png.tmp-Ab12Cd34Ef56", folder = ".dir.png.tmp-Ab12Cd34Ef56";
    ASSERT_EQ(::symlink(victim.c_str(), dir.file(link).c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file(folder).c_str(), 0755), 0);
    {
        PrefsStore second(dir.path());
        for (const auto& n : names) EXPECT_TRUE(prefs_test::exists(dir.file(n.name))) << "second game: " << n.name;
        EXPECT_TRUE(prefs_test::exists(dir.file(link)));
    }
    holder.reset();
    Log::clear();
    PrefsStore s(dir.path());
    for (const auto& n : names) {
        EXPECT_EQ(prefs_test::exists(dir.file(n.name)), !n.removed) << n.name;
        if (n.removed) {
            EXPECT_TRUE(prefs_test::problemLineWith({"leftover temporary", dir.file(n.name)})) << n.name;
        }
    }
    EXPECT_FALSE(prefs_test::exists(dir.file(link)));
    EXPECT_EQ(prefs_test::readFile(victim), "keep me");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(folder)));
}

}  // namespace
