// When tweens start, end and complete: delays, loops, time scale, start-value capture.
#include <vector>

#include "tests/platform/tween/TweenTestUtil.h"

using namespace engine;
using tweentest::TweenFixture;

namespace {

// Pins down the frame in which a tween starts, passes given values and completes, on an engine
// stepped 1/60 s at a time, so 1 s is 60 frames. Several tests step to just before an expected
// event, check that it hasn't happened, then step on and check that it has. The onComplete
// callbacks record completions in locals captured by reference.
class TweenTimingTest : public TweenFixture {};

TEST_F(TweenTimingTest, CompletesInTheFrameItsTimeRunsOut) {
    struct Case {
        float duration, delay;
        int loops;
        int64_t endFrame;
    };
    // The end frame is (delay + duration * loops) * 60, but at least 1. For the last case 0.25 +
    // 0.5 * 3 = 1.75 s gives 105, so the delay is spent once and not per loop. A duration of 0
    // completes in the next frame, not inside the call.
    const Case cases[] = {
        {1, 0, 1, 60}, {2, 0, 1, 120}, {0.1f, 0, 1, 6}, {1.f / 60, 0, 1, 1}, {0, 0, 1, 1},
        {0.5f, 0.5f, 1, 60}, {0.25f, 0, 4, 60}, {0.5f, 0.25f, 3, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " delay " << c.delay << " loops " << c.loops);
        GameObject* o = e.createObject("o");
        std::vector<int64_t> completedAt;
        // The engine's frame count runs on through the cases, so completion is measured from here.
        const int64_t first = frame();
        tw.localMoveX(o, 10, c.duration, {.ease = Ease::Linear, .loops = c.loops, .delay = c.delay})
            .onComplete([&] { completedAt.push_back(frame() - first); });
        frames(static_cast<int>(c.endFrame) - 1);
        EXPECT_TRUE(completedAt.empty());
        if (c.endFrame > 1) {
            EXPECT_NE(x(o), 10.f);
        }
        frames(1);
        EXPECT_EQ(completedAt, std::vector<int64_t>{c.endFrame});
        EXPECT_EQ(x(o), 10.f);
        EXPECT_EQ(tw.runningCount(), 0u);
        frames(30);
        EXPECT_EQ(completedAt.size(), 1u);
        e.destroy(o);
        frames(1);
    }
}

TEST_F(TweenTimingTest, EaseShapesTheWayAndOutQuadIsTheDefault) {
    struct Case {
        const char* name;
        TweenSettings settings;
        float atHalf;
    };
    // Each value is 10 times the eased half: OutQuad gives 1 - 0.5 * 0.5 = 0.75. OutBack gives
    // about 1.088, so x is past the end at 10.88 before it comes back to 10.
    Case cases[] = {
        {"default", {}, 7.5f},
        {"Linear", {.ease = Ease::Linear}, 5},
        {"InQuad", {.ease = Ease::InQuad}, 2.5f},
        {"OutQuad", {.ease = Ease::OutQuad}, 7.5f},
        {"InOutQuad", {.ease = Ease::InOutQuad}, 5},
        {"OutCubic", {.ease = Ease::OutCubic}, 8.75f},
        {"InSine", {.ease = Ease::InSine}, 10 * (1 - std::cos(kPi / 4))},
        {"OutBack", {.ease = Ease::OutBack}, 10 * (1 - 0.125f * 2.70158f + 0.25f * 1.70158f)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = e.createObject(c.name);
        tw.localMoveX(o, 10, 1, std::move(c.settings));
        frames(30);
        EXPECT_NEAR(x(o), c.atHalf, 1e-3f);
        frames(30);
        EXPECT_EQ(x(o), 10.f);
    }
}

TEST_F(TweenTimingTest, StartValueIsTakenWhenTheDelayEnds) {
    struct Case {
        bool relative;
        float atHalf, atEnd;
    };
    for (const Case& c : {Case{false, 55, 10}, Case{true, 105, 110}}) {
        SCOPED_TRACE(c.relative ? "relative" : "absolute");
        GameObject* o = e.createObject("o");
        // The delay lasts 30 frames. At frame 29 the tween still hasn't written, so the move to
        // 100 stands and becomes the start: half way the absolute case reads (100 + 10) / 2 = 55,
        // the relative one 100 + 5 = 105.
        tw.localMoveX(o, 10, 1, {.ease = Ease::Linear, .relative = c.relative, .delay = 0.5f});
        frames(15);
        EXPECT_EQ(x(o), 0.f);
        o->setLocalPosition({100, 0, 0});  // moved by something else while the tween waits
        frames(14);
        EXPECT_EQ(x(o), 100.f);
        frames(31);
        EXPECT_NEAR(x(o), c.atHalf, 1e-3f);
        frames(30);
        EXPECT_EQ(x(o), c.atEnd);
    }
}

TEST_F(TweenTimingTest, LoopTypesRepeatReverseOrGoOn) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        float at30, at75, at150, atEnd;
    };
    // Frame 75 is a quarter into the second loop: restart reads 2.5 again, yoyo has come back from
    // 10 to 7.5, incremental has gone on from 10 to 12.5. An even number of yoyo loops ends on the
    // start value.
    const Case cases[] = {
        {"restart", LoopType::Restart, 3, 5, 2.5f, 5, 10},
        {"yoyo", LoopType::Yoyo, 3, 5, 7.5f, 5, 10},
        {"yoyo even", LoopType::Yoyo, 2, 5, 7.5f, 0, 0},
        {"incremental", LoopType::Incremental, 3, 5, 12.5f, 25, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = e.createObject(c.name);
        int completions = 0;
        tw.localMoveX(o, 10, 1,
                      {.ease = Ease::Linear, .loops = c.loops, .loopType = c.type}).onComplete([&] { ++completions; });
        frames(30);
        EXPECT_NEAR(x(o), c.at30, 1e-3f);
        frames(45);
        EXPECT_NEAR(x(o), c.at75, 1e-3f);
        frames(75);
        // The two-loop case is over at frame 120, so its value for frame 150 isn't compared.
        if (c.loops == 3) {
            EXPECT_NEAR(x(o), c.at150, 1e-3f);
        }
        frames(60 * c.loops - 150);
        EXPECT_EQ(completions, 1);
        EXPECT_NEAR(x(o), c.atEnd, 1e-4f);
        frames(60);
        EXPECT_NEAR(x(o), c.atEnd, 1e-4f);
    }
}

TEST_F(TweenTimingTest, EndlessLoopsNeverComplete) {
    GameObject* o = e.createObject("o");
    bool completed = false;
    tw.localMoveX(o, 10, 0.5f, {.loops = -1, .loopType = LoopType::Yoyo}).onComplete([&] { completed = true; });
    // 600 frames are 10 s, or 20 passes of the 0.5 s tween.
    frames(600);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tw.runningCount(), 1u);
}

TEST_F(TweenTimingTest, TimeScaleZeroFreezesTweensAndTheirDelays) {
    GameObject* moving = e.createObject("moving");
    GameObject* waiting = e.createObject("waiting");
    int completions = 0;
    tw.localMoveX(moving, 10, 1, {.ease = Ease::Linear}).onComplete([&] { ++completions; });
    tw.localMoveX(waiting, 10, 0.5f, {.ease = Ease::Linear, .delay = 1}).onComplete([&] { ++completions; });
    frames(30);
    e.time().setTimeScale(0);
    // These frames must count neither towards the duration nor towards the delay. The moving tween
    // has 30 frames left afterwards and completes in exactly the 30th; the waiting one starts then
    // and needs 30 more.
    frames(200);
    EXPECT_NEAR(x(moving), 5, 1e-3f);
    EXPECT_EQ(x(waiting), 0.f);
    EXPECT_EQ(completions, 0);
    e.time().setTimeScale(1);
    frames(29);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(completions, 1);
    frames(60);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(x(waiting), 10.f);
}

}  // namespace
