// Kills a writer (tests/helpers/prefs_writer.cpp) at 1,000 random moments; after each kill
// the store must read cleanly with every key at the last durable round or the one after it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <thread>

#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/PrefsKillProtocol.h"
#include "tests/platform/prefs/PrefsTestUtil.h"

// Runs one store folder through repeated cycles of spawn, delay, SIGKILL, reap and reopen. The
// writer's stdout pipe carries its round numbers back, and the last complete line sets the range
// the reopened store must fall in. The round found there becomes the baseline for the next cycle,
// so progress builds up across kills. The order matters: the child is reaped before its pipe is
// drained, and the pipe is drained before the store is opened.
extern char** environ;

using engine::Log;
using engine::LogLevel;
using engine::PrefsStore;

namespace {

const char* kWriter = PELVANO_BINARY_DIR "/tests/prefs_writer";

struct Child {
    pid_t pid = -1;
    int out = -1;  // the read end of the writer's stdout
};

Child spawnWriter(const std::string& folder) {
    Child c;
    int fds[2];
    // O_CLOEXEC keeps both pipe ends from leaking into the writer; the dup2 action below makes a
    // copy as fd 1 without that flag. The parent must close its own write end after spawning, or
    // readToEnd would never see end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::string path = kWriter;
    char* argv[] = {path.data(), const_cast<char*>(folder.c_str()), nullptr};
    if (::posix_spawn(&c.pid, kWriter, &actions, nullptr, argv, environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    c.out = fds[0];
    return c;
}

// Waits up to TIMEOUT_MS for output and appends what one read gives to TEXT.
void readSome(int fd, std::string& text, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    // A timeout or a poll error leaves the text as it was, so callers must loop and test the text
    // themselves.
    if (::poll(&p, 1, timeoutMs) <= 0) return;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) text.append(buf, static_cast<size_t>(n));
}

// Appends everything until the end of the output (the writer is dead) to TEXT.
void readToEnd(int fd, std::string& text) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.append(buf, static_cast<size_t>(n));
    }
}

// The last complete line's number, or FALLBACK when there is none.
int lastRound(const std::string& text, int fallback) {
    size_t end = text.rfind('\n');
    if (end == std::string::npos) return fallback;
    // The search starts before the final newline, to find the one that ends the previous line. For
    // "5\n6\n7", end is 3 and start becomes 2, giving 6; the cut-off 7 is ignored, since a kill
    // can split a line.
    size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    start = start == std::string::npos || start == end ? 0 : start + 1;
    return std::stoi(text.substr(start, end - start));
}

bool hasCompleteLine(const std::string& text) { return text.find('\n') != std::string::npos; }

TEST(PrefsKill, EveryKeyHoldsItsOldOrNewValueAfterAKillAtAnyMoment) {
    ASSERT_EQ(::access(kWriter, X_OK), 0) << kWriter << " is missing (build the prefs_writer target)";
    prefs_test::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    Log::silence();  // the capture is checked; a thousand opens need not fill the test's output

    const int kKills = 1000;
    std::mt19937 rng(20240611u ^ static_cast<unsigned>(::getpid()));
    int durable = 0;  // the round the store held after the last check
    int sawNew = 0, sawOld = 0, leftoverTemps = 0, unfinished = 0, killedBeforeReady = 0;
    const auto started = std::chrono::steady_clock::now();

    for (int kill = 0; kill < kKills; ++kill) {
        Child c = spawnWriter(dir.path());
        ASSERT_GT(c.pid, 0) << "cannot start " << kWriter;
        std::string out;
        int mode = static_cast<int>(rng() % 10);
        if (mode == 0) {
            // Anywhere, opening included.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        } else {
            // While it commits: wait until it opened the store, then a short random delay.
            for (int waited = 0; !hasCompleteLine(out) && waited < 200; ++waited) readSome(c.out, out, 50);
            ASSERT_TRUE(hasCompleteLine(out)) << "the writer did not start (round " << durable << ")";
            // Modes 1 to 6 kill within 3 ms of the first line seen, modes 7 to 9 within 20 ms.
            int span = mode <= 6 ? 3000 : 20000;
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % span));
        }
        ::kill(c.pid, SIGKILL);
        int status = 0;
        // Reaping also guarantees that the writer is gone before this process opens the same
        // folder.
        ASSERT_EQ(::waitpid(c.pid, &status, 0), c.pid);
        // Lines written during the delay are still in the pipe. Without them the reported round
        // would be too low and the upper bound below would fail.
        readToEnd(c.out, out);
        ::close(c.out);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself (status " << status << ") at round " << durable << ": " << out;
        if (!hasCompleteLine(out)) ++killedBeforeReady;
        // With no complete line, the round from the previous check remains the lower bound.
        const int reported = lastRound(out, durable);
        ASSERT_GE(reported, durable);

        // Drops earlier lines, so that the loop below judges this opening alone.
        Log::clear();
        PrefsStore s(dir.path());
        for (const auto& l : Log::lines()) {
            if (l.level == LogLevel::Info) {
                unfinished += l.text.find("unfinished") != std::string::npos;
                continue;
            }
            bool temp = l.level == LogLevel::Warning && l.text.find("leftover temporary") != std::string::npos;
            ASSERT_TRUE(temp) << "kill " << kill << ": " << l.text;
            ++leftoverTemps;
        }
        ASSERT_TRUE(prefs_test::damagedCopies(dir.path()).empty()) << "kill " << kill;

        const int round = s.getInt("round");
        // A kill can land between a commit and its report: if the last line says 42, the store may
        // hold 42 or 43.
        ASSERT_GE(round, reported) << "kill " << kill << ": a round reported durable was lost";
        ASSERT_LE(round, reported + 1) << "kill " << kill;
        (round == reported ? sawOld : sawNew)++;
        // One key at another round would mean that a commit was applied in part. The default 0
        // matches a store with no round yet.
        for (int i = 0; i < prefs_kill::kIntKeys; ++i)
            ASSERT_EQ(s.getInt(prefs_kill::intKey(i), 0), round) << "kill " << kill << " key " << i;
        ASSERT_EQ(s.hasKey("text"), round > 0) << "kill " << kill;
        if (round > 0) {
            ASSERT_EQ(s.getString("text"), prefs_kill::text(round)) << "kill " << kill;
            // On even rounds the key must be absent, so a value left from the odd round before is
            // caught. Round 9 has "odd" 9 and "mixed" as int 9; round 10 has no "odd" and "mixed"
            // as the text "10".
            ASSERT_EQ(s.hasKey("odd"), prefs_kill::hasOdd(round)) << "kill " << kill;
            if (prefs_kill::hasOdd(round)) {
                ASSERT_EQ(s.getInt("odd"), round) << "kill " << kill;
            }
            if (prefs_kill::mixedIsInt(round)) {
                ASSERT_EQ(s.getInt("mixed", -1), round) << "kill " << kill;
            } else {
                ASSERT_EQ(s.getString("mixed"), std::to_string(round)) << "kill " << kill;
            }
        }
        durable = round;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d kills in %.1f s: %d rounds written; after a kill the store held the last reported round %d "
                "times and the one after it %d times; %d leftover temporary files, %d unfinished commits "
                "skipped, %d kills before the writer was ready\n",
                kKills, seconds, durable, sawOld, sawNew, leftoverTemps, unfinished, killedBeforeReady);
    // More rounds than kills shows that the writer really was committing, so the checks above did
    // not pass on a nearly idle store.
    EXPECT_GT(durable, kKills) << "the writer should get through many rounds";
}

}  // namespace
