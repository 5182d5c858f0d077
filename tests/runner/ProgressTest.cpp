// The screen-space progress bar's hook and the two feeders that drive it.
#include <gtest/gtest.h>

#include <string>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/UIImage.h"
#include "runner/DistanceCalculate.h"
#include "runner/ProgressCanvas.h"
#include "runner/WaypointDistanceFromPlayer.h"
#include "tests/shell/ShellTestUtil.h"
#include "tests/support/SceneText.h"

using namespace engine;

namespace {

// A canvas NAME with its bar at "BG/ProgressBar", half full.
std::string canvasObject(const std::string& name, bool active = true) {
    // An inactive canvas is still part of the scene, but its component is not enabled by the load,
    // so it does not take the hook until a test activates it.
    std::string text = R"({"name": ")";
    text += name;
    text += R"(", "active": )";
    text += active ? "true" : "false";
    text += R"(, "components": [{"type": "ProgressCanvas"}], "children": [{"name": "BG", "children": [
             {"name": "ProgressBar", "components": [{"type": "UIImage", "fillAmount": 0.5}]}]}]})";
    return text;
}

// Each test gets a fresh engine, while the hook is a static of ProgressCanvas that belongs to no
// engine. A test either loads a canvas that installs its own hook or assigns a lambda to count and
// record what a feeder sends.
class ProgressTest : public ::testing::Test {
protected:
    // Scene text names components by type, so the types are registered before anything is loaded.
    // With the fixed step set, step(0) still advances one whole frame.
    void SetUp() override {
        registerGameTypes();
        e.time().setFixedStep(shelltest::kStep);
    }

    // Loads the scene of OBJECTS (a JSON list) into ENGINE.
    static void load(Engine& engine, const std::string& objects) {
        // A failed ASSERT here returns from this helper only; the calling test runs on.
        ASSERT_TRUE(scenetext::load(engine, "{\"objects\": " + objects + "}"));
    }
    void load(const std::string& objects) { load(e, objects); }
    // The canvas has to be active by now, because find() does not see inactive objects.
    UIImage* bar(const std::string& canvas) { return e.find(canvas + "/BG/ProgressBar")->getComponent<UIImage>(); }

    Engine e;
};

