// The preferences store's contract: defaults, kinds, overwrite, persistence, any bytes.
#include <gtest/gtest.h>

#include <climits>

#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/PrefsTestUtil.h"

using engine::Log;
using engine::LogLevel;
using engine::PrefsStore;
using prefs_test::TempDir;

namespace {

// Runs the store against real files in a temporary folder and checks what its callers can see:
// reads, writes, deletes and commits. The fixture gives each test a fresh folder and an empty log.
// Where durability matters, a test writes and commits in an inner block, lets that store go out of
// scope, then opens a second store on the same folder, so the values it reads must come from the
// file. Several tests end by requiring a log free of warnings and errors, which shows that normal
// use is also quiet.
class PrefsBasic : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no store is opened on an
        // empty path.
        ASSERT_FALSE(dir.path().empty());
        // The log is shared by the whole process; messages left by an earlier test would otherwise
        // be counted here.
        Log::clear();
    }
    TempDir dir;
};

TEST_F(PrefsBasic, AbsentKeysReadTheDefaults) {
    PrefsStore s(dir.path());
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getInt("missing", 42), 42);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_EQ(s.getString("missing", "fallback"), "fallback");
    // Asked after four reads of the key, so this also shows that reading with a default does not
    // create the key.
    EXPECT_FALSE(s.hasKey("missing"));
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
}

// Nothing is committed here, so the reads can only be answered from memory.
TEST_F(PrefsBasic, WritesAreVisibleAtOnce) {
    PrefsStore s(dir.path());
    s.setInt("coins", 7);
    EXPECT_EQ(s.getInt("coins"), 7);
    EXPECT_TRUE(s.hasKey("coins"));
    s.setString("name", "Pel");
    EXPECT_EQ(s.getString("name"), "Pel");
    s.setInt("coins", 8);
    EXPECT_EQ(s.getInt("coins"), 8);
    s.setString("name", "Vano");
    EXPECT_EQ(s.getString("name"), "Vano");
    s.deleteKey("coins");
    EXPECT_FALSE(s.hasKey("coins"));
    // The default of -1 tells a deleted key from one that still holds 8 or was reset to 0.
    EXPECT_EQ(s.getInt("coins", -1), -1);
}

TEST_F(PrefsBasic, AKeyHoldsOneKind) {
    PrefsStore s(dir.path());
    s.setInt("k", 5);
    // A value of the other kind is not converted: 5 does not read as "5", the caller's default
    // comes back as if the key were absent.
    EXPECT_EQ(s.getString("k", "def"), "def");
    EXPECT_EQ(s.getString("k"), "");
    s.setString("k", "text");
    EXPECT_EQ(s.getInt("k", 99), 99);
    EXPECT_EQ(s.getInt("k"), 0);
    EXPECT_EQ(s.getString("k"), "text");
    s.setInt("k", 6);
    EXPECT_EQ(s.getInt("k"), 6);
    EXPECT_EQ(s.getString("k", "def"), "def");
    ASSERT_TRUE(s.commit());

    // The kind went from int to string and back before the single commit, so the file must carry
    // the last kind.
    PrefsStore again(dir.path());
    EXPECT_EQ(again.getInt("k"), 6);
    EXPECT_EQ(again.getString("k", "def"), "def");
}

TEST_F(PrefsBasic, ValuesPersistAcrossReopen) {
    {
        PrefsStore s(dir.path());
        s.setInt("level", 12);
        // The negative number and the two limits would expose an encoding that loses the sign or
        // the top bits.
        s.setInt("negative", -5);
        s.setInt("max", INT_MAX);
        s.setInt("min", INT_MIN);
        s.setString("player", "Ada");
        s.setString("empty", "");
        s.setInt("gone", 1);
        ASSERT_TRUE(s.commit());
        // "gone" is already in the file as 1, so the deletion itself has to be recorded; dropping
        // the key from memory alone would let it return on reopening.
        s.deleteKey("gone");
        s.setInt("level", 13);
        s.setString("player", "Grace");
        ASSERT_TRUE(s.commit());
    }
    PrefsStore s(dir.path());
    EXPECT_EQ(s.getInt("level"), 13);
    EXPECT_EQ(s.getInt("negative"), -5);
    EXPECT_EQ(s.getInt("max"), INT_MAX);
    EXPECT_EQ(s.getInt("min"), INT_MIN);
    EXPECT_EQ(s.getString("player"), "Grace");
    EXPECT_TRUE(s.hasKey("empty"));
    // An empty string that was stored is a value, so the default "x" must not replace it.
    EXPECT_EQ(s.getString("empty", "x"), "");
    EXPECT_FALSE(s.hasKey("gone"));
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
}

