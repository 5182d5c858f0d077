// The level table: the speeds a good file gives by scene name, and the message each broken
// one gets (start-up and --check-scenes refuse the folder with it).
#include <gtest/gtest.h>

#include <string>

#include "runner/LevelTable.h"
#include "tests/support/SceneFiles.h"

namespace {

using scenefiles::DataDir;

// The table answers with a value that compares with a float and turns false where there is no
// speed. The second level has no target or hurdles, so a good load here shows that neither is
// required.
TEST(LevelTable, SpeedsByLevelScene) {
    DataDir dir;
    dir.write("levels.json", R"({"levels": [{"level": 1, "speed": 2, "target": 5, "hurdles": []},
                                            {"level": 2, "speed": 3.75}]})");
    LevelTable table;
    std::string error;
    ASSERT_TRUE(table.load(dir.path() + "/levels.json", error)) << error;
    EXPECT_EQ(table.speed("CusLevel_1"), 2.f);
    EXPECT_EQ(table.speed("CusLevel_2"), 3.75f);
    // Only the exact scene name of a listed level counts: one past the end, number 0, another
    // case, a leading zero, another scene and an empty name all give no speed.
    for (const char* other : {"CusLevel_3", "CusLevel_0", "cuslevel_1", "CusLevel_01", "MainMenu", ""})
        EXPECT_FALSE(table.speed(other)) << other;
}

// The level number in a message is the entry's place in the list, counted from 1, not its own
// "level" value: a second entry that says 3 is reported as level 2. The value must be a whole
// number in the JSON too, so 1.0 is refused.
TEST(LevelTable, BrokenFilesNameTheFileTheLevelAndTheKey) {
    struct Case {
        const char* text;
        std::string expected;  // after "PATH: "
    } cases[] = {
        {"[1, 2]", "expected an object with a list \"levels\""},
        {R"({"levels": {"level": 1}})", "expected an object with a list \"levels\""},
        {R"({"levels": [3]})", "level 1: expected an object"},
        {R"({"levels": [{"speed": 2}]})", "level 1: \"level\" must be 1 (the levels are listed in order from 1)"},
        {R"({"levels": [{"level": 1, "speed": 2}, {"level": 3, "speed": 2}]})",
         "level 2: \"level\" must be 2 (the levels are listed in order from 1)"},
        {R"({"levels": [{"level": 1.0, "speed": 2}]})",
         "level 1: \"level\" must be 1 (the levels are listed in order from 1)"},
        {R"({"levels": [{"level": 1}]})", "level 1: \"speed\" must be a number above 0 (distance per second), at most 1000"},
        {R"({"levels": [{"level": 1, "speed": "4"}]})",
         "level 1: \"speed\" must be a number above 0 (distance per second), at most 1000"},
        {R"({"levels": [{"level": 1, "speed": 0}]})",
         "level 1: \"speed\" must be a number above 0 (distance per second), at most 1000"},
        {R"({"levels": [{"level": 1, "speed": -2}]})",
         "level 1: \"speed\" must be a number above 0 (distance per second), at most 1000"},
        {R"({"levels": [{"level": 1, "speed": 1e300}]})",
         "level 1: \"speed\" must be a number above 0 (distance per second), at most 1000"},
        {R"({"levels": [{"level": 1, "speed": 2, "speed": 3}]})", "duplicate key \"speed\""},
        {R"({"levels": [)", "bad JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DataDir dir;
        dir.write("levels.json", c.text);
        LevelTable table;
        std::string error;
        EXPECT_FALSE(table.load(dir.path() + "/levels.json", error));
        // Finding the text at position 0 is a prefix check, so a message may go on with details
        // after the expected part, as after "bad JSON".
        EXPECT_EQ(error.rfind(dir.path() + "/levels.json: " + c.expected, 0), 0u) << error;
    }
}

// The installed table is shared through static calls, so the good file has to be installed first
// to give the failed one something to keep.
TEST(LevelTable, AMissingFileIsAnErrorAndABrokenOneKeepsTheTableItHad) {
    DataDir dir;
    dir.write("levels.json", R"({"levels": [{"level": 1, "speed": 2}]})");
    std::string error;
    ASSERT_TRUE(LevelTable::installFrom(dir.path(), error)) << error;
    dir.write("levels.json", R"({"levels": [{"level": 1, "speed": 0}]})");
    // The same path now holds a speed of 0, which is refused, and the lookup below still gives the
    // 2 from the first install.
    EXPECT_FALSE(LevelTable::installFrom(dir.path(), error));
    EXPECT_EQ(LevelTable::current().speed("CusLevel_1"), 2.f);

    DataDir empty;
    EXPECT_FALSE(LevelTable::installFrom(empty.path(), error));
    // The string may still hold the previous failure, so looking for this folder's path proves
    // that the message is a new one.
    EXPECT_NE(error.find(empty.path() + "/levels.json: "), std::string::npos) << error;
}

}  // namespace
