// Commit semantics: one write per commit however many keys changed, nothing written when
// nothing changed, and a log that stays small.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/prefs/PrefsFormat.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/PrefsTestUtil.h"

using engine::Log;
using engine::PrefsStore;
namespace pd = engine::prefs_detail;
using prefs_test::TempDir;

namespace {

// Checks how much a commit costs on disk, not just whether the values survive. The helpers look at
// the file from outside through stat, its raw bytes and a scan of its records, while the store's
// disk counters tell how often it appended, rewrote or synced. Those counters run on across tests,
// so a test notes them first and compares differences. The file closes with a check of the
// format's checksum against a slow bit-by-bit version.
struct FileState {
    std::string bytes;
    timespec mtime{};
    off_t size = 0;
};

// When stat fails, size and time stay zero, so the state of a missing file differs from that of a
// written one.
FileState stateOf(const std::string& path) {
    FileState f;
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) {
        // Keeps the nanoseconds; whole seconds would miss a write made within the same second.
        f.mtime = st.st_mtim;
        f.size = st.st_size;
    }
    f.bytes = prefs_test::readFile(path);
    return f;
}

// Gives 0 when stat fails.
size_t sizeOf(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

bool sameState(const FileState& a, const FileState& b) {
    return a.bytes == b.bytes && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

// How many committed records the file holds.
size_t committedRecords(const std::string& path) {
    // The entries themselves are ignored; just the scan's totals are used.
    pd::ScanResult r = pd::scan(prefs_test::readFile(path), [](auto, auto, auto, auto) {});
    // Makes each count double as a check that the file is sound at that moment. Being non-fatal,
    // it still lets the count be returned.
    EXPECT_TRUE(r.problems.empty());
    return r.committed;
}

// An append adds a record to the existing file and a rewrite replaces the file; either counts as
// one write.
uint64_t writes() { return pd::diskCounters().appends + pd::diskCounters().rewrites; }

class PrefsCommit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        Log::clear();
    }
    TempDir dir;
};

TEST_F(PrefsCommit, NothingChangedWritesNothing) {
    PrefsStore s(dir.path());
    // Taken after the store has opened, so that work done on opening is not charged to the commit.
    uint64_t before = writes();
    EXPECT_TRUE(s.commit());
    EXPECT_FALSE(prefs_test::exists(s.filePath())) << "a store with nothing in it needs no file";
    EXPECT_EQ(writes(), before);

    s.setInt("a", 1);
    s.setString("b", "two");
    ASSERT_TRUE(s.commit());
    FileState after = stateOf(s.filePath());
    uint64_t syncs = pd::diskCounters().syncs;
    before = writes();
    for (int frame = 0; frame < 100; ++frame) EXPECT_TRUE(s.commit());
    // Setting a key to the value it holds, or deleting an absent key, is no change.
    s.setInt("a", 1);
    s.setString("b", "two");
    s.deleteKey("never there");
    EXPECT_TRUE(s.commit());
    EXPECT_EQ(writes(), before);
    // Idle commits must not sync either, as a sync costs time even when no bytes changed.
    EXPECT_EQ(pd::diskCounters().syncs, syncs);
    // Comparing the modification time as well catches a rewrite with identical bytes.
    EXPECT_TRUE(sameState(after, stateOf(s.filePath())));
}

TEST_F(PrefsCommit, OneWritePerCommitHoweverManyKeysChanged) {
    PrefsStore s(dir.path());
    s.setInt("first", 1);
    // Done before the loop so that the commits measured there find a file to append to.
    ASSERT_TRUE(s.commit());  // creates the file: one rewrite
    ASSERT_EQ(committedRecords(s.filePath()), 1u);

    for (int keys : {1, 2, 10, 100, 1000}) {
        uint64_t before = writes();
        uint64_t syncsBefore = pd::diskCounters().syncs;
        uint64_t appendsBefore = pd::diskCounters().appends;
        size_t recordsBefore = committedRecords(s.filePath());
        // The value is the round's key count, which differs from round to round, so each set is a
        // real change: key0 goes through 1, 2, 10, 100 and 1000.
        for (int k = 0; k < keys; ++k) s.setInt("key" + std::to_string(k), keys);
        ASSERT_TRUE(s.commit());
        EXPECT_EQ(writes() - before, 1u) << keys << " keys";
        // Together with the total of one write, this shows that the write was an append and that
        // no rewrite took place.
        EXPECT_EQ(pd::diskCounters().appends - appendsBefore, 1u) << keys << " keys";
        EXPECT_EQ(pd::diskCounters().syncs - syncsBefore, 1u) << keys << " keys: one fdatasync";
        EXPECT_EQ(committedRecords(s.filePath()), recordsBefore + 1) << keys << " keys";
    }
}

