// The preferences store: a set in memory, the end-of-frame commit of a few changed keys
// against one SQLite WAL commit (synchronous=FULL) of the same upsert, and a frame of 1,000
// writes against a frame of one. The store and the database live in one temporary folder
// under /tmp, on a real file system.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace {

class BenchDir {
public:
    BenchDir() {
        char tmpl[] = "/tmp/pelvano-prefs-bench-XXXXXX";
        if (char* p = ::mkdtemp(tmpl)) path_ = p;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::vector<std::string> keys(int n, const char* prefix) {
    std::vector<std::string> k;
    for (int i = 0; i < n; ++i) k.push_back(prefix + std::to_string(i));
    return k;
}

void BM_PrefsSet(benchmark::State& state) {
    BenchDir dir;
    engine::PrefsStore store(dir.path());
    const auto names = keys(64, "progress.level");
    for (const auto& k : names) store.setInt(k, 0);
    store.commit();
    int v = 0;
    size_t i = 0;
    for (auto _ : state) {
        store.setInt(names[i], ++v);
        i = (i + 1) & 63;
    }
    benchmark::DoNotOptimize(store.getInt(names[0]));
}
BENCHMARK(BM_PrefsSet);

void BM_PrefsSetString(benchmark::State& state) {
    engine::PrefsStore store;
    const auto names = keys(64, "player.name");
    const std::string values[2] = {"Ada Lovelace", "Grace Hopper"};
    size_t i = 0;
    for (auto _ : state) {
        store.setString(names[i & 63], values[(i >> 6) & 1]);
        ++i;
    }
}
BENCHMARK(BM_PrefsSetString);

// One frame's writes of a few keys (two ints and a text), then the end-of-frame commit.
void BM_PrefsCommitFewKeys(benchmark::State& state) {
    BenchDir dir;
    engine::PrefsStore store(dir.path());
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        store.setInt("coins", frame);
        store.setInt("progress.level", frame / 7);
        store.setString("last.dish", "dish " + std::to_string(frame));
        if (!store.commit()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_PrefsCommitFewKeys)->MinTime(1.0)->UseRealTime();

// The same three upserts as one SQLite transaction in WAL mode with synchronous=FULL.
void BM_SqliteWalCommitFewKeys(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    std::string path = dir.path() + "/prefs.db";
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("sqlite3_open failed");
        return;
    }
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, value) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2",
                       -1, &upsert, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    auto put = [&](const char* key, auto bindValue) {
        sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
        bindValue();
        int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        return rc == SQLITE_DONE;
    };
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        std::string dish = "dish " + std::to_string(frame);
        bool ok = sqlite3_step(begin) == SQLITE_DONE;
        sqlite3_reset(begin);
        ok = put("coins", [&] { sqlite3_bind_int(upsert, 2, frame); }) && ok;
        ok = put("progress.level", [&] { sqlite3_bind_int(upsert, 2, frame / 7); }) && ok;
        ok = put("last.dish", [&] { sqlite3_bind_text(upsert, 2, dish.c_str(), -1, SQLITE_TRANSIENT); }) && ok;
        ok = sqlite3_step(commit) == SQLITE_DONE && ok;
        sqlite3_reset(commit);
        if (!ok) state.SkipWithError(sqlite3_errmsg(db));
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}
BENCHMARK(BM_SqliteWalCommitFewKeys)->MinTime(1.0)->UseRealTime();

// The commit at the end of a frame that made WRITES writes spread over KEYS keys (the writes
// themselves are not timed: this compares the commits).
void prefsCommitAfterWrites(benchmark::State& state, int writes, int keyCount) {
    BenchDir dir;
    engine::PrefsStore store(dir.path());
    const auto names = keys(keyCount, "stats.dish.");
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int w = 0; w < writes; ++w) store.setInt(names[static_cast<size_t>(w % keyCount)], frame * writes + w);
        auto t0 = std::chrono::steady_clock::now();
        bool ok = store.commit();
        auto t1 = std::chrono::steady_clock::now();
        if (!ok) state.SkipWithError("commit failed");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

void BM_PrefsCommit1Write(benchmark::State& state) { prefsCommitAfterWrites(state, 1, 1); }
BENCHMARK(BM_PrefsCommit1Write)->UseManualTime()->MinTime(1.0);

// 1,000 different keys: one record of 1,000 values.
void BM_PrefsCommit1000Writes(benchmark::State& state) { prefsCommitAfterWrites(state, 1000, 1000); }
BENCHMARK(BM_PrefsCommit1000Writes)->UseManualTime()->MinTime(1.0);

// 1,000 writes to one key (a counter bumped in a loop): only its last value is written.
void BM_PrefsCommit1000WritesToOneKey(benchmark::State& state) { prefsCommitAfterWrites(state, 1000, 1); }
BENCHMARK(BM_PrefsCommit1000WritesToOneKey)->UseManualTime()->MinTime(1.0);

// The whole frame of 1,000 writes and its commit, for reference.
void BM_PrefsFrame1000WritesThenCommit(benchmark::State& state) {
    BenchDir dir;
    engine::PrefsStore store(dir.path());
    const auto names = keys(1000, "stats.dish.");
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const auto& k : names) store.setInt(k, frame);
        if (!store.commit()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_PrefsFrame1000WritesThenCommit)->MinTime(1.0)->UseRealTime();

PELVANO_FIGURE({"prefs_set_ns", 1000, true, [] { return bench::nsPerIteration("BM_PrefsSet"); }});
PELVANO_FIGURE({"prefs_commit_vs_sqlite_wal", 1, true,
                [] { return bench::ratio("BM_PrefsCommitFewKeys/min_time:1.000/real_time",
                                     "BM_SqliteWalCommitFewKeys/min_time:1.000/real_time"); }});
PELVANO_FIGURE({"prefs_1000_writes_commit_vs_one_commit", 2, true, [] {
                    return bench::ratio("BM_PrefsCommit1000Writes/min_time:1.000/manual_time",
                                        "BM_PrefsCommit1Write/min_time:1.000/manual_time");
                }});

}  // namespace