TEST_F(PrefsBasic, ChangesWithoutACommitAreNotDurable) {
    {
        PrefsStore s(dir.path());
        s.setInt("a", 1);
        ASSERT_TRUE(s.commit());
        // Left pending when the store is destroyed: going out of scope does not commit, so the
        // reopened store reads 1.
        s.setInt("a", 2);
    }
    PrefsStore s(dir.path());
    EXPECT_EQ(s.getInt("a"), 1);
}

TEST_F(PrefsBasic, KeysAndValuesHoldAnyBytes) {
    // The length is passed because a string built from the pointer alone would stop at the NUL and
    // hold just "a".
    const std::string nul("a\0b", 3);
    // Holds the byte values 0 to 255 in order, used below as both a key and its value.
    const std::string bytes = [] {
        std::string b;
        for (int i = 0; i < 256; ++i) b.push_back(static_cast<char>(i));
        return b;
    }();
    // 1024 key bytes and 1,048,576 value bytes are still accepted; the oversize test goes one byte
    // past each.
    const std::string longKey(1024, 'k');
    const std::string bigText(1 << 20, 'x');
    {
        PrefsStore s(dir.path());
        s.setString("with spaces and\nnewlines\r\n", "value with\nnewline\tand tab");
        s.setString("unicode \xf0\x9f\x8d\xb3 cl\xc3\xa9", "\xe6\x96\x99\xe7\x90\x86 \xf0\x9f\x8d\xb3");
        s.setInt(nul, 3);
        s.setString(bytes, bytes);
        s.setString("", "empty key");
        s.setString("=;:#[]{}\"'", "= # ; \"\\");
        s.setInt(longKey, 1024);
        s.setString("big", bigText);
        ASSERT_TRUE(s.commit());
    }
    PrefsStore s(dir.path());
    EXPECT_EQ(s.getString("with spaces and\nnewlines\r\n"), "value with\nnewline\tand tab");
    EXPECT_EQ(s.getString("unicode \xf0\x9f\x8d\xb3 cl\xc3\xa9"), "\xe6\x96\x99\xe7\x90\x86 \xf0\x9f\x8d\xb3");
    EXPECT_EQ(s.getInt(nul), 3);
    EXPECT_FALSE(s.hasKey("a"));  // the NUL is part of the key
    EXPECT_EQ(s.getString(bytes), bytes);
    EXPECT_EQ(s.getString(""), "empty key");
    EXPECT_EQ(s.getString("=;:#[]{}\"'"), "= # ; \"\\");
    EXPECT_EQ(s.getInt(longKey), 1024);
    EXPECT_EQ(s.getString("big"), bigText);
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
}

// One byte over each limit (1025 and 1,048,577) drops the write and logs one error per call.
TEST_F(PrefsBasic, OversizedKeysAndValuesAreRefusedWithAnError) {
    PrefsStore s(dir.path());
    const std::string tooLong(1025, 'k');
    s.setInt(tooLong, 1);
    EXPECT_FALSE(s.hasKey(tooLong));
    EXPECT_EQ(Log::count(LogLevel::Error), 1u);
    s.setString("huge", std::string((1 << 20) + 1, 'x'));
    EXPECT_FALSE(s.hasKey("huge"));
    EXPECT_EQ(Log::count(LogLevel::Error), 2u);
    // The refused writes leave nothing behind that could make a later commit fail.
    EXPECT_TRUE(s.commit());
}

TEST_F(PrefsBasic, TheFolderIsCreatedAndHoldsTheFile) {
    // Two levels of folder are missing here, and both have to be created.
    const std::string folder = dir.file("nested/deeper");
    {
        PrefsStore s(folder);
        EXPECT_EQ(s.filePath(), folder + "/prefs.store");
        s.setInt("a", 1);
        ASSERT_TRUE(s.commit());
    }
    EXPECT_TRUE(prefs_test::exists(folder + "/prefs.store"));
    EXPECT_FALSE(prefs_test::exists(folder + "/prefs.store.tmp"));
    // A trailing slash must lead to the same file as the path without it.
    PrefsStore s(folder + "/");
    EXPECT_EQ(s.getInt("a"), 1);
}

