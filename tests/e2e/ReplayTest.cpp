// Runs that replay: a scripted run takes a fixed seed unless --seed gives one, and says its
// seed in the log's first line, so the run a bug report describes can be played again. The
// endless stage places its rings at random angles, so its first second shows the seed.
#include <gmock/gmock.h>

#include <fstream>

#include "tests/e2e/Harness.h"

namespace {

using ::testing::StartsWith;

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Replay, AScriptedRunPlaysTheSameEveryTimeAndItsSeedOpensTheLog) {
    e2e::Game game;
    struct Run {
        std::vector<std::string> args;
        std::string seedLine;
    };
    const Run runs[] = {{{}, "random seed 1"}, {{}, "random seed 1"}, {{"--seed", "1"}, "random seed 1"},
                        {{"--seed", "4000000000"}, "random seed 4000000000"}};
    std::string shots[std::size(runs)];
    for (size_t k = 0; k < std::size(runs); ++k) {
        const Run& run = runs[k];
        const std::string shot = game.dir().file("shot" + std::to_string(k) + ".png");
        std::vector<std::string> args = {"--scene", "EndlessStage"};
        args.insert(args.end(), run.args.begin(), run.args.end());
        auto r = game.script("wait 1\nscreenshot " + shot + "\n", args);
        ASSERT_EQ(r.status, 0) << r.report();
        EXPECT_THAT(r.log, StartsWith(run.seedLine + "\n")) << k;
        shots[k] = read(shot);
        ASSERT_FALSE(shots[k].empty()) << k;
    }
    EXPECT_EQ(shots[0], shots[1]) << "two runs of one script differ";
    EXPECT_EQ(shots[0], shots[2]) << "--seed 1 is not the scripts' seed";
    EXPECT_NE(shots[0], shots[3]) << "the seed changed nothing";
}

}  // namespace
