// Reading automation scripts: splitting lines into arguments, the steps each command
// gives, and the message for every kind of malformed line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptParser.h"

using namespace script;

namespace {

// Checks the script reader at three levels: splitting a line into words, turning one line into a
// step, and reading a whole text. The first two return an optional and write the reason for a
// failure into a string argument, so a blank line that splits into an empty list is still a
// success. The whole-text parser returns steps and errors side by side, each with its line number.
// Messages are compared to the letter, so rewording one in the parser means changing it here too.
struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(ScriptWords, SplitsOnSpacesHonouringQuotesAndComments) {
    const SplitCase cases[] = {
        {"tap LetPlay", {"tap", "LetPlay"}},
        {"  tap \t  \"Let Play\"   ", {"tap", "Let Play"}},
        {"expect text Score \"\"", {"expect", "text", "Score", ""}},
        {R"(expect log "say \"hi\" \\ now")", {"expect", "log", R"(say "hi" \ now)"}},
        {R"(expect log "a \n b")", {"expect", "log", R"(a \n b)"}},
        {R"(tap a\b)", {"tap", R"(a\b)"}},
        {"expect text Rank \"#1\" # the best", {"expect", "text", "Rank", "#1"}},
        {"frames 3 # settle", {"frames", "3"}},
        {"move 1 2#no space needed", {"move", "1", "2"}},
        {"tap \"A B\"# comment", {"tap", "A B"}},
        {"frames 3\r", {"frames", "3"}},
        {"# a comment", {}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto words = splitWords(c.line, error);
        ASSERT_TRUE(words) << c.line << ": " << error;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

struct BadLine {
    const char* line;
    const char* message;
};

// Columns count from 1. In `tap "Let Play` the quote is at 5, and in `tap Let"Play"` the first one
// is at 8. For `tap "Let"Play` the message gives 10, the character after the closing quote, not
// the quote itself at 9. The number of arguments is reported as split, which is why an unquoted
// name with a space counts as 2. A value such as 1e300 is a valid number and gets its own message,
// while 99999999999 does not fit an int and is called a bad number.
TEST(ScriptLines, MalformedLinesSayWhatIsWrong) {
    const BadLine cases[] = {
        {"jump 1 2", "unknown command \"jump\""},
        {"Frames 10", "unknown command \"Frames\""},
        {"frames", "frames takes 1 argument (frames N), not 0"},
        {"frames 1 2", "frames takes 1 argument (frames N), not 2"},
        {"frames ten", "bad number \"ten\": frames takes a whole number of frames, 0 or more"},
        {"frames -1", "bad number \"-1\": frames takes a whole number of frames, 0 or more"},
        {"frames 1.5", "bad number \"1.5\": frames takes a whole number of frames, 0 or more"},
        {"frames 99999999999", "bad number \"99999999999\": frames takes a whole number of frames, 0 or more"},
        {"wait", "wait takes 1 argument (wait SECONDS), not 0"},
        {"wait soon", "bad number \"soon\": wait takes seconds, 0 or more (like 1.5)"},
        {"wait -0.5", "bad number \"-0.5\": wait takes seconds, 0 or more (like 1.5)"},
        {"wait nan", "bad number \"nan\": wait takes seconds, 0 or more (like 1.5)"},
        {"wait inf", "bad number \"inf\": wait takes seconds, 0 or more (like 1.5)"},
        {"wait 1e300", "wait 1e300 is too long"},
        {"press 10", "press takes 2 arguments (press X Y), not 1"},
        {"move 1 2 3", "move takes 2 arguments (move X Y), not 3"},
        {"release x 2", "bad number \"x\" for X in release X Y"},
        {"secondary 1 2px", "bad number \"2px\" for Y in secondary X Y"},
        {"press 1,5 2", "bad number \"1,5\" for X in press X Y"},
        {"tap", "tap takes 1 argument (tap PATH), not 0"},
        {"tap Let Play", "tap takes 1 argument (tap PATH), not 2"},
        {"tap \"Let Play", "unterminated quote (opened at column 5)"},
        {"tap Let\"Play\"", "a quote inside an argument (column 8); quote the whole argument"},
        {"tap \"Let\"Play", "a closing quote must end its argument (column 10)"},
        {"tap \"\"", "an empty object path"},
        {"tap Canvas//Play", "bad object path \"Canvas//Play\": names are separated by single \"/\""},
        {"tap /Canvas", "bad object path \"/Canvas\": names are separated by single \"/\""},
        {"tap Canvas/", "bad object path \"Canvas/\": names are separated by single \"/\""},
        {"drag A", "drag takes 2 or 3 arguments (drag PATH_FROM PATH_TO [FRAMES]), not 1"},
        {"drag A B 10 20", "drag takes 2 or 3 arguments (drag PATH_FROM PATH_TO [FRAMES]), not 4"},
        {"drag A B 0", "bad number \"0\": drag takes a whole number of frames, 1 or more"},
        {"drag A B fast", "bad number \"fast\": drag takes a whole number of frames, 1 or more"},
        {"drag A B/ 5", "bad object path \"B/\": names are separated by single \"/\""},
        {"key", "key takes 1 argument (key back), not 0"},
        {"key home", "unknown key \"home\" (the only key is back)"},
        {"key Back", "unknown key \"Back\" (the only key is back)"},
        {"expect", "expect needs what to check: scene, pref, log, active, text or quit"},
        {"expect colour Panel red", "unknown expectation \"colour\" (scene, pref, log, active, text or quit)"},
        {"expect scene", "expect scene takes 1 argument (expect scene NAME), not 0"},
        {"expect scene GDPR Consent", "expect scene takes 1 argument (expect scene NAME), not 2"},
        {"expect scene \"\"", "expect scene needs a scene name"},
        {"expect pref GDPR", "expect pref takes 2 arguments (expect pref KEY VALUE), not 1"},
        {"expect pref \"\" 1", "expect pref needs a key"},
        {"expect log", "expect log takes 1 argument (expect log TEXT), not 0"},
        {"expect log Level won", "expect log takes 1 argument (expect log TEXT), not 2"},
        {"expect log \"\"", "expect log needs a text to look for"},
        {"expect active Panel", "expect active takes 2 arguments (expect active PATH true|false), not 1"},
        {"expect active Panel yes", "expect active takes true or false, not \"yes\""},
        {"expect active Panel True", "expect active takes true or false, not \"True\""},
        {"expect text Score", "expect text takes 2 arguments (expect text PATH TEXT), not 1"},
        {"expect quit now", "expect quit takes 0 arguments (expect quit), not 1"},
        {"screenshot", "screenshot takes 1 argument (screenshot FILE), not 0"},
        {"screenshot \"\"", "screenshot needs a file name"},
        {"screenshot my shot.png", "screenshot takes 1 argument (screenshot FILE), not 2"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The 7 appears in none of the messages: the line number is kept apart from the text, and
        // parseScript puts it in the error's own field.
        auto step = parseLine(c.line, 7, error);
        EXPECT_FALSE(step) << c.line;
        EXPECT_EQ(error, c.message) << c.line;
    }
}

// Seconds are multiplied by 60 and rounded to the nearest frame: 0.01 s is 0.6 and gives 1, while
// 0.008 s is 0.48 and gives 0.
TEST(ScriptLines, WaitRoundsSecondsToFramesAtSixtyHertz) {
    const std::pair<const char*, int> cases[] = {
        {"wait 2.5", 150}, {"wait 2", 120}, {"wait 0", 0},     {"wait 0.01", 1},
        {"wait 0.008", 0}, {"wait 1e1", 600}, {"frames 0", 0}, {"frames 7", 7},
    };
    for (const auto& [line, frames] : cases) {
        std::string error;
        auto step = parseLine(line, 1, error);
        ASSERT_TRUE(step) << line << ": " << error;
        // Both commands end up as the same operation, so a step no longer shows whether the script
        // gave seconds or frames.
        EXPECT_EQ(step->op, Op::Frames) << line;
        EXPECT_EQ(step->frames, frames) << line;
    }
}

TEST(ScriptLines, CommandsCarryTheirArguments) {
    std::string error;
    auto get = [&](const char* line) {
        auto step = parseLine(line, 4, error);
        EXPECT_TRUE(step) << line << ": " << error;
        // A line that fails to parse yields a default step instead of reading an empty optional,
        // so the checks that follow can still run and report.
        return step.value_or(Step{});
    };

    // Negative coordinates are accepted, so a script can point outside the screen.
    Step press = get("  press 10.5 -20   # off the bottom edge");
    EXPECT_EQ(press.op, Op::Press);
    EXPECT_FLOAT_EQ(press.x, 10.5f);
    EXPECT_FLOAT_EQ(press.y, -20);
    EXPECT_EQ(press.line, 4);
    // The source text loses its leading spaces but keeps the trailing comment, so a failure report
    // shows the line nearly as it was written.
    EXPECT_EQ(press.source, "press 10.5 -20   # off the bottom edge");

    Step drag = get("drag \"Tool Tray/Whisk\" Bowl");
    EXPECT_EQ(drag.op, Op::Drag);
    EXPECT_EQ(drag.a, "Tool Tray/Whisk");
    EXPECT_EQ(drag.b, "Bowl");
    EXPECT_EQ(drag.frames, kDefaultDragFrames);
    EXPECT_EQ(get("drag A B 5").frames, 5);

    EXPECT_EQ(get("key back").op, Op::Back);
    EXPECT_EQ(get("expect quit").op, Op::ExpectQuit);
    EXPECT_EQ(get("screenshot \"shots/first run.png\"").a, "shots/first run.png");
    EXPECT_EQ(get("expect scene \"GDPR Consent\"").a, "GDPR Consent");

    Step active = get("expect active Canvas/LetPlay false");
    EXPECT_EQ(active.op, Op::ExpectActive);
    EXPECT_EQ(active.a, "Canvas/LetPlay");
    EXPECT_FALSE(active.flag);
    EXPECT_TRUE(get("expect active LetPlay true").flag);

    // An empty text is allowed here, so a script can check that a label shows nothing. For a scene
    // name or a log text the parser refuses it.
    Step text = get("expect text Score \"\"");
    EXPECT_EQ(text.op, Op::ExpectText);
    EXPECT_EQ(text.a, "Score");
    EXPECT_EQ(text.b, "");
}

// The kind of comparison is settled while parsing: a value that fits an int fills intValue, and
// anything else leaves it empty and is compared as text. The quotes are gone by then, so "3" in
// quotes counts as an int too. A whole number too large for an int becomes text instead of an
// error.
TEST(ScriptLines, PrefValuesThatAreIntegersCompareAsInts) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"expect pref GDPR 1", 1},
        {"expect pref Coins -25", -25},
        {"expect pref Coins \"3\"", 3},
        {"expect pref Name \"Ann Lee\"", std::nullopt},
        {"expect pref Speed 1.5", std::nullopt},
        {"expect pref Big 99999999999", std::nullopt},
        {"expect pref Empty \"\"", std::nullopt},
    };
    for (const auto& [line, value] : cases) {
        std::string error;
        auto step = parseLine(line, 1, error);
        ASSERT_TRUE(step) << line << ": " << error;
        EXPECT_EQ(step->intValue, value) << line;
    }
    std::string error;
    // The text stays in b, which is what a comparison without an int has to use.
    EXPECT_EQ(parseLine("expect pref Name \"Ann Lee\"", 1, error)->b, "Ann Lee");
}

// Blank and comment lines give no step but still count, so the numbers match what an editor shows.
// The text mixes both kinds of line ending and has none after its last line.
TEST(ScriptFile, ReportsEveryBadLineWithItsNumber) {
    auto parsed = parseScript(
        "# first start\r\n"
        "wait 2.5\r\n"
        "\n"
        "jump\n"
        "   # indented comment\n"
        "expect scene \"GDPR Consent\"\n"
        "tap \"Let Play\n"
        "expect pref GDPR 1");
    ASSERT_EQ(parsed.errors.size(), 2u);
    EXPECT_EQ(parsed.errors[0].line, 4);
    EXPECT_EQ(parsed.errors[0].message, "unknown command \"jump\"");
    EXPECT_EQ(parsed.errors[1].line, 7);
    EXPECT_EQ(parsed.errors[1].message, "unterminated quote (opened at column 5)");

    // A bad line does not end the parsing: the good lines after 4 and 7 still become steps, with
    // their own numbers 6 and 8.
    ASSERT_EQ(parsed.steps.size(), 3u);
    EXPECT_EQ(parsed.steps[0].line, 2);
    EXPECT_EQ(parsed.steps[0].source, "wait 2.5");
    EXPECT_EQ(parsed.steps[1].line, 6);
    EXPECT_EQ(parsed.steps[2].line, 8);
    EXPECT_EQ(parsed.steps[2].source, "expect pref GDPR 1");
}

TEST(ScriptFile, ALeadingByteOrderMarkIsSkippedAndOneElsewhereIsNot) {
    // The three bytes are the UTF-8 byte order mark. A hex escape in a literal runs on through
    // further hex digits, so this works because "w" is not one; text starting with a to f would
    // need a split literal.
    auto parsed = parseScript("\xEF\xBB\xBFwait 1\n");
    EXPECT_TRUE(parsed.errors.empty());
    ASSERT_EQ(parsed.steps.size(), 1u);
    EXPECT_EQ(parsed.steps[0].source, "wait 1");

    // On a later line the mark stays in the text and spoils the command there.
    parsed = parseScript("wait 1\n\xEF\xBB\xBFwait 1\n");
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0].line, 2);
}

TEST(ScriptFile, EmptyTextHasNoStepsAndNoErrors) {
    for (const char* text : {"", "\n\n", "# nothing\n  \n"}) {
        auto parsed = parseScript(text);
        EXPECT_TRUE(parsed.steps.empty()) << text;
        EXPECT_TRUE(parsed.errors.empty()) << text;
    }
}

}  // namespace