// A link planted under the temporary name of earlier builds, once the store is open, is
// neither followed nor written through: what it points at keeps its bytes, the link stays.
TEST_F(PrefsBasic, ALinkPlantedUnderTheTemporaryNameIsNeverWrittenThrough) {
    // A hard link shares its data with the victim, so a write into it changes the victim without
    // any link being followed; both kinds need checking.
    for (bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        TempDir folder;
        const std::string victim = folder.file("victim"), planted = folder.file("prefs.store.tmp");
        prefs_test::writeFile(victim, "not the store's");
        PrefsStore s(folder.path());
        // The link is made after the store has opened, because opening removes a leftover under
        // this name.
        ASSERT_EQ(symbolic ? ::symlink(victim.c_str(), planted.c_str()) : ::link(victim.c_str(), planted.c_str()), 0);
        s.setInt("a", 1);
        EXPECT_TRUE(s.commit()) << prefs_test::problemLines();
        EXPECT_EQ(prefs_test::readFile(victim), "not the store's");
        EXPECT_EQ(prefs_test::readFile(planted), "not the store's");
        struct stat st{};
        ASSERT_EQ(::lstat(planted.c_str(), &st), 0);
        // lstat looks at the link itself, so this fails if the symbolic link was replaced by a
        // regular file.
        EXPECT_EQ(S_ISLNK(st.st_mode), symbolic);
        EXPECT_TRUE(prefs_test::namesStartingWith(folder.path(), "prefs.store.tmp-").empty());
        PrefsStore again(folder.path());
        EXPECT_EQ(again.getInt("a"), 1);
    }
}

TEST_F(PrefsBasic, ALeftoverOfAnInterruptedCompactionIsRemoved) {
    // The suffixed form of the temporary name, with no store file beside it, must be cleaned up on
    // opening too.
    prefs_test::writeFile(dir.file("prefs.store.tmp-Xy12Ab34Cd56"), "half a file");
    PrefsStore s(dir.path());
    EXPECT_TRUE(prefs_test::problemLineWith({"leftover temporary", "prefs.store.tmp-Xy12Ab34Cd56"}));
    EXPECT_TRUE(prefs_test::namesStartingWith(dir.path(), "prefs.store.tmp").empty());
}

TEST_F(PrefsBasic, AMemoryStoreWorksWithoutADisk) {
    PrefsStore s;
    EXPECT_EQ(s.filePath(), "");
    s.setInt("a", 1);
    s.setString("b", "two");
    // Succeeds although there is no file to write to, so callers need no special case for a memory
    // store.
    EXPECT_TRUE(s.commit());
    s.deleteKey("a");
    EXPECT_TRUE(s.commit());
    EXPECT_FALSE(s.hasKey("a"));
    EXPECT_EQ(s.getString("b"), "two");
}

TEST_F(PrefsBasic, ManyKeysSurviveManyFrames) {
    {
        PrefsStore s(dir.path());
        for (int frame = 0; frame < 300; ++frame) {
            for (int k = 0; k < 50; ++k) s.setInt("key" + std::to_string(k), frame * 100 + k);
            // The length runs from 0 (frames 0, 97, 194, 291) to 3840 bytes, so records of very
            // different sizes follow each other.
            s.setString("note", std::string(static_cast<size_t>(frame % 97) * 40, static_cast<char>('a' + frame % 26)));
            // The next frame sets the deleted key again. The last deletion is in frame 290, so by
            // frame 299 the 50 keys are all back.
            if (frame % 10 == 0) s.deleteKey("key" + std::to_string(frame % 50));
            ASSERT_TRUE(s.commit());
        }
    }
    PrefsStore s(dir.path());
    for (int k = 0; k < 50; ++k) EXPECT_EQ(s.getInt("key" + std::to_string(k)), 299 * 100 + k);
    // For frame 299 this is 8 * 40 = 320 times the letter 'n', since 299 % 97 is 8 and 299 % 26 is
    // 13.
    EXPECT_EQ(s.getString("note"), std::string(299 % 97 * 40, static_cast<char>('a' + 299 % 26)));
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
}

}  // namespace
