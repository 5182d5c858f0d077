// A seeded mutation loop over the store reader: a good store file of a few commits is
// damaged at random and read, by the format's scan and by a store opened on it. Whatever
// comes in, reading ends with what it could recover, each problem said in words, and a store
// that opens on the damage keeps working. The sanitizer build turns any out-of-bounds read
// on the way into a failure. Settings as in tests/support/Mutation.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/prefs/PrefsFormat.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/Mutation.h"
#include "tests/support/TestKit.h"

using namespace engine::prefs_detail;

namespace {

// A store file: three committed records and an unfinished one.
std::string goodStore() {
    std::string out;
    appendFileHeader(out);
    const std::string keys[] = {"GDPR", "availableCoins", "playerIndex", "RainbowRing"};
    const std::string names[] = {"GDPRName", "availableCoinsName", "playerIndexName", "RainbowRingName"};
    for (int r = 0; r < 4; ++r) {
        const size_t start = beginRecord(out);
        std::string_view previous;  // keys must outlive their record's encoding
        appendEntry(out, previous, EntryKind::Int, keys[r], r * 37 - 5, {});
        appendEntry(out, previous, EntryKind::String, names[r], 0, "Unlocked");
        if (r == 2) appendEntry(out, previous, EntryKind::Delete, keys[0], 0, {});
        finishRecord(out, start, r == 3 ? kUnfinished : kCommitted);
    }
    return out;
}

TEST(Fuzz, StoreFilesReadAnyDamageSafely) {
    const unsigned seed = mutation::seed();
    std::mt19937 rng(seed);
    const std::string good = goodStore();
    {
        size_t entries = 0;
        ScanResult r = scan(good, [&](EntryKind, std::string_view, int, std::string_view) { ++entries; });
        ASSERT_TRUE(r.problems.empty()) << r.problems.front();
        ASSERT_EQ(r.committed, 3u);
    }
    const std::vector<std::string> tokens = {std::string(kMagic, sizeof kMagic), std::string(16, '\0'),
                                             "PCM1", "PEND", std::string("\xff\xff\xff\x7f", 4), "\x80\x80\x80\x80\x80"};
    const std::string bytes = std::string("\0\x01\x7f\x80\xff", 5);
    testkit::TempDir dir;
    const std::string& folder = dir.path();
    const auto until = mutation::deadline();
    long round = 0, sound = 0;
    for (; std::chrono::steady_clock::now() < until; ++round) {
        const std::string damaged = mutation::mutate(good, rng, tokens, bytes);
        const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
        ScanResult r = scan(damaged, [&](EntryKind kind, std::string_view key, int, std::string_view value) {
            ASSERT_TRUE(kind == EntryKind::Int || kind == EntryKind::String || kind == EntryKind::Delete) << where;
            ASSERT_LE(key.size(), kMaxKeyBytes) << where;
            ASSERT_LE(value.size(), kMaxValueBytes) << where;
        });
        for (const auto& p : r.problems) ASSERT_FALSE(p.empty()) << where;
        if (r.problems.empty()) ++sound;
        // Now and then the whole store on it: it opens, takes a write and commits.
        if (round % 20 == 0) {
            std::error_code ec;
            for (const auto& f : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(f, ec);
            std::ofstream(folder + "/prefs.store", std::ios::binary) << damaged;
            engine::PrefsStore store(folder);
            store.setInt("afterDamage", 1);
            ASSERT_TRUE(store.commit()) << where;
            ASSERT_EQ(store.getInt("afterDamage"), 1) << where;
        }
    }
    std::printf("store files: %ld rounds, %ld read sound (seed %u)\n", round, sound, seed);
}

}  // namespace
