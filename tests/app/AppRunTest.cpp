// The frame loop of a headless run without a script: --frames N is N fixed 60 Hz steps,
// however fast the machine draws them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "tests/support/TestKit.h"

namespace {

TEST(HeadlessRun, FramesAreFixedSixtyHertzStepsAndTheRunStopsAfterThem) {
    testkit::TempDir dir;

    Options options;
    options.headless = true;
    options.dataDir = dir.path();
    options.frames = 600;
    {
        App app(options);
        ASSERT_EQ(app.start(), 0);
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.engine().time().frameCount(), 600);
        EXPECT_NEAR(app.engine().time().unscaledTime(), 10.0, 1e-3);
        EXPECT_NEAR(app.engine().time().realtimeSinceStartup(), 10.0, 1e-3);
    }
}

}  // namespace
