// Damaged and unreadable store files: reported, moved aside intact (never over an earlier
// copy), what could be read kept, and commits working afterwards.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <functional>
#include <map>
#include <random>

#include "platform/prefs/PrefsFormat.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/PrefsTestUtil.h"

using engine::Log;
using engine::LogLevel;
using engine::PrefsStore;
namespace pd = engine::prefs_detail;
using prefs_test::TempDir;

namespace {

// A store file written by hand: the header, then one record per list of entries.
struct Entry {
    // Decides which value counts: an Int entry uses i and leaves s empty, a String entry uses s
    // and leaves i at 0.
    pd::EntryKind kind;
    std::string key;
    int i = 0;
    std::string s;
};

// Keeps the record offsets beside the bytes, so a case can aim its damage at a given record
// without knowing the sizes of the encoded entries.
struct Built {
    std::string bytes;
    std::vector<size_t> recordAt;  // where each record starts
};

// Goes through the format's own writing functions, so the result is a sound file with one
// committed record per inner list. The zeros at the end stand for space written ahead; with 0 the
// file ends right at the last record.
Built build(const std::vector<std::vector<Entry>>& records, size_t zerosAfter = 0) {
    Built b;
    pd::appendFileHeader(b.bytes);
    for (const auto& rec : records) {
        // Noted before beginRecord adds anything, so the offset is that of the record's header and
        // not of its entries.
        b.recordAt.push_back(b.bytes.size());
        size_t start = pd::beginRecord(b.bytes);
        // Starts empty for each record, because a key may share its beginning with the key before
        // it in the same record. No record then depends on the one before, which lets later
        // records be read when an earlier one is damaged.
        std::string_view previous;
        for (const auto& e : rec) pd::appendEntry(b.bytes, previous, e.kind, e.key, e.i, e.s);
        // Comes after the last entry: it gets the start that beginRecord returned and closes
        // everything appended since then, with the mark that makes the record count.
        pd::finishRecord(b.bytes, start, pd::kCommitted);
    }
    b.bytes.append(zerosAfter, '\0');
    return b;
}

Entry I(std::string key, int v) { return {pd::EntryKind::Int, std::move(key), v, {}}; }
Entry S(std::string key, std::string v) { return {pd::EntryKind::String, std::move(key), 0, std::move(v)}; }

// Four committed frames: a=1 b="two" | c=3 | d="four" | e=5.
Built fourFrames(size_t zerosAfter = 512) {
    return build({{I("a", 1), S("b", "two")}, {I("c", 3)}, {S("d", "four")}, {I("e", 5)}}, zerosAfter);
}

std::string garbage(size_t n, unsigned seed) {
    // The sequence of mt19937 for a given seed is fixed by the C++ standard, so a case gets the
    // same bytes on each run and a failure can be repeated.
    std::mt19937 rng(seed);
    std::string g(n, '\0');
    for (auto& c : g) c = static_cast<char>(rng() & 0xFF);
    return g;
}

// What the store should hold after reading a damaged file: key -> int or text.
using Expect = std::map<std::string, std::string>;  // "i:N" or "s:TEXT"

struct DamageCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    // Puts the damaged store at PATH (a file, or a folder for one case).
    std::function<void(const std::string& path)> make;
    std::vector<std::string> logFragments;  // all in one warning/error line, besides the file's name
    // The values that must survive. What must be lost goes into the next field, so a case can also
    // catch a store that keeps too much.
    Expect kept;
    std::vector<std::string> absent;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of dumping
// the bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

void put(const std::string& path, const std::string& bytes) { prefs_test::writeFile(path, bytes); }

std::vector<DamageCase> damageCases() {
    std::vector<DamageCase> cases;
    cases.push_back({"Empty", [](const std::string& p) { put(p, ""); }, {"empty"}, {}, {"a"}});
    cases.push_back({"TruncatedInsideTheHeader",
                     [](const std::string& p) { put(p, fourFrames().bytes.substr(0, 10)); },
                     {"truncated"}, {}, {"a"}});
    cases.push_back({"TruncatedToTheHeader",
                     [](const std::string& p) { put(p, fourFrames().bytes.substr(0, pd::kFileHeaderBytes)); },
                     {"truncated", "header"}, {}, {"a"}});
    cases.push_back({"HeaderThenZerosOnly",
                     [](const std::string& p) {
                         put(p, fourFrames().bytes.substr(0, pd::kFileHeaderBytes) + std::string(4080, '\0'));
                     },
                     {"truncated", "zeros only"}, {}, {"a"}});
    cases.push_back({"TruncatedInsideARecord",
                     [](const std::string& p) {
                         Built b = fourFrames(0);
                         put(p, b.bytes.substr(0, b.recordAt[3] + 20));
                     },
                     {"truncated"}, {{"a", "i:1"}, {"b", "s:two"}, {"c", "i:3"}, {"d", "s:four"}}, {"e"}});
    cases.push_back({"TruncatedInsideARecordHeader",
                     [](const std::string& p) {
                         Built b = fourFrames(0);
                         put(p, b.bytes.substr(0, b.recordAt[2] + 7));
                     },
                     {"truncated"}, {{"a", "i:1"}, {"b", "s:two"}, {"c", "i:3"}}, {"d", "e"}});
    cases.push_back({"ZeroFilled", [](const std::string& p) { put(p, std::string(4096, '\0')); },
                     {"zero-filled"}, {}, {"a"}});
    cases.push_back({"ZeroFilledBlockInTheMiddle",
                     [](const std::string& p) {
                         Built b = fourFrames();
                         std::fill(b.bytes.begin() + long(b.recordAt[1]), b.bytes.begin() + long(b.recordAt[2]), '\0');
                         put(p, b.bytes);
                     },
                     {"zero-filled from offset"}, {{"a", "i:1"}, {"b", "s:two"}, {"d", "s:four"}, {"e", "i:5"}}, {"c"}});
    cases.push_back({"Garbage", [](const std::string& p) { put(p, garbage(5000, 1)); }, {"garbage"}, {}, {"a"}});
    cases.push_back({"TextInsteadOfTheFormat",
                     [](const std::string& p) { put(p, "a=1\nb=two\n[section]\nc = 3\n"); }, {"garbage"}, {}, {"a"}});
    cases.push_back({"GarbageOverTheHeader",
                     [](const std::string& p) {
                         Built b = fourFrames();
                         std::string g = garbage(16, 2);
                         b.bytes.replace(0, 16, g);
                         put(p, b.bytes);
                     },
                     {"garbage"}, {{"a", "i:1"}, {"b", "s:two"}, {"c", "i:3"}, {"d", "s:four"}, {"e", "i:5"}}, {}});
    cases.push_back({"FlippedByteInARecord",
                     [](const std::string& p) {
                         Built b = fourFrames();
                         b.bytes[b.recordAt[1] + pd::kRecordHeaderBytes + 3] ^= 0x40;
                         put(p, b.bytes);
                     },
                     {"checksum mismatch"}, {{"a", "i:1"}, {"b", "s:two"}, {"d", "s:four"}, {"e", "i:5"}}, {"c"}});
    cases.push_back({"GarbageAfterTheLastRecord",
                     [](const std::string& p) {
                         Built b = fourFrames(0);
                         put(p, b.bytes + garbage(300, 3));
                     },
                     {"garbage"}, {{"a", "i:1"}, {"b", "s:two"}, {"c", "i:3"}, {"d", "s:four"}, {"e", "i:5"}}, {}});
    cases.push_back({"NotANumberWhereAnIntMustBe",
                     [](const std::string& p) {
                         // An int entry holding the text "abc" (a sound record otherwise).
                         Built b = build({{I("a", 1)}});
                         std::string payload;
                         std::string_view previous;
                         pd::appendEntry(payload, previous, pd::EntryKind::String, "n", 0, "abc");
                         payload[0] = static_cast<char>(pd::EntryKind::Int);
                         pd::appendEntry(payload, previous, pd::EntryKind::String, "s", 0, "kept");
                         size_t start = pd::beginRecord(b.bytes);
                         b.bytes += payload;
                         pd::finishRecord(b.bytes, start, pd::kCommitted);
                         put(p, b.bytes);
                     },
                     {"wrong type", "not a number"}, {{"a", "i:1"}, {"s", "s:kept"}}, {"n"}});
    cases.push_back({"UnknownValueKind",
                     [](const std::string& p) {
                         Built b = build({{I("a", 1)}});
                         std::string payload;
                         std::string_view previous;
                         pd::appendEntry(payload, previous, pd::EntryKind::String, "x", 0, "1.5");
                         payload[0] = 9;
                         pd::appendEntry(payload, previous, pd::EntryKind::Int, "y", 2, "");
                         size_t start = pd::beginRecord(b.bytes);
                         b.bytes += payload;
                         pd::finishRecord(b.bytes, start, pd::kCommitted);
                         put(p, b.bytes);
                     },
                     {"wrong type", "unknown kind"}, {{"a", "i:1"}, {"y", "i:2"}}, {"x"}});
    cases.push_back({"AKeyThatSharesMoreThanThePreviousKeyHas",
                     [](const std::string& p) {
                         Built b = build({{I("a", 1)}});
                         // kind int, shares 3 bytes (there is no previous key), 1 more byte "x", value 1 byte
                         const std::string payload("\x01\x03\x01\x01x\x02", 6);
                         size_t start = pd::beginRecord(b.bytes);
                         b.bytes += payload;
                         pd::finishRecord(b.bytes, start, pd::kCommitted);
                         Built tail = build({{I("c", 3)}});
                         b.bytes += tail.bytes.substr(pd::kFileHeaderBytes);
                         put(p, b.bytes);
                     },
                     {"shares more of the previous key"}, {{"a", "i:1"}, {"c", "i:3"}}, {"x"}});
    cases.push_back({"NewerFormatVersion",
                     [](const std::string& p) {
                         Built b = fourFrames();
                         b.bytes[12] = 7;
                         put(p, b.bytes);
                     },
                     {"format version 7"}, {}, {"a"}});
    cases.push_back({"Huge",
                     [](const std::string& p) {
                         // Sound records, then a hole, then a byte past the 64 MiB limit.
                         put(p, fourFrames().bytes);
                         int fd = ::open(p.c_str(), O_WRONLY);
                         ASSERT_GE(fd, 0);
                         ASSERT_EQ(::pwrite(fd, "x", 1, off_t(pd::kMaxFileBytes) + 1000), 1);
                         ::close(fd);
                     },
                     {"huge", "64 MiB"}, {{"a", "i:1"}, {"b", "s:two"}, {"c", "i:3"}, {"d", "s:four"}, {"e", "i:5"}}, {}});
    // A link under the store's name: neither read nor written through (what it points at,
    // a sound store elsewhere, keeps its bytes), moved aside like any damage.
    cases.push_back({"ALinkInPlaceOfTheFile",
                     [](const std::string& p) {
                         put(p + "-elsewhere", fourFrames().bytes);
                         ASSERT_EQ(::symlink((p + "-elsewhere").c_str(), p.c_str()), 0);
                     },
                     {"it is a link"}, {}, {"a"}});
    cases.push_back({"AFolderInPlaceOfTheFile",
                     [](const std::string& p) {
                         ASSERT_EQ(::mkdir(p.c_str(), 0755), 0);
                         put(p + "/inside", "keep me");
                     },
                     {"folder"}, {}, {"a"}});
    return cases;
}

// The content of a file or folder, to check that a damaged copy is intact.
std::string snapshot(const std::string& path) {
    // lstat does not follow links, so the answer is about the entry at this path itself. Files and
    // folders are both turned into one string, which lets the test compare the damaged original
    // with its copy without asking which it was.
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return "<missing>";
    if (S_ISDIR(st.st_mode)) return "<folder>" + prefs_test::readFile(path + "/inside");
    return prefs_test::readFile(path);
}

void expectKept(const PrefsStore& s, const Expect& kept, const std::vector<std::string>& absent) {
    for (const auto& [key, v] : kept) {
        if (v[0] == 'i') {
            EXPECT_EQ(s.getInt(key, -999), std::stoi(v.substr(2))) << key;
        } else {
            EXPECT_EQ(s.getString(key, "<none>"), v.substr(2)) << key;
        }
    }
    for (const auto& key : absent) EXPECT_FALSE(s.hasKey(key)) << key;
}

class PrefsDamage : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        Log::clear();
    }
    std::string storePath() const { return dir.file("prefs.store"); }
    TempDir dir;
};

