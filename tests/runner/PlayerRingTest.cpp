// The ring: scaling by drag, the zones that block a direction, and the tutorial thresholds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelTestUtil.h"

using namespace engine;

namespace leveltest {
namespace {

// Drives the pointer: a press, then moves while held. The movement flag is set as the
// detector would publish it.
struct Finger {
    World& w;
    void press(Vector2 at) {
        w.e.input().setPointerPosition(at);
        w.e.input().setButton(0, true);
        DetermineIsMouseMoving::isMouseMoving = false;
        w.e.step(0);
    }
    void move(Vector2 to, bool moving = true) {
        w.e.input().setPointerPosition(to);
        DetermineIsMouseMoving::isMouseMoving = moving;
        w.e.step(0);
    }
    void release() {
        w.e.input().setButton(0, false);
        w.e.step(0);
    }
};

float scaleOf(World& w) { return w.lv.ring->localScale().x; }

World& startedLevel(World& w, const char* scene = "CusLevel_2") {
    w.e.prefs().setInt("FirstPlay", 1);
    w.openLevel(scene);
    w.e.step(0);
    return w;
}

TEST(PlayerRing, DragScalesOneStepPerFrameByVerticalDirectionOnly) {
    struct Case {
        const char* what;
        std::vector<Vector2> moves;  // after a press at (100, 100)
        int steps;                   // expected change in steps of 0.01
    };
    const Case cases[] = {
        {"up", {{100, 101}, {100, 140}, {100, 141}}, 3},
        {"down", {{100, 99}, {100, 20}}, -2},
        {"sideways", {{140, 100}, {10, 100}}, 0},
        {"up then down", {{100, 150}, {100, 149}}, 0},
        {"diagonal up", {{150, 110}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        startedLevel(w);
        Finger f{w};
        f.press({100, 100});
        for (Vector2 m : c.moves) f.move(m);
        EXPECT_NEAR(scaleOf(w), 0.15f + 0.01f * static_cast<float>(c.steps), 1e-5f);
        const Vector3 s = w.lv.ring->localScale();
        EXPECT_FLOAT_EQ(s.y, s.x);
        EXPECT_FLOAT_EQ(s.z, s.x);
    }
}

TEST(PlayerRing, StillPointerChangesNothingAndKeepsTheLastPosition) {
    World w;
    startedLevel(w);
    Finger f{w};
    f.press({100, 100});
    f.move({100, 120}, false);  // the detector saw no movement
    EXPECT_FLOAT_EQ(scaleOf(w), 0.15f);
    EXPECT_EQ(w.lv.control->oldPosition.y, 100);
    // Compared with the press, not with the unsampled 120: still up.
    f.move({100, 110});
    EXPECT_NEAR(scaleOf(w), 0.16f, 1e-5f);
    // Not held: nothing, whatever the flag says.
    f.release();
    f.move({100, 300});
    EXPECT_NEAR(scaleOf(w), 0.16f, 1e-5f);
    EXPECT_EQ(w.lv.control->oldPosition.y, 110);
}

TEST(PlayerRing, LimitsStopTheStepAfterItCrossesThem) {
    World w;
    startedLevel(w);
    w.lv.control->maxSize = 0.175f;
    w.lv.control->minSize = 0.125f;
    Finger f{w};
    f.press({100, 100});
    for (int i = 1; i <= 6; ++i) f.move({100, 100.f + 10.f * static_cast<float>(i)});
    EXPECT_NEAR(scaleOf(w), 0.18f, 1e-5f);  // one step beyond the limit
    for (int i = 1; i <= 10; ++i) f.move({100, 160.f - 10.f * static_cast<float>(i)});
    EXPECT_NEAR(scaleOf(w), 0.12f, 1e-5f);
}

TEST(PlayerRing, ZonesBlockTheirDirectionUntilAnythingLeaves) {
    World w;
    startedLevel(w);
    Finger f{w};
    Collider* hurdle = w.thing("Hurdle");
    Collider* volume = w.thing("TypesGetter");
    f.press({100, 100});

    w.lv.top->onTriggerEnter(hurdle);
    EXPECT_TRUE(Log::contains("HurdleTopCol"));
    f.move({100, 110});
    EXPECT_FLOAT_EQ(scaleOf(w), 0.15f);  // up blocked
    f.move({100, 105});
    EXPECT_NEAR(scaleOf(w), 0.14f, 1e-5f);  // down still free

    w.lv.bottom->onTriggerEnter(hurdle);
    EXPECT_TRUE(Log::contains("BottomColBottomCol"));
    f.move({100, 100});
    EXPECT_NEAR(scaleOf(w), 0.14f, 1e-5f);
    EXPECT_FALSE(w.lv.control->isScaleUp);
    EXPECT_FALSE(w.lv.control->isScaleDown);

    // The bottom zone leaving frees both, though the top one still touches.
    w.lv.bottom->onTriggerExit(hurdle);
    EXPECT_TRUE(w.lv.control->isScaleUp);
    EXPECT_TRUE(w.lv.control->isScaleDown);
    f.move({100, 120});
    EXPECT_NEAR(scaleOf(w), 0.15f, 1e-5f);

    // The obstacle volume blocks shrinking whichever zone meets it.
    w.lv.top->onTriggerEnter(volume);
    EXPECT_FALSE(w.lv.control->isScaleDown);
    EXPECT_TRUE(w.lv.control->isScaleUp);
    f.move({100, 90});
    EXPECT_NEAR(scaleOf(w), 0.15f, 1e-5f);
}

TEST(PlayerRing, FinishRingMeetingAZoneDecidesTheEnd) {
    World w;
    startedLevel(w);
    w.collect(5);
    w.lv.top->onTriggerEnter(w.thing("EndingRing(Clone)"));
    EXPECT_TRUE(w.lv.control->isScaleUp);  // no zone effect
    EXPECT_EQ(w.lv.manager->winError, 1);
    EXPECT_EQ(w.logCount("You Win"), 1u);
}

TEST(PlayerRing, TutorialGrowsToTheHintThenShrinksToStart) {
    World w;
    w.openLevel("CusLevel_1");
    w.e.step(0);
    Finger f{w};
    f.press({100, 100});
    float y = 100;
    // Down is locked at first.
    f.move({100, y -= 5});
    EXPECT_FLOAT_EQ(scaleOf(w), 0.15f);
    while (!w.lv.downArrow->activeSelf() && scaleOf(w) < 0.3f) f.move({100, y += 5});
    EXPECT_GE(scaleOf(w), 0.2199f);
    EXPECT_LE(scaleOf(w), 0.2301f);
    EXPECT_EQ(w.logCount("Go Down"), 1u);
    EXPECT_FALSE(w.lv.upArrow->activeSelf());
    EXPECT_FALSE(w.lv.control->isScaleUp);
    EXPECT_TRUE(w.lv.control->isScaleDown);
    EXPECT_TRUE(w.lv.hintCanvas->activeSelf());

    const float atHint = scaleOf(w);
    f.move({100, y += 5});  // up is locked now
    EXPECT_FLOAT_EQ(scaleOf(w), atHint);
    float before = scaleOf(w);
    while (w.e.prefs().getInt("FirstPlay") == 0 && scaleOf(w) > 0.05f) {
        before = scaleOf(w);
        f.move({100, y -= 5});
    }
    EXPECT_LE(before - PlayerController::kStep, 0.0701f);  // the step that started the game
    EXPECT_GE(before - PlayerController::kStep, 0.0599f);
    EXPECT_LT(scaleOf(w), 0.09f);  // growing back from there
    EXPECT_EQ(w.logCount("Start the game"), 1u);
    EXPECT_EQ(w.e.prefs().getInt("FirstPlay"), 1);
    EXPECT_TRUE(w.lv.control->isScaleUp);
    EXPECT_TRUE(w.lv.control->isScaleDown);
    EXPECT_FALSE(w.lv.hintCanvas->activeSelf());
    EXPECT_TRUE(w.lv.cameraTween->tween().isPlaying());
    f.release();
    // Travel began in the frame that started the game: one second is 60 frames from it.
    advance(w.e, 0.25f);
    EXPECT_GT(scaleOf(w), 0.09f);
    EXPECT_LT(scaleOf(w), 0.15f);
    advance(w.e, 0.75f - 2 * kStep);
    EXPECT_NEAR(w.lv.ring->localPosition().x, 2, 1e-3f);
    // Back at its starting size, which the level's first cubes ask for.
    EXPECT_FLOAT_EQ(scaleOf(w), 0.15f);
    EXPECT_FLOAT_EQ(w.lv.ring->localScale().z, 0.15f);
}

TEST(PlayerRing, ShatterBreaksTheCopyAndHidesTheRing) {
    World w;
    startedLevel(w);
    GameObject* breakable = w.lv.ring->child(1);
    w.lv.control->ShatterTheRing();
    EXPECT_TRUE(breakable->getComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(w.lv.breakable->meshExplodes, 1);
    EXPECT_FALSE(w.lv.ring->child(0)->activeSelf());
    w.e.step(0);
    EXPECT_EQ(w.lv.ring->child(1)->name(), "Zones");
}

TEST(PlayerRing, DisabledAtTheEndTheRingNoLongerScales) {
    World w;
    startedLevel(w);
    w.reachFinish();  // a loss with no cubes
    advance(w.e, 1.1f);
    ASSERT_FALSE(w.lv.control->enabled());
    Finger f{w};
    f.press({100, 100});
    f.move({100, 150});
    EXPECT_FLOAT_EQ(scaleOf(w), 0.15f);
    // The zones keep reacting.
    w.lv.top->onTriggerEnter(w.thing("Hurdle"));
    EXPECT_FALSE(w.lv.control->isScaleUp);
}

}  // namespace
}  // namespace leveltest
