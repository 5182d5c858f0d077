// The installed game is a folder that runs wherever it is moved: it finds its assets and
// scenes beside its binary, not in the build tree it came from.
#include <gmock/gmock.h>

#include <filesystem>

#include "tests/e2e/Harness.h"

namespace {

using ::testing::HasSubstr;

TEST(Install, TheInstalledFolderRunsFromWhereverItIsMoved) {
    e2e::TempDir dir;
    const std::string installed = dir.file("installed"), moved = dir.file("moved"), elsewhere = dir.file("elsewhere");
    auto install = e2e::runProcess({PELVANO_CMAKE, "--install", PELVANO_BINARY_DIR, "--prefix", installed});
    ASSERT_EQ(install.status, 0) << install.report();
    std::filesystem::rename(installed, moved);
    std::filesystem::create_directories(elsewhere);

    const std::string binary = moved + "/pelvano";
    auto check = e2e::runProcess({binary, "--check-scenes"}, elsewhere);
    EXPECT_EQ(check.status, 0) << check.report();
    EXPECT_THAT(check.out, HasSubstr(moved + "/scenes: no errors"));

    std::string script = dir.write("run.script", "frames 2\nexpect log \"Ads Initialize calling \"\n");
    auto run = e2e::runProcess(
        {binary, "--headless", "--data-dir", dir.file("data"), "--log", "-", "--script", script}, elsewhere);
    EXPECT_EQ(run.status, 0) << run.report();
    EXPECT_THAT(run.out, HasSubstr("assets from " + moved + "/assets, scenes from " + moved + "/scenes"));
}

}  // namespace