// Goes through a life of the folder in three steps: open on the damage, reopen to see that the
// rescued values were really written to a new file, then damage it again to see that the first
// copy is left alone.
TEST_P(PrefsDamage, IsReportedMovedAsideAndWhatCouldBeReadIsKept) {
    const DamageCase& c = GetParam();
    c.make(storePath());
    // Taken before the store opens, because opening moves the damaged file away.
    const std::string original = snapshot(storePath());

    {
        PrefsStore s(dir.path());
        std::vector<std::string> fragments = c.logFragments;
        fragments.push_back(storePath());
        // The case's words and the path must stand in a single line, so one message is enough to
        // tell what happened to which file.
        EXPECT_TRUE(prefs_test::problemLineWith(fragments)) << prefs_test::problemLines();
        // Damage that could be moved aside is a warning; an error here would mean that the move or
        // the new file failed.
        EXPECT_EQ(Log::count(LogLevel::Error), 0u) << prefs_test::problemLines();
        expectKept(s, c.kept, c.absent);

        auto copies = prefs_test::damagedCopies(dir.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(prefs_test::problemLineWith({copies[0]})) << "the log names the copy";
        EXPECT_EQ(snapshot(dir.file(copies[0])), original) << "the damaged copy is intact";

        // The store file is sound again (what could be read), and commits work.
        s.setInt("after", 1);
        ASSERT_TRUE(s.commit());
    }
    Log::clear();
    {
        PrefsStore s(dir.path());
        // A second opening without complaint shows that the damage was dealt with once and did not
        // carry over into the new file.
        EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
        expectKept(s, c.kept, c.absent);
        EXPECT_EQ(s.getInt("after"), 1);
    }

    // A second damage gets a second copy; the first is untouched.
    const auto firstCopies = prefs_test::damagedCopies(dir.path());
    ASSERT_EQ(firstCopies.size(), 1u);
    const std::string second = "second damage " + c.name;
    ::unlink(storePath().c_str());
    // The path was cleared just before, and the new content is plain text that names the case, so
    // it cannot be mistaken for the first damage.
    put(storePath(), second);
    Log::clear();
    {
        PrefsStore s(dir.path());
        EXPECT_GE(prefs_test::warningsAndErrors(), 1u);
        auto copies = prefs_test::damagedCopies(dir.path());
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(snapshot(dir.file(firstCopies[0])), original);
        // Picks the copy that was not there before, without relying on how the two names sort.
        std::string other = copies[0] == firstCopies[0] ? copies[1] : copies[0];
        EXPECT_EQ(prefs_test::readFile(dir.file(other)), second);
        s.setInt("again", 2);
        EXPECT_TRUE(s.commit());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsDamage, ::testing::ValuesIn(damageCases()),
                         [](const auto& info) { return info.param.name; });

class PrefsDamageMisc : public prefs_test::StoreFolderTest {};

TEST_F(PrefsDamageMisc, ADamagedCopyIsNeverOverwritten) {
    // Copies already there under the names this second (and the next) would give.
    std::vector<std::string> decoys;
    // The store may open a second or two after the names are made, so the stamps for now and the
    // following two seconds are all taken.
    for (int dt = 0; dt <= 2; ++dt) {
        std::time_t t = std::time(nullptr) + dt;
        std::tm tm{};
        // The stamp is in UTC, as its closing Z says; local time would give names the store does
        // not try.
        gmtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
        std::string name = std::string("prefs.store.damaged-") + stamp;
        // Each decoy holds its own name, so an overwritten or swapped one shows up below.
        put(dir.file(name), "decoy " + name);
        decoys.push_back(name);
    }
    put(storePath(), "garbage that is not a store");
    {
        PrefsStore s(dir.path());
        EXPECT_TRUE(prefs_test::problemLineWith({"garbage", storePath()})) << prefs_test::problemLines();
    }
    for (const auto& name : decoys) EXPECT_EQ(prefs_test::readFile(dir.file(name)), "decoy " + name);
    auto copies = prefs_test::damagedCopies(dir.path());
    // Three decoys and one new copy: the store must have found a fourth name.
    ASSERT_EQ(copies.size(), decoys.size() + 1);
    bool found = false;
    // Looks for the copy by content, because the name chosen when the usual one is taken is left
    // open here.
    for (const auto& c : copies) found = found || prefs_test::readFile(dir.file(c)) == "garbage that is not a store";
    EXPECT_TRUE(found);
}

TEST_F(PrefsDamageMisc, ALeftoverTemporaryFileIsRemovedAndTheStoreIsIntact) {
    put(storePath(), fourFrames().bytes);
    put(storePath() + ".tmp", fourFrames().bytes.substr(0, 40));  // an interrupted rewrite
    {
        PrefsStore s(dir.path());
        EXPECT_TRUE(prefs_test::problemLineWith({"leftover temporary", storePath() + ".tmp"}))
            << prefs_test::problemLines();
        EXPECT_EQ(Log::count(LogLevel::Error), 0u);
        EXPECT_FALSE(prefs_test::exists(storePath() + ".tmp"));
        // A leftover beside a sound store is simply deleted; it is not damage and earns no copy.
        EXPECT_TRUE(prefs_test::damagedCopies(dir.path()).empty());
        expectKept(s, {{"a", "i:1"}, {"b", "s:two"}, {"c", "i:3"}, {"d", "s:four"}, {"e", "i:5"}}, {});
        s.setInt("f", 6);
        ASSERT_TRUE(s.commit());
    }
    Log::clear();
    PrefsStore s(dir.path());
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
    EXPECT_EQ(s.getInt("f"), 6);
    EXPECT_EQ(s.getInt("e"), 5);
}

TEST_F(PrefsDamageMisc, AnUnfinishedCommitIsSkippedQuietly) {
    // What a kill between writing a record and marking it committed leaves.
    Built b = fourFrames(0);
    size_t start = pd::beginRecord(b.bytes);
    std::string_view previous;
    // Would turn a from 1 into 100 if the record were applied.
    pd::appendEntry(b.bytes, previous, pd::EntryKind::Int, "a", 100, "");
    // The record is complete and differs from a good one in its mark alone, so the mark must be
    // what makes the reader leave it out.
    pd::finishRecord(b.bytes, start, pd::kUnfinished);
    b.bytes.append(1000, '\0');
    put(storePath(), b.bytes);
    {
        PrefsStore s(dir.path());
        EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
        // The skip is logged, but below the level of a warning, since being stopped in the middle
        // of a commit is expected and loses nothing that was committed.
        EXPECT_TRUE(Log::contains("unfinished"));
        EXPECT_EQ(s.getInt("a"), 1);
        EXPECT_TRUE(prefs_test::damagedCopies(dir.path()).empty());
        // A commit needs a change to write anything, and it is this write that removes the
        // unfinished record.
        s.setInt("z", 26);
        ASSERT_TRUE(s.commit());
    }
    Log::clear();
    PrefsStore s(dir.path());
    EXPECT_FALSE(Log::contains("unfinished")) << "the next commit compacted it away";
    EXPECT_EQ(s.getInt("z"), 26);
    EXPECT_EQ(s.getInt("a"), 1);
}

TEST_F(PrefsDamageMisc, AnUnreadableFileIsMovedAside) {
    put(storePath(), fourFrames().bytes);
    ASSERT_EQ(::chmod(storePath().c_str(), 0), 0);
    {
        prefs_test::PermissionsBite bite;
        // Opening may succeed in spite of mode 0, for instance for a privileged user. The test
        // could then prove nothing, so it is skipped.
        int probe = ::open(storePath().c_str(), O_RDONLY);
        if (probe >= 0) {
            ::close(probe);
            GTEST_SKIP() << "permission bits do not apply here";
        }
        PrefsStore s(dir.path());
        EXPECT_TRUE(prefs_test::problemLineWith({storePath(), "cannot be opened"})) << prefs_test::problemLines();
        // Renaming needs write permission on the folder and none on the file, so even a file that
        // cannot be read can be moved aside.
        EXPECT_EQ(prefs_test::damagedCopies(dir.path()).size(), 1u);
        s.setInt("a", 2);
        EXPECT_TRUE(s.commit());
    }
    PrefsStore s(dir.path());
    EXPECT_EQ(s.getInt("a"), 2);
}

// A folder that refuses writes (and a store file in it that does too).
class PrefsReadOnly : public PrefsDamageMisc {};

TEST_F(PrefsReadOnly, ReadsWorkCommitsFailOnceAndRecover) {
    {
        PrefsStore s(dir.path());
        s.setInt("a", 1);
        s.setString("b", "one");
        ASSERT_TRUE(s.commit());
    }
    const std::string before = prefs_test::readFile(storePath());
    ASSERT_EQ(::chmod(storePath().c_str(), 0444), 0);
    // With the file read-only as well, the store can neither append to it nor put a new one in its
    // place, so both ways to commit are closed.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    prefs_test::PermissionsBite bite;
    if (prefs_test::canCreateIn(dir.path())) GTEST_SKIP() << "permission bits do not apply here";

    Log::clear();
    PrefsStore s(dir.path());
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
    EXPECT_EQ(s.getInt("a"), 1);
    EXPECT_EQ(s.getString("b"), "one");

    // 30 frames with two commits each make 60 failures, and the log may hold one error for all of
    // them.
    for (int frame = 0; frame < 30; ++frame) {
        s.setInt("a", 100 + frame);
        s.setString("c", "frame " + std::to_string(frame));
        EXPECT_FALSE(s.commit());
        // Nothing was set since the commit before. It must fail again all the same, because
        // changes that never reached the disk stay pending.
        EXPECT_TRUE(s.commit() == false) << "the changes are still not durable";
    }
    EXPECT_EQ(Log::count(LogLevel::Error), 1u) << prefs_test::problemLines();
    EXPECT_TRUE(prefs_test::problemLineWith({"cannot commit", storePath()})) << prefs_test::problemLines();
    // The last frame set 100 + 29.
    EXPECT_EQ(s.getInt("a"), 129) << "values stay in memory";
    EXPECT_EQ(s.getString("c"), "frame 29");
    EXPECT_EQ(prefs_test::readFile(storePath()), before);

    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(storePath().c_str(), 0644), 0);
    // No value is set after the permissions return, so this commit has to write what piled up
    // during the failures.
    EXPECT_TRUE(s.commit());
    EXPECT_TRUE(Log::contains("work again"));
    EXPECT_EQ(Log::count(LogLevel::Error), 1u);

    PrefsStore again(dir.path());
    EXPECT_EQ(again.getInt("a"), 129);
    EXPECT_EQ(again.getString("b"), "one");
    EXPECT_EQ(again.getString("c"), "frame 29");
}

// A write that fails midway (the file size limit stands in for a full disk) on a store that
// worked: reported once, retried, and reported again after a success cleared the failure.
TEST_F(PrefsReadOnly, AFailedWriteIsReportedOnceRetriedAndReportedAgainLater) {
    PrefsStore s(dir.path());
    s.setInt("a", 1);
    ASSERT_TRUE(s.commit());
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto limitWrites = [&](bool on) {
        rlimit r = saved;
        if (on) r.rlim_cur = 1;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &r), 0);
    };

    for (int round = 1; round <= 2; ++round) {
        limitWrites(true);
        for (int frame = 0; frame < 10; ++frame) {
            s.setInt("a", round * 100 + frame);
            EXPECT_FALSE(s.commit());
        }
        limitWrites(false);
        EXPECT_EQ(Log::count(LogLevel::Error), size_t(round)) << prefs_test::problemLines();
        EXPECT_TRUE(s.commit());
        EXPECT_TRUE(s.commit());
        EXPECT_EQ(Log::count(LogLevel::Error), size_t(round));
        PrefsStore reader(dir.path());
        EXPECT_EQ(reader.getInt("a"), round * 100 + 9);
    }
    ::sigaction(SIGXFSZ, &old, nullptr);
    // The only warnings: each reader is told that another store holds the folder.
    EXPECT_EQ(Log::count(LogLevel::Warning), 2u) << prefs_test::problemLines();
}

