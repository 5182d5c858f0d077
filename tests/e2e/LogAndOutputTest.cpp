// Where the real binary's debug log goes (a file in the data folder by default, the
// terminal or a named file on request) and what reaches the terminal.
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/e2e/Harness.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A line every start writes to the debug log.
constexpr const char* kStartLine = "Ads Initialize calling ";

// A file that can't be opened gives an empty string, not an error, so a log that was never written
// shows up as a failed HasSubstr in the caller.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DebugLog, GoesToTheDataFolderReplacedAtEachStartAndStaysOffTheTerminal) {
    e2e::Game game;
    auto first = game.script("frames 2\nexpect log \"Ads Initialize calling \"\n");
    ASSERT_EQ(first.status, 0) << first.report();
    EXPECT_THAT(first.log, HasSubstr(kStartLine));
    EXPECT_THAT(first.err, Not(HasSubstr(kStartLine)));
    EXPECT_THAT(first.out, Not(HasSubstr(kStartLine)));

    // The same Game is run again, so this start finds the log of the first run already in the data
    // folder.
    auto second = game.script("frames 1\n");
    ASSERT_EQ(second.status, 0) << second.report();
    size_t starts = 0;
    for (size_t at = second.log.find(kStartLine); at != std::string::npos; at = second.log.find(kStartLine, at + 1))
        ++starts;
    EXPECT_EQ(starts, 1u) << "the log of the first run was kept:\n" << second.log;
}

TEST(DebugLog, DashSendsItToStdoutAndAFileNameToThatFile) {
    e2e::Game game;
    auto toTerminal = game.script("frames 1\n", {"--log", "-"});
    ASSERT_EQ(toTerminal.status, 0) << toTerminal.report();
    EXPECT_THAT(toTerminal.out, HasSubstr(kStartLine));
    // Holds only because no earlier run of this Game used the default log, which would have left
    // the file there.
    EXPECT_FALSE(std::filesystem::exists(game.logFile()));

    std::string file = game.dir().file("mine.log");
    // The old text tells replacing from appending: an appended log would still contain it.
    game.dir().write("mine.log", "left from before\n");
    auto toFile = game.script("frames 1\n", {"--log", file});
    ASSERT_EQ(toFile.status, 0) << toFile.report();
    std::string text = read(file);
    EXPECT_THAT(text, HasSubstr(kStartLine));
    EXPECT_THAT(text, Not(HasSubstr("left from before")));
    EXPECT_THAT(toFile.err + toFile.out, Not(HasSubstr(kStartLine)));
}

TEST(DebugLog, ALogFileThatCannotBeWrittenIsAWarningOnTheTerminalAndPlayGoesOn) {
    e2e::Game game;
    std::filesystem::create_directories(game.logFile());  // a folder where the file would go
    // A folder with a file in it can't be cleared by a plain remove; the temporary stream closes,
    // writing the file, before the game starts.
    std::ofstream(game.logFile() + "/keep") << "not empty";
    auto r = game.script("frames 2\nexpect log \"Ads Initialize calling \"\n");
    EXPECT_EQ(r.status, 0) << r.report();
    EXPECT_THAT(r.err, HasSubstr("warning: cannot write the log file \"" + game.logFile() + "\""));
}

// A link planted under the log's name is not followed (what it points at keeps its bytes)
// and a FIFO there does not hold start-up: the terminal says why and play goes on.
TEST(DebugLog, ALinkOrAFifoUnderItsNameIsRefusedOnTheTerminalAndPlayGoesOn) {
    struct Case {
        const char* name;
        std::function<void(const std::string& log, const std::string& victim)> plant;
        const char* reason;
    };
    const Case cases[] = {
        {"link", [](const std::string& log, const std::string& victim) { ASSERT_EQ(::symlink(victim.c_str(), log.c_str()), 0); },
         "it is a link"},
        {"fifo", [](const std::string& log, const std::string&) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); },
         "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Game game;
        const std::string victim = game.dir().write("victim.txt", "the user's own file\n");
        std::filesystem::create_directories(game.dataDir());
        c.plant(game.logFile(), victim);
        const std::string script = game.dir().write("run.script", "frames 2\nexpect log \"Ads Initialize calling \"\n");
        auto r = e2e::runProcess({e2e::kPelvano, "--headless", "--data-dir", game.dataDir(), "--script", script},
                                 game.dir().path(), 120);
        EXPECT_EQ(r.status, 0) << r.report();
        EXPECT_THAT(r.err, HasSubstr("warning: cannot write the log file \"" + game.logFile() + "\" (" + c.reason + ")"));
        EXPECT_EQ(read(victim), "the user's own file\n");
    }
}

}  // namespace
