// What the real binary says and which status it exits with when a script is malformed, an
// expectation fails, or the command line is wrong.
#include <gmock/gmock.h>

#include <filesystem>

#include "tests/e2e/Harness.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Follows links and gives false for a missing path; other file system errors throw, which fails
// the test.
bool exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(ScriptErrors, AMalformedScriptExitsTwoNamingEveryBadLineAndRunsNothing) {
    e2e::Game game;
    auto r = game.script("frames 1\nscreenshot early.png\njump 3\n# fine\nexpect scene\ntap \"Let Play\n");
    EXPECT_EQ(r.status, 2) << r.report();
    // Game numbers its scripts from 1, so the first script of a fresh Game is run1.script.
    std::string file = game.dir().file("run1.script");
    EXPECT_THAT(r.err, HasSubstr(file + ":3: unknown command \"jump\""));
    EXPECT_THAT(r.err, HasSubstr(file + ":5: expect scene takes 1 argument (expect scene NAME), not 0"));
    EXPECT_THAT(r.err, HasSubstr(file + ":6: unterminated quote"));
    EXPECT_FALSE(exists(game.dir().file("early.png"))) << "a line ran before the script was checked";
}

TEST(ScriptErrors, AMissingScriptExitsTwo) {
    e2e::Game game;
    // run() adds no arguments, so the script can be named without being written; script() would
    // create the file.
    auto r = game.run({"--headless", "--data-dir", game.dataDir(), "--script", "absent.script"});
    EXPECT_EQ(r.status, 2) << r.report();
    EXPECT_THAT(r.err, HasSubstr("cannot read the script \"absent.script\""));
}

TEST(ScriptErrors, AFailedExpectationExitsOneWithItsLineAndStops) {
    // Read from the scene list, so a new start-up scene needs no change here. An empty name means
    // the list could not be read.
    std::string startup = e2e::sceneName(0);
    ASSERT_FALSE(startup.empty());
    e2e::Game game;
    auto r = game.script("# starts in the start-up scene\nframes 1\nexpect scene Nowhere\nscreenshot after.png\n");
    EXPECT_EQ(r.status, 1) << r.report();
    std::string file = game.dir().file("run1.script");
    EXPECT_THAT(r.err, HasSubstr(file + ":3: expect scene Nowhere\n"
                                        "  expected: scene \"Nowhere\"\n"
                                        "  found:    scene \"" + startup + "\"\n"));
    EXPECT_FALSE(exists(game.dir().file("after.png"))) << "a line after the failure ran";
}

TEST(ScriptErrors, RuntimeFailuresExitOneAndSayWhy) {
    // Each message starts with the colon and line number, as it is appended to the script's path
    // below. After "key back" the quit is reported by the line that follows it, hence :2: there.
    const std::pair<const char*, const char*> cases[] = {
        {"frames 1\ntap NoSuchObject\n", ":2: tap NoSuchObject\n  there is no object \"NoSuchObject\" in the loaded scenes"},
        {"key back\nframes 1\n", ":2: frames 1\n  the game has quit"},
        {"frames 1\nexpect quit\n", ":2: expect quit\n  expected: the game has quit"},
        {"frames 1\nscreenshot no/such/folder/shot.png\n", ":2: screenshot no/such/folder/shot.png\n  cannot write"},
    };
    for (const auto& [script, message] : cases) {
        // A fresh game for each case keeps the script name at run1.script and the data folder free
        // of earlier runs.
        e2e::Game game;
        auto r = game.script(script);
        // These scripts are well formed and fail only while running, so the status is 1, not the 2
        // of a malformed one.
        EXPECT_EQ(r.status, 1) << script << r.report();
        EXPECT_THAT(r.err, HasSubstr(game.dir().file("run1.script") + message)) << script;
    }
}

TEST(ScriptErrors, AScriptThatHoldsExitsZero) {
    e2e::Game game;
    // A key that was never stored reads as 0.
    auto r = game.script("frames 3\nexpect pref Nothing 0\n");
    EXPECT_EQ(r.status, 0) << r.report();
    EXPECT_THAT(r.err, Not(HasSubstr("expected:")));
}

TEST(CommandLine, BadValuesExitTwoWithAClearMessage) {
    e2e::Game game;
    // A plain file used as the parent folder in the last case, so that no data folder can be made
    // under it.
    std::string aFile = game.dir().write("plain.txt", "not a folder");
    // 2 << 20 is 2097152 bytes, twice the 1 MiB limit. It is one long comment line, so size is the
    // only ground for refusing it.
    std::string huge = game.dir().write("huge.script", std::string(2 << 20, '#'));
    // The seeds sit just outside the range at both ends: -1, and 4294967296, which is one more
    // than the highest. Where an option stands in place of a value, it must count as a missing
    // value and not be consumed.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--size", "10x10"}, "--size takes WIDTHxHEIGHT in pixels (64 to 16384), not \"10x10\""},
        {{"--size", "wide"}, "--size takes WIDTHxHEIGHT in pixels (64 to 16384), not \"wide\""},
        {{"--frames", "-3"}, "--frames takes a whole number of frames, not \"-3\""},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 4294967295, not \"-1\""},
        {{"--seed", "4294967296"}, "--seed takes a whole number from 0 to 4294967295, not \"4294967296\""},
        {{"--seed", "7s"}, "--seed takes a whole number from 0 to 4294967295, not \"7s\""},
        {{"--script"}, "--script needs a script file"},
        {{"--data-dir", "--headless"}, "--data-dir needs a folder"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--log", "--headless"}, "--log needs a file or -"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty one"},
        {{"--scene", ""}, "--scene needs a scene name, not an empty one"},
        {{"--check-scenes", ""}, "--check-scenes needs a folder, not an empty one"},
        {{"--list-types", ""}, "--list-types needs a type name, not an empty one"},
        {{"--headless", "--data-dir", game.dataDir(), "--script", "/dev/zero"},
         "cannot read the script \"/dev/zero\": not a regular file"},
        {{"--headless", "--data-dir", game.dataDir(), "--script", huge}, "cannot read the script \"" + huge + "\": larger than 1 MiB"},
        {{"--headless", "--frames", "1", "--data-dir", game.dataDir(), "--scene", "Nowhere"},
         "there is no scene \"Nowhere\""},
        {{"--headless", "--frames", "1", "--data-dir", aFile + "/data"}, "cannot use the data folder"},
    };
    for (const auto& [args, message] : cases) {
        auto r = game.run(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown << r.report();
        // The prefix ties the match to the start of the program's own message, and the arguments
        // shown tell which case failed.
        EXPECT_THAT(r.err, HasSubstr("pelvano: " + message)) << shown;
    }
    // The runs start in the game's folder, so a log wrongly named after the next option would
    // appear there.
    EXPECT_FALSE(exists(game.dir().file("--headless"))) << "--log took the next option as its file";
}

}  // namespace