TEST_F(PrefsCommit, ACommitDoesNotChangeTheFileSize) {
    PrefsStore s(dir.path());
    s.setInt("a", 0);
    ASSERT_TRUE(s.commit());
    // The first commit fixes the size. The 50 commits that follow, the first of which adds the key
    // "b", must fit into space the file already has.
    off_t size = stateOf(s.filePath()).size;
    EXPECT_GT(size, 0);
    for (int frame = 1; frame <= 50; ++frame) {
        s.setInt("a", frame);
        s.setString("b", std::to_string(frame));
        ASSERT_TRUE(s.commit());
        EXPECT_EQ(stateOf(s.filePath()).size, size) << "frame " << frame << ": commits write into space written ahead";
    }
}

// 2000 frames of a little over 3000 bytes log more than 6,000,000 bytes, while the file may never
// exceed 2 MiB (2,097,152). That can only hold if old records are dropped along the way.
TEST_F(PrefsCommit, TheLogIsCompactedAndStaysSmall) {
    const std::string text(3000, 't');
    {
        PrefsStore s(dir.path());
        uint64_t rewrites = pd::diskCounters().rewrites;
        for (int frame = 0; frame < 2000; ++frame) {
            s.setInt("frame", frame);
            s.setString("text", text + std::to_string(frame));
            ASSERT_TRUE(s.commit());
            // Checked in each frame, because a peak between two compactions would not show at the
            // end.
            ASSERT_LE(stateOf(s.filePath()).size, 2 << 20) << "frame " << frame;
        }
        // The rewrite that creates the file is included in this difference.
        EXPECT_GT(pd::diskCounters().rewrites - rewrites, 2u) << "compacted now and then";
        EXPECT_LT(pd::diskCounters().rewrites - rewrites, 100u) << "but not every frame";
        EXPECT_FALSE(prefs_test::exists(s.filePath() + ".tmp"));
    }
    PrefsStore s(dir.path());
    EXPECT_EQ(s.getInt("frame"), 1999);
    EXPECT_EQ(s.getString("text"), text + "1999");
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
}

TEST_F(PrefsCommit, DeletionsAndKindChangesAreCommitted) {
    {
        PrefsStore s(dir.path());
        s.setInt("a", 1);
        s.setString("b", "b");
        s.setInt("c", 3);
        ASSERT_TRUE(s.commit());
        s.deleteKey("a");
        // "b" and "c" are already in the file with the other kind, so this record has to replace
        // kind and value together.
        s.setInt("b", 2);
        s.setString("c", "three");
        s.setInt("d", 4);
        s.deleteKey("d");  // set and deleted in one frame
        ASSERT_TRUE(s.commit());
        EXPECT_FALSE(s.hasKey("d"));
        s.setInt("a", 10);  // back after a deletion
        ASSERT_TRUE(s.commit());
    }
    // Reading back applies three records in order; "a" is set, deleted and set again across them.
    PrefsStore s(dir.path());
    EXPECT_EQ(s.getInt("a"), 10);
    EXPECT_EQ(s.getInt("b"), 2);
    EXPECT_EQ(s.getString("c"), "three");
    EXPECT_FALSE(s.hasKey("d"));
}

