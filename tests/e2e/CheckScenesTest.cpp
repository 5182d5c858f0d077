// pelvano --check-scenes: the game's own folder passes, and it checks settings.json and the
// level table with the rules start-up applies.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/e2e/Harness.h"

namespace {

using ::testing::HasSubstr;

TEST(CheckScenes, TheGamesOwnFolderPasses) {
    e2e::Game game;
    auto r = game.run({"--check-scenes", PELVANO_SOURCE_DIR "/scenes"});
    EXPECT_EQ(r.status, 0) << r.report();
    EXPECT_THAT(r.out, HasSubstr("no errors"));
}

// A bad settings value or a bad level table: --check-scenes reports it, and start-up refuses
// the folder with the same message.
TEST(CheckScenes, ReportsABadSettingsValueOrLevelTableAsStartUpWould) {
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"settings.json", R"({"links": {"terms": ["https://t.example"]}})",
         "setting \"links.terms\" must be a text, a number, true/false or an object"},
        {"levels.json", R"({"levels": [{"level": 1, "speed": 2}, {"level": 2}]})",
         "level 2: \"speed\" must be a number above 0 (distance per second), at most 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        e2e::Game game;
        std::string folder = game.dir().file("scenes");
        std::filesystem::copy(PELVANO_SOURCE_DIR "/scenes", folder, std::filesystem::copy_options::recursive);
        game.dir().write(std::string("scenes/") + c.file, c.text);
        std::string expected = folder + "/" + c.file + ": " + c.message;

        auto check = game.run({"--check-scenes", folder});
        EXPECT_EQ(check.status, 2) << check.report();
        EXPECT_THAT(check.out, HasSubstr(expected + "\n1 error\n"));

        setenv("PELVANO_SCENES", folder.c_str(), 1);
        auto start = game.run({"--headless", "--frames", "1", "--data-dir", game.dataDir()});
        unsetenv("PELVANO_SCENES");
        EXPECT_EQ(start.status, 2) << start.report();
        EXPECT_THAT(start.err, HasSubstr("pelvano: " + expected));
    }
}

// settings.json and levels.json are read by the rule of every scene file: a link that
// leads out of the folder is refused, one that stays inside is followed.
TEST(CheckScenes, SettingsAndTheLevelTableAreNotReadThroughALinkOutOfTheFolder) {
    namespace fs = std::filesystem;
    for (const char* file : {"settings.json", "levels.json"}) {
        SCOPED_TRACE(file);
        e2e::Game game;
        const std::string folder = game.dir().file("scenes"), outside = game.dir().file("outside.json");
        fs::copy(PELVANO_SOURCE_DIR "/scenes", folder, fs::copy_options::recursive);
        const std::string path = folder + "/" + file;
        fs::copy_file(path, outside);
        fs::remove(path);
        fs::create_symlink(outside, path);
        auto out = game.run({"--check-scenes", folder});
        EXPECT_EQ(out.status, 2) << out.report();
        EXPECT_THAT(out.out, HasSubstr(path + ": leads outside the data folder (to " + fs::canonical(outside).string() +
                                       ")\n1 error\n"));

        fs::remove(path);
        fs::rename(outside, folder + "/kept.json");
        fs::create_symlink(folder + "/kept.json", path);
        auto in = game.run({"--check-scenes", folder});
        EXPECT_EQ(in.status, 0) << in.report();
    }
}

// A count past its range and an enumeration by number in the game's own scenes: the check
// names both.
// A copy of the game's scene folder in GAME's folder ("scenes"), edited by replacing text.
struct SceneCopy {
    e2e::Game& game;
    std::string folder = game.dir().file("scenes");
    explicit SceneCopy(e2e::Game& g) : game(g) {
        std::filesystem::copy(PELVANO_SOURCE_DIR "/scenes", folder, std::filesystem::copy_options::recursive);
    }
    void edit(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(folder + "/" + file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << " holds no " << from;
        game.dir().write("scenes/" + file, text.replace(at, from.size(), to));
    }
};

TEST(CheckScenes, ReportsACountPastItsRangeAndAnEnumerationByNumber) {
    e2e::Game game;
    SceneCopy copy(game);
    const std::string& folder = copy.folder;
    copy.edit("templates/EndlessTileA.json", "\"numObjects\": 12", "\"numObjects\": 2147483647");
    copy.edit("MorvelActivities.json", "\"type\": \"Eating\"", "\"type\": 2");

    auto check = game.run({"--check-scenes", folder});
    EXPECT_EQ(check.status, 2) << check.report();
    EXPECT_EQ(check.out,
              "templates/EndlessTileA.json: EndlessTileA/Decor/WheelLeft/Lamps: CreateLevel.numObjects: expected 0..500, "
              "got 2147483647\n"
              "MorvelActivities.json: TasteStation/Eater: CreateEatingMasks.type: expected one of None, Eating, Peeling, "
              "PeelingTool, got 2\n2 errors\n");
}

// A level's overrides of its end canvas are checked like its own fields: a path that is not
// in the template and a value of the wrong kind are both named.
TEST(CheckScenes, ReportsABadOverrideOfATemplate) {
    e2e::Game game;
    SceneCopy copy(game);
    copy.edit("CusLevel_3.json", "\"EndCanvas/LosingPanel/Level\"", "\"EndCanvas/LosingPanel/Levl\"");
    copy.edit("CusLevel_3.json", "\"text\": \"LEVEL 3\"\n     }", "\"text\": 3\n     }");
    auto check = game.run({"--check-scenes", copy.folder});
    EXPECT_EQ(check.status, 2) << check.report();
    EXPECT_EQ(check.out,
              "CusLevel_3.json: EndCanvas: override \"EndCanvas/WinningPanel/Level\": UIText.text: expected a text, got 3\n"
              "CusLevel_3.json: EndCanvas: override \"EndCanvas/LosingPanel/Levl\": path: no object in template "
              "\"EndCanvas\": \"LosingPanel\" has no child \"Levl\" (did you mean \"Level\"?)\n2 errors\n");
}

}  // namespace