TEST_F(PrefsReadOnly, AFolderThatRefusesNewFilesStillTakesCommits) {
    {
        PrefsStore s(dir.path());
        s.setInt("a", 1);
        ASSERT_TRUE(s.commit());
    }
    // The store file stays writable. Appending to it still works, while compacting needs a new
    // file in the folder and cannot.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    prefs_test::PermissionsBite bite;
    if (prefs_test::canCreateIn(dir.path())) GTEST_SKIP() << "permission bits do not apply here";
    Log::clear();
    {
        PrefsStore s(dir.path());
        const std::string text(8000, 'x');
        // 200 frames of over 8000 bytes come to more than 1.6 million bytes, all appended to the
        // one file.
        for (int frame = 0; frame < 200; ++frame) {  // well past the space written ahead
            s.setInt("a", frame);
            s.setString("t", text + std::to_string(frame));
            ASSERT_TRUE(s.commit()) << "frame " << frame << "\n" << prefs_test::problemLines();
        }
        // The failed compaction is reported once and not in each frame, and as a warning, because
        // the commits themselves succeed.
        EXPECT_EQ(Log::count(LogLevel::Warning), 1u) << prefs_test::problemLines();
        EXPECT_TRUE(prefs_test::problemLineWith({"cannot compact", storePath()})) << prefs_test::problemLines();
        EXPECT_EQ(Log::count(LogLevel::Error), 0u);
    }
    Log::clear();
    PrefsStore s(dir.path());
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
    // The long log that was never compacted must read back to its last frame without complaint.
    EXPECT_EQ(s.getInt("a"), 199);
    EXPECT_EQ(s.getString("t"), std::string(8000, 'x') + "199");
}

