// Two games started on one data folder: the second says so on the terminal, shows the
// stored progress and saves nothing, and leaves the first one's debug log alone. The store
// file removed under the running game is written again at once.
#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e/Harness.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A missing file reads as an empty string, so the polling loop below can call this before the log
// exists.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DataFolder, ASecondGameSavesNothingAndLeavesTheLogAloneAndARemovedStoreIsWrittenAgain) {
    e2e::Game game;
    // Stored before any game starts, because the same call exits with 2 while the first game runs.
    ASSERT_EQ(game.storeInt("GDPR", 1).status, 0);

    // The first game, in real time until it is stopped.
    const std::string firstOut = game.dir().file("first.out");
    // runProcess waits for its child to end, so the game that has to stay alive is spawned by
    // hand.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Actions run in the order added: descriptor 1 is opened on the file, then copied to 2, so
    // warnings land in first.out too.
    posix_spawn_file_actions_addopen(&actions, 1, firstOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> argv = {e2e::kPelvano, "--headless", "--data-dir", game.dataDir()};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t first = -1;
    ASSERT_EQ(::posix_spawn(&first, args[0], &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // A failed ASSERT returns from the test at once; the destructor still kills and reaps the game
    // then.
    struct Stop {
        pid_t pid;
        void now() {
            // After the first call pid is -1, which kill() would take as every process it may
            // signal.
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        ~Stop() { now(); }
    } stop{first};

    const std::string startLine = "Ads Initialize calling ";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(e2e::kTimeoutSeconds);
    while (read(game.logFile()).find(startLine) == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the first game never started:\n" << read(firstOut);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string firstLog = read(game.logFile());

    const std::string script = game.dir().write("second.script", "frames 2\nexpect pref GDPR 1\n");
    // Not game.script(), which deletes pelvano.log before each run and would itself disturb the
    // first game's log.
    auto second = e2e::runProcess({e2e::kPelvano, "--headless", "--data-dir", game.dataDir(), "--script", script},
                                  game.dir().path());
    EXPECT_EQ(second.status, 0) << second.report();
    EXPECT_THAT(second.err, HasSubstr("warning: prefs: another game is running with the data folder " +
                                      game.dataDir() + "; this one reads the progress stored there but saves nothing"));
    EXPECT_THAT(second.err,
                HasSubstr("warning: cannot write the log file \"" + game.logFile() + "\" (another game is writing it)"));

    const std::string log = read(game.logFile());
    // The first game may have logged more since, so only the earlier text must still stand at the
    // front.
    EXPECT_EQ(log.compare(0, firstLog.size(), firstLog), 0) << "the first game's log was touched:\n" << log;
    // If the log were truncated under a writer that keeps its offset, the next write would leave a
    // gap that reads as zero bytes.
    EXPECT_THAT(log, Not(HasSubstr(std::string(1, '\0'))));
    EXPECT_THAT(read(firstOut), Not(HasSubstr("another game")));
    EXPECT_EQ(game.storeInt("GDPR", 5).status, 2) << "the store is the first game's";

    const std::string store = game.dataDir() + "/prefs.store";
    ASSERT_EQ(::unlink(store.c_str()), 0);
    while (!std::filesystem::exists(store)) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the store file was not written again";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_THAT(read(firstOut), HasSubstr("warning: prefs: the store file " + store +
                                          " was removed or replaced while the game ran; writing the whole store there anew"));
    // SIGKILL leaves no chance to save on exit, so the 1 read next comes from the store file
    // written anew, and the refused 5 never reached it.
    stop.now();
    auto after = game.script("frames 1\nexpect pref GDPR 1\n");
    EXPECT_EQ(after.status, 0) << after.report();
}

}  // namespace
