// pelvano --check-scenes: the game's own folder passes, and it checks settings.json with
// the rules start-up applies.
#include <gmock/gmock.h>

#include <filesystem>

#include "tests/e2e/Harness.h"

namespace {

using ::testing::HasSubstr;

TEST(CheckScenes, TheGamesOwnFolderPasses) {
    e2e::Game game;
    auto r = game.run({"--check-scenes", PELVANO_SOURCE_DIR "/scenes"});
    EXPECT_EQ(r.status, 0) << r.report();
    EXPECT_THAT(r.out, HasSubstr("no errors"));
}

TEST(CheckScenes, ReportsABadSettingsValueAsStartUpWould) {
    e2e::Game game;
    std::string folder = game.dir().file("scenes");
    std::filesystem::copy(PELVANO_SOURCE_DIR "/scenes", folder, std::filesystem::copy_options::recursive);
    game.dir().write("scenes/settings.json", R"({"links": {"terms": ["https://t.example"]}})");
    std::string expected = folder + "/settings.json: setting \"links.terms\" must be a text, a number, true/false or an object";

    auto check = game.run({"--check-scenes", folder});
    EXPECT_EQ(check.status, 2) << check.report();
    EXPECT_THAT(check.out, HasSubstr(expected + "\n1 error\n"));

    setenv("PELVANO_SCENES", folder.c_str(), 1);
    auto start = game.run({"--headless", "--frames", "1", "--data-dir", game.dataDir()});
    unsetenv("PELVANO_SCENES");
    EXPECT_EQ(start.status, 2) << start.report();
    EXPECT_THAT(start.err, HasSubstr("pelvano: " + expected));
}

}  // namespace