TEST_F(PrefsReadOnly, ADamagedFileThereIsReadAndKeptUntilItCanBeMovedAside) {
    Built b = fourFrames(0);
    // Cuts 5 bytes into the fourth record, so a to d can be read and e is lost.
    const std::string damaged = b.bytes.substr(0, b.recordAt[3] + 5);
    put(storePath(), damaged);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    ASSERT_EQ(::chmod(storePath().c_str(), 0444), 0);
    prefs_test::PermissionsBite bite;
    if (prefs_test::canCreateIn(dir.path())) GTEST_SKIP() << "permission bits do not apply here";
    {
        PrefsStore s(dir.path());
        EXPECT_TRUE(prefs_test::problemLineWith({"truncated", storePath(), "could not move it aside"}))
            << prefs_test::problemLines();
        expectKept(s, {{"a", "i:1"}, {"b", "s:two"}, {"c", "i:3"}, {"d", "s:four"}}, {"e"});
        size_t errors = Log::count(LogLevel::Error);
        // Opening may report the failed move as an error or leave that to the first commit; the
        // count after the commits must be exactly one either way.
        EXPECT_LE(errors, 1u);
        s.setInt("x", 1);
        // Refused because writing a new store would destroy the damaged file, which has no copy
        // yet.
        EXPECT_FALSE(s.commit());
        EXPECT_FALSE(s.commit());
        EXPECT_EQ(Log::count(LogLevel::Error), 1u) << prefs_test::problemLines();
        EXPECT_EQ(prefs_test::readFile(storePath()), damaged);

        // Only the folder's mode is restored. The file stays read-only, which does not matter,
        // since moving it aside and creating a new one are changes to the folder.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        // The same store now catches up: it moves the damaged file aside and writes the rescued
        // values together with x.
        EXPECT_TRUE(s.commit());
        auto copies = prefs_test::damagedCopies(dir.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(prefs_test::readFile(dir.file(copies[0])), damaged);
    }
    Log::clear();
    PrefsStore s(dir.path());
    EXPECT_EQ(prefs_test::warningsAndErrors(), 0u) << prefs_test::problemLines();
    // Rescued and new values come from the new file, and e stays lost.
    expectKept(s, {{"a", "i:1"}, {"b", "s:two"}, {"c", "i:3"}, {"d", "s:four"}, {"x", "i:1"}}, {"e"});
}

}  // namespace
