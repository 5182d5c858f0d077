// The screen-space progress bar's hook and the two feeders that drive it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/UIImage.h"
#include "runner/DistanceCalculate.h"
#include "runner/ProgressCanvas.h"
#include "runner/WaypointDistanceFromPlayer.h"
#include "tests/shell/ShellTestUtil.h"

using namespace engine;

namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(shelltest::kStep);
    }

    // A canvas with its bar at "BG/ProgressBar", half full.
    UIImage* makeCanvas(const std::string& name) {
        GameObject* canvas = e.createObject(name);
        GameObject* bar = e.createObject("ProgressBar", e.createObject("BG", canvas));
        auto* image = bar->addComponent<UIImage>();
        image->fillAmount = 0.5f;
        canvas->addComponent<ProgressCanvas>();
        return image;
    }

    Engine e;
};

TEST_F(ProgressTest, HookFollowsTheCanvasEnabledLastEvenWhenItIsDisabled) {
    EXPECT_FALSE(ProgressCanvas::delegateFillAmount);
    UIImage* first = makeCanvas("First");
    ProgressCanvas::delegateFillAmount(0.25f);
    EXPECT_FLOAT_EQ(first->fillAmount, 0.25f);

    UIImage* second = makeCanvas("Second");
    ProgressCanvas::delegateFillAmount(0.75f);
    EXPECT_FLOAT_EQ(first->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(second->fillAmount, 0.75f);

    second->gameObject()->parent()->parent()->getComponent<ProgressCanvas>()->setEnabled(false);
    ProgressCanvas::delegateFillAmount(0.1f);
    EXPECT_FLOAT_EQ(second->fillAmount, 0.1f);

    // Once its canvas is gone the hook reaches nothing, and says nothing.
    e.destroy(second->gameObject()->parent()->parent());
    e.step(0);
    ProgressCanvas::delegateFillAmount(0.9f);
    EXPECT_FLOAT_EQ(first->fillAmount, 0.25f);
}

TEST_F(ProgressTest, DistanceFillUsesTheFirstChosenAxisForTheWholeWay) {
    struct Case {
        const char* name;
        bool x, y, z;
        float fillAtStart;  // |1 - 13 / |axis distance|| for a destination (4, 3, 12) away
    };
    const Case cases[] = {
        {"X", true, false, false, 2.25f},
        {"Y", false, true, false, 13.f / 3 - 1},
        {"Z", false, false, true, 1.f / 12},
        {"X and Z", true, false, true, 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        local.time().setFixedStep(shelltest::kStep);
        float fed = -1;
        int feeds = 0;
        ProgressCanvas::delegateFillAmount = [&](float f) {
            fed = f;
            ++feeds;
        };
        GameObject* goal = local.createObject("Goal");
        goal->setPosition({5, 4, 12});
        GameObject* ring = local.createObject("Ring");
        ring->setPosition({1, 1, 0});
        auto* feeder = ring->addComponent<DistanceCalculate>();
        feeder->destinationPoint = goal;
        feeder->directionX = c.x;
        feeder->directionY = c.y;
        feeder->directionZ = c.z;
        local.step(0);
        EXPECT_EQ(feeds, 1);
        EXPECT_NEAR(fed, c.fillAtStart, 1e-4f);
        ring->setPosition(goal->position());
        local.step(0);
        EXPECT_NEAR(fed, 1, 1e-5f);  // arrived
    }
}

TEST_F(ProgressTest, DistanceFeederWithoutAnAxisSaysSoAndFeedsNothing) {
    int feeds = 0;
    ProgressCanvas::delegateFillAmount = [&](float) { ++feeds; };
    GameObject* goal = e.createObject("Goal");
    goal->setPosition({5, 0, 0});
    auto* feeder = e.createObject("Ring")->addComponent<DistanceCalculate>();
    feeder->destinationPoint = goal;
    shelltest::advance(e, 0.5f);
    EXPECT_TRUE(Log::contains("There should be a direction"));
    EXPECT_EQ(feeds, 0);
}

TEST_F(ProgressTest, DistanceFeederWithNoWayAlongItsAxisFeedsNoNonsense) {
    int feeds = 0;
    ProgressCanvas::delegateFillAmount = [&](float) { ++feeds; };
    GameObject* goal = e.createObject("Goal");
    goal->setPosition({0, 5, 0});  // straight above: no way along X
    auto* feeder = e.createObject("Ring")->addComponent<DistanceCalculate>();
    feeder->destinationPoint = goal;
    feeder->directionX = true;
    shelltest::advance(e, 0.5f);
    EXPECT_EQ(feeds, 0);
}

TEST_F(ProgressTest, WaypointFeederGivesTheRingsShareOfTheFinishX) {
    UIImage* bar = makeCanvas("ProgressCanvas");
    GameObject* ring = e.createObject("Ring");
    GameObject* finish = e.createObject("EndingRing");
    finish->setPosition({40, 3, 0});
    auto* feeder = e.createObject("Feeder")->addComponent<WaypointDistanceFromPlayer>();
    feeder->player = ring;
    feeder->vectoryRing = finish;

    struct Step {
        float ringX;
        float fill;
    };
    for (const Step s : {Step{0, 0}, Step{10, 0.25f}, Step{30, 0.75f}, Step{40, 1}, Step{44, 1.1f}}) {
        ring->setPosition({s.ringX, 1, 0});
        e.step(0);
        EXPECT_NEAR(bar->fillAmount, s.fill, 1e-5f) << "ring at " << s.ringX;
    }
    // A finish at X 0 gives no fraction: the bar keeps what it had.
    finish->setPosition({0, 3, 0});
    e.step(0);
    EXPECT_NEAR(bar->fillAmount, 1.1f, 1e-5f);
}

}  // namespace
