// Frames as the game plays them allocate nothing from the heap once warmed up: the kitchen's
// stations, played by the end-to-end scripts, in every frame after each station's first (which
// makes what the station needs), and a runner level's frames while the ring travels and is
// stretched and squeezed. A frame here is the engine's update, the draw list and the end of
// the frame, as the front end drives them. Counted with the benchmarks' counter, on this
// thread only (the ads' and the writer's threads are their own); a stamp's clone of its mask
// is what the stamp is and counts apart (bench/StampClones.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/DrawList.h"
#include "runner/PiecePool.h"
#include "tests/e2e/KitchenScript.h"
#include "tests/support/LevelOneWin.h"
#include "tests/support/RealGame.h"

namespace {

constexpr float kStep = 1.f / 60;

class FrameAllocations : public ::testing::Test {
protected:
    void SetUp() override {
        realgame::load(e, data);
        e.time().setFixedStep(kStep);
        // As a run starts: the start-up scene's sound manager and ads handler come first.
        e.prefs().setInt("GDPR", 1);
        e.loadSceneNow("Startup");
        e.step(kStep);
    }
    // One frame; its allocations go to COUNT when given. DRAWN false leaves the draw list
    // out, as a headless run does when nothing reads the frame.
    void frame(uint64_t* count = nullptr, bool drawn = true) {
        const uint64_t before = bench::allocationCount();
        e.update(kStep);
        if (drawn) list.build(e);
        e.endFrame();
        if (count) *count += bench::allocationCount() - before;
    }

    engine::Engine e;
    engine::GameData data;
    engine::DrawList list;
};

class Frames : public script::Host {
public:
    explicit Frames(engine::Engine& e, std::function<void()> frame) : e_(e), frame_(std::move(frame)) {}
    engine::Engine& engine() override { return e_; }
    void frame() override { frame_(); }
    bool quitting() override { return false; }
    bool screenshot(const std::string&, std::string& error) override {
        error = "no screenshots here";
        return false;
    }

private:
    engine::Engine& e_;
    std::function<void()> frame_;
};

TEST_F(FrameAllocations, EveryKitchenStationAfterItsFirstFrame) {
    e.loadSceneNow("MorvelActivities");
    const std::vector<std::string> stations = kitchen_script::stations();
    std::vector<uint64_t> made(stations.size());
    size_t station = 0;
    bool first = false;
    Frames host(e, [&] {
        frame(first ? nullptr : &made[station]);
        first = false;
    });
    for (; station < stations.size(); ++station) {
        script::Parsed parsed = script::parseScript(stations[station]);
        ASSERT_TRUE(parsed.errors.empty()) << "station " << station + 1;
        first = true;
        auto failed = script::run(host, parsed.steps);
        ASSERT_FALSE(failed) << "station " << station + 1 << ": " << script::describe(*failed, "kitchen");
    }
    for (size_t k = 0; k < made.size(); ++k) EXPECT_EQ(made[k], 0u) << "station " << k + 1;
}

// CusLevel_1 played with its winning drags, then played again as the replay button does,
// frames undrawn as a scripted headless run plays them (the draw list is held to its room by
// the kitchen's test above and by its benchmark). The first play warms the engine up (its
// lists grow to what the level needs). In the second, every frame after the level's first
// allocates nothing, the ring's travel, its stretching and squeezing and the cubes' bursts
// included, but for the frames in which the scene's pool of burst pieces grows: pieces are
// objects made in play, made until the pool holds the most alive at once
// (runner/PiecePool.h). Frames that hand pieces back to the pool and take them again are
// among those counted.
TEST_F(FrameAllocations, ARunnerLevelPlayedAgainWithItsDragsAndBursts) {
    e.prefs().setInt("setPlayerIndexOnceOnly", 1);
    e.prefs().setInt("playerIndex", -1);
    e.prefs().setInt("FirstPlay", 1);
    uint64_t made = 0;
    int counted = 0, reused = 0;
    for (int round = 0; round < 2; ++round) {
        e.loadSceneNow("CusLevel_1");
        frame();
        PiecePool& pool = PiecePool::of(e);
        auto next = [&] {
            const size_t pieces = pool.liveCount() + pool.idleCount(), idle = pool.idleCount();
            uint64_t here = 0;
            frame(&here, false);
            if (round == 0 || pool.liveCount() + pool.idleCount() > pieces) return;  // warming up, or grown
            made += here;
            ++counted;
            reused += pool.idleCount() < idle;
        };
        levelone::playDrags(e.input(), next);
    }
    EXPECT_EQ(made, 0u) << "over " << counted << " frames";
    EXPECT_GT(reused, 0) << "no burst took pieces back from the pool";
}

}  // namespace
