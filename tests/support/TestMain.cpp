// The main of every test binary: GoogleTest's, with the game's process-wide state reset
// before and after each test.
#include <gtest/gtest.h>

#include "app/GameTypes.h"

namespace {

class ResetStatics : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetProcessStatics(); }
    void OnTestEnd(const ::testing::TestInfo&) override { resetProcessStatics(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetStatics);
    return RUN_ALL_TESTS();
}