TEST_F(ProgressTest, HookFollowsTheCanvasEnabledLastEvenWhenItIsDisabled) {
    // Checked before the load, since enabling a canvas is what fills the hook.
    EXPECT_FALSE(ProgressCanvas::delegateFillAmount);
    const std::string canvases = canvasObject("First") + ", " + canvasObject("Second", false);
    load("[" + canvases + "]");
    UIImage* first = bar("First");
    ProgressCanvas::delegateFillAmount(0.25f);
    EXPECT_FLOAT_EQ(first->fillAmount, 0.25f);

    // Second is still inactive and so out of reach of find(); it is taken as the last root because
    // it is listed last, and the name check guards that assumption.
    GameObject* secondCanvas = e.roots().back();
    ASSERT_EQ(secondCanvas->name(), "Second");
    secondCanvas->setActive(true);
    UIImage* second = bar("Second");
    ProgressCanvas::delegateFillAmount(0.75f);
    EXPECT_FLOAT_EQ(first->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(second->fillAmount, 0.75f);

    // Disabling does not hand the hook back to First: 0.1 still lands in Second's bar.
    secondCanvas->getComponent<ProgressCanvas>()->setEnabled(false);
    ProgressCanvas::delegateFillAmount(0.1f);
    EXPECT_FLOAT_EQ(second->fillAmount, 0.1f);

    // Once its canvas is gone the hook reaches nothing, and says nothing.
    e.destroy(secondCanvas);
    // The frame lets the destruction take effect before the hook is called again.
    e.step(0);
    ProgressCanvas::delegateFillAmount(0.9f);
    EXPECT_FLOAT_EQ(first->fillAmount, 0.25f);
}

TEST_F(ProgressTest, DistanceFillUsesTheFirstChosenAxisForTheWholeWay) {
    struct Case {
        const char* name;
        const char* axes;
        float fillAtStart;  // |1 - 13 / |axis distance|| for a destination (4, 3, 12) away
    };
    // The numerator is the straight distance, sqrt(16 + 9 + 144) = 13, and only the divisor
    // depends on the axis. X gives |1 - 13/4| = 2.25, Z gives |1 - 13/12| = 1/12. With X and Z
    // both set the result is again 2.25, so X wins.
    const Case cases[] = {
        {"X", R"("directionX": true)", 2.25f},
        {"Y", R"("directionY": true)", 13.f / 3 - 1},
        {"Z", R"("directionZ": true)", 1.f / 12},
        {"X and Z", R"("directionX": true, "directionZ": true)", 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        local.time().setFixedStep(shelltest::kStep);
        // No real feed can be negative, as the fill is an absolute value, so -1 means nothing
        // arrived.
        float fed = -1;
        int feeds = 0;
        // The scene below has no ProgressCanvas, so nothing replaces this lambda.
        ProgressCanvas::delegateFillAmount = [&](float f) {
            fed = f;
            ++feeds;
        };
        load(local, R"([{"name": "Goal", "position": [5, 4, 12]},
            {"name": "Ring", "position": [1, 1, 0], "components": [
              {"type": "DistanceCalculate", "destinationPoint": {"ref": "Goal"}, )" + std::string(c.axes) + "}]}]");
        GameObject* ring = local.find("Ring");
        local.step(0);
        EXPECT_EQ(feeds, 1);
        EXPECT_NEAR(fed, c.fillAtStart, 1e-4f);
        // Distance 0 gives |1 - 0| = 1 on each axis. This needs the divisor measured at the start:
        // taken here it would be 0.
        ring->setPosition(local.find("Goal")->position());
        local.step(0);
        EXPECT_NEAR(fed, 1, 1e-5f);  // arrived
    }
}

TEST_F(ProgressTest, DistanceFeederWithoutAnAxisSaysSoAndFeedsNothing) {
    int feeds = 0;
    ProgressCanvas::delegateFillAmount = [&](float) { ++feeds; };
    load(R"([{"name": "Goal", "position": [5, 0, 0]},
             {"name": "Ring", "components": [{"type": "DistanceCalculate", "destinationPoint": {"ref": "Goal"}}]}])");
    shelltest::advance(e, 0.5f);
    EXPECT_TRUE(Log::contains("There should be a direction"));
    EXPECT_EQ(feeds, 0);
}

// The straight distance is 5 but the X distance is 0, so the division would give infinity; the
// feeder must stay silent instead.
TEST_F(ProgressTest, DistanceFeederWithNoWayAlongItsAxisFeedsNoNonsense) {
    int feeds = 0;
    ProgressCanvas::delegateFillAmount = [&](float) { ++feeds; };
    // The goal straight above: no way along X.
    load(R"([{"name": "Goal", "position": [0, 5, 0]},
             {"name": "Ring", "components": [
               {"type": "DistanceCalculate", "destinationPoint": {"ref": "Goal"}, "directionX": true}]}])");
    shelltest::advance(e, 0.5f);
    EXPECT_EQ(feeds, 0);
}

// Unlike the distance tests, this one runs the whole path from feeder through the hook to a real
// bar image.
TEST_F(ProgressTest, WaypointFeederGivesTheRingsShareOfTheFinishX) {
    const std::string canvas = canvasObject("ProgressCanvas");
    load("[" + canvas + R"(, {"name": "Ring"},
          {"name": "EndingRing", "position": [40, 3, 0]},
          {"name": "Feeder", "components": [
            {"type": "WaypointDistanceFromPlayer", "player": {"ref": "Ring"}, "vectoryRing": {"ref": "EndingRing"}}]}])");
    UIImage* bar = this->bar("ProgressCanvas");
    GameObject* ring = e.find("Ring");
    GameObject* finish = e.find("EndingRing");

    struct Step {
        float ringX;
        float fill;
    };
    // The fill is ring X over finish X, so 10 / 40 = 0.25. The first step must bring the bar from
    // its authored 0.5 down to 0, and 44 / 40 = 1.1 shows that passing the finish is not clamped.
    // The differing heights, 1 and 3, play no part.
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
