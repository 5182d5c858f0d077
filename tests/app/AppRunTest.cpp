// The frame loop of a headless run without a script: --frames N is N fixed 60 Hz steps,
// however fast the machine draws them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"

namespace {

TEST(HeadlessRun, FramesAreFixedSixtyHertzStepsAndTheRunStopsAfterThem) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelvano-app-run-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(::mkdtemp(buffer.data()), nullptr);
    std::string dir = buffer.data();

    Options options;
    options.headless = true;
    options.dataDir = dir;
    options.frames = 600;
    {
        App app(options);
        ASSERT_EQ(app.start(), 0);
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.engine().time().frameCount(), 600);
        EXPECT_NEAR(app.engine().time().unscaledTime(), 10.0, 1e-3);
        EXPECT_NEAR(app.engine().time().realtimeSinceStartup(), 10.0, 1e-3);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