// The file is written ahead only a few times what it holds: a handful of keys make a file of
// a few pages; a big store's file grows with it, stays within a few times its data through a
// long run of commits, and reads back whole. One left far bigger by an earlier build is made
// small again at the first commit.
TEST_F(PrefsCommit, TheFileIsSizedForWhatItHolds) {
    {
        PrefsStore s(dir.path());
        for (const char* key : {"GDPR", "coins", "levelUnlockedIndex", "switchAd", "FirstPlay"}) s.setInt(key, 7);
        s.setString("last.dish", "chocolate cake");
        ASSERT_TRUE(s.commit());
        EXPECT_LE(sizeOf(s.filePath()), size_t(32) << 10);
    }
    // With texts of 4096 bytes this makes 16 keys for 64 KiB and 256 keys for 1 MiB.
    for (size_t data : {size_t(64) << 10, size_t(1) << 20}) {
        SCOPED_TRACE(data);
        const std::string text(4096, 'd');
        const size_t keys = data / text.size();
        {
            PrefsStore s(dir.path());
            for (size_t k = 0; k < keys; ++k) s.setString("text" + std::to_string(k), text);
            ASSERT_TRUE(s.commit());
            EXPECT_GE(sizeOf(s.filePath()), data);
            // For 64 KiB of data the bound is 3 * 65,536 + 32,768 = 229,376 bytes. The fixed part
            // leaves room for overhead that does not grow with the data.
            EXPECT_LE(sizeOf(s.filePath()), 3 * data + (32 << 10));
            for (int frame = 0; frame < 1200; ++frame) {
                s.setInt("coins", frame);
                // 1200 frames log over 4.9 million bytes of this text, more than the bound below
                // allows in either round, so compaction must happen.
                s.setString("text0", text + std::to_string(frame));
                ASSERT_TRUE(s.commit());
                ASSERT_LE(sizeOf(s.filePath()), 4 * data + (160 << 10)) << "frame " << frame;
            }
        }
        PrefsStore s(dir.path());
        EXPECT_EQ(s.getInt("coins"), 1199);
        EXPECT_EQ(s.getString("text0"), text + "1199");
        for (size_t k = 1; k < keys; ++k) ASSERT_EQ(s.getString("text" + std::to_string(k)), text) << k;
        // Clears this round's texts so that the next round's bounds concern its own data.
        for (size_t k = 0; k < keys; ++k) s.deleteKey("text" + std::to_string(k));
        ASSERT_TRUE(s.commit());
    }
    // A small store in a file padded to 1 MiB, as earlier builds wrote it.
    TempDir old;
    {
        PrefsStore s(old.path());
        s.setInt("coins", 12);
        s.setString("last.dish", "chocolate cake");
        ASSERT_TRUE(s.commit());
    }
    const std::string path = old.path() + "/prefs.store";
    std::string bytes = prefs_test::readFile(path);
    // Makes sure that the resize below adds padding and does not cut the records.
    ASSERT_LT(bytes.size(), size_t(1) << 20);
    bytes.resize(1 << 20, '\0');
    prefs_test::writeFile(path, bytes);
    {
        PrefsStore s(old.path());
        EXPECT_EQ(s.getInt("coins"), 12);
        // Has to be a real change, since a commit with nothing changed writes nothing.
        s.setInt("coins", 1);
        ASSERT_TRUE(s.commit());
        EXPECT_LE(sizeOf(path), size_t(32) << 10);
    }
    PrefsStore s(old.path());
    EXPECT_EQ(s.getInt("coins"), 1);
    EXPECT_EQ(s.getString("last.dish"), "chocolate cake");
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
}

}  // namespace

namespace {

// The plain definition of CRC-32C: start from all ones, feed the bits lowest first, complement at
// the end. It is slow but simple enough to serve as the reference.
uint32_t bitwiseCrc32c(const std::string& bytes) {
    uint32_t crc = ~0u;
    for (unsigned char c : bytes) {
        crc ^= c;
        // When the bit shifted out is 1, the reflected polynomial is mixed in; otherwise the value
        // is just shifted.
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0x82F63B78u : crc >> 1;
    }
    return ~crc;
}

TEST(PrefsFormat, TheChecksumIsCrc32c) {
    EXPECT_EQ(pd::crc32c("123456789", 9), 0xE3069283u);  // the standard check value
    std::string bytes;
    // Compares before adding a byte, so the lengths run from 0 to 299 and cover the empty input
    // and the odd tails left by any block-wise reading.
    for (int n = 0; n < 300; ++n) {
        EXPECT_EQ(pd::crc32c(bytes.data(), bytes.size()), bitwiseCrc32c(bytes)) << n << " bytes";
        bytes.push_back(static_cast<char>(n * 37 + 11));
    }
    // Unaligned starts, and a running CRC over pieces.
    EXPECT_EQ(pd::crc32c(bytes.data() + 3, 100), bitwiseCrc32c(bytes.substr(3, 100)));
    // The third argument is the CRC of the first 50 bytes; going on over the next 150 must equal
    // the CRC of the 200 in one go.
    EXPECT_EQ(pd::crc32c(bytes.data() + 50, 150, pd::crc32c(bytes.data(), 50)), bitwiseCrc32c(bytes.substr(0, 200)));
}

}  // namespace
