// The pointer-movement detector: what the shared flag reads frame by frame while the
// primary button is pressed, held and released.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GameTypes.h"

#include "masks/DetermineIsMouseMoving.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "tests/support/SceneText.h"

using namespace engine;

namespace {

// Steps an engine through scripted pointer positions and button states and checks, after a step,
// what DetermineIsMouseMoving::MouseIsMoving() returns. The flag behind it is static, so it
// belongs to no engine, scene or detector and carries over between tests and scripts. The table
// test therefore sets the flag itself for each script, while the other two tests drive the
// fixture's engine through frame(), which sets the input before it steps.
class DetermineIsMouseMovingTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        e.time().setFixedStep(1.f / 60);
    }

    // A scene of the detectors with the THRESHOLDS, in order, named "MouseMoving 0", "MouseMoving 1", ...
    static std::string detectors(const std::vector<float>& thresholds) {
        std::string objects;
        // The comma goes before each object but the first. std::to_string writes six decimals, so
        // 4.9f reaches the scene as 4.900000, still under the distance of 5 that its script moves.
        for (size_t i = 0; i < thresholds.size(); ++i)
            objects += std::string(i ? ", " : "") + R"({"name": "MouseMoving )" + std::to_string(i) +
                       R"(", "components": [{"type": "DetermineIsMouseMoving", "threshold": )" +
                       std::to_string(thresholds[i]) + "}]}";
        return scenetext::objects("[" + objects + "]");
    }
    // One frame with the pointer at P and the primary button held or not.
    void frame(Vector2 p, bool held) {
        e.input().setPointerPosition(p);
        e.input().setButton(0, held);
        e.step(0);
    }
    Engine e;
};

struct Frame {
    Vector2 pointer;
    bool held;
    bool expected;
};

struct Script {
    const char* name;
    float threshold;
    bool startsMoving;  // the flag as an earlier scene left it
    std::vector<Frame> frames;
};

TEST_F(DetermineIsMouseMovingTest, FlagFollowsTheHeldPointerFrameByFrame) {
    // With threshold 5, going from x = 5 to 10.01 is 5.01 and reads true, while 0 to 5 is exactly
    // 5 and reads false. (0, 0) to (3, 4) is 5, which beats 4.9 but not 5. In the last script each
    // move is 2 against a threshold of 3; measured from the press point, x = 4 would already read
    // true.
    const Script scripts[] = {
        {"press frame publishes false whatever was before", 5, true, {{{100, 100}, true, false}}},
        {"press frame compares with itself, not with where the pointer was",
         5,
         false,
         {{{0, 0}, false, false}, {{300, 300}, true, false}}},
        {"holding still stays false", 5, false, {{{10, 10}, true, false}, {{10, 10}, true, false}, {{10, 10}, true, false}}},
        {"exactly the threshold is not moving; more is, for that frame only",
         5,
         false,
         {{{0, 0}, true, false}, {{5, 0}, true, false}, {{10.01f, 0}, true, true}, {{10.01f, 0}, true, false}}},
        {"distance is straight-line", 4.9f, false, {{{0, 0}, true, false}, {{3, 4}, true, true}}},
        {"straight-line distance at the threshold", 5, false, {{{0, 0}, true, false}, {{3, 4}, true, false}}},
        {"threshold 0: any movement counts", 0, false, {{{0, 0}, true, false}, {{0.5f, 0}, true, true}}},
        {"release keeps the last value, moving or not",
         1,
         false,
         {{{0, 0}, true, false}, {{20, 0}, true, true}, {{40, 0}, false, true}, {{400, 0}, false, true}}},
        {"movement while released is not sampled",
         1,
         false,
         {{{0, 0}, true, false}, {{0, 0}, false, false}, {{90, 90}, false, false}, {{90, 90}, true, false}}},
        {"each held frame compares with the previous held frame",
         3,
         false,
         {{{0, 0}, true, false}, {{2, 0}, true, false}, {{4, 0}, true, false}, {{6, 0}, true, false}}},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        // A new engine keeps one script's held button and last sampled position out of the next.
        Engine fresh;
        fresh.time().setFixedStep(1.f / 60);
        ASSERT_TRUE(scenetext::load(fresh, detectors({s.threshold})));
        fresh.step(0);  // the detector's first frame
        // Set after the detector's first frame, so nothing that frame does to the flag can reach
        // the script.
        DetermineIsMouseMoving::isMouseMoving = s.startsMoving;
        for (size_t i = 0; i < s.frames.size(); ++i) {
            const Frame& f = s.frames[i];
            fresh.input().setPointerPosition(f.pointer);
            fresh.input().setButton(0, f.held);
            fresh.step(0);
            EXPECT_EQ(DetermineIsMouseMoving::MouseIsMoving(), f.expected) << "frame " << i;
        }
    }
}

TEST_F(DetermineIsMouseMovingTest, FlagOutlivesTheDetectorAndItsScene) {
    ASSERT_TRUE(scenetext::loadFolder(e,
                                      {{"scenes.json", R"({"scenes": ["Level", "Menu"]})"},
                                       {"Level.json", scenetext::objects(R"([{"name": "MouseMoving",
                                           "components": [{"type": "DetermineIsMouseMoving"}]}])")},
                                       {"Menu.json", scenetext::objects("[]")}},
                                      ""));
    EXPECT_FALSE(DetermineIsMouseMoving::MouseIsMoving());
    e.loadSceneNow("Level");
    e.step(0);
    frame({0, 0}, true);
    frame({50, 0}, true);
    ASSERT_TRUE(DetermineIsMouseMoving::MouseIsMoving());
    // Released before the switch: a released frame keeps the flag, so the next step leaves it true
    // even if the detector still gets an update.
    e.input().setButton(0, false);
    e.loadScene("Menu");
    e.step(0);
    // A detector would publish false on this press frame, so reading true afterwards shows that
    // none ran.
    frame({50, 0}, true);  // pressed and still, but no detector to notice
    EXPECT_TRUE(DetermineIsMouseMoving::MouseIsMoving());
}

TEST_F(DetermineIsMouseMovingTest, TwoDetectorsShareTheFlagAndTheOneUpdatedLaterWins) {
    ASSERT_TRUE(scenetext::load(e, detectors({100, 0})));
    auto* strict = e.find("MouseMoving 0")->getComponent<DetermineIsMouseMoving>();
    auto* loose = e.find("MouseMoving 1")->getComponent<DetermineIsMouseMoving>();
    e.step(0);
    frame({0, 0}, true);
    // A move of 10 is over the loose threshold of 0 but under the strict 100, so the two disagree
    // and the flag shows which wrote last.
    frame({10, 0}, true);
    EXPECT_TRUE(DetermineIsMouseMoving::MouseIsMoving()) << "the loose detector runs after the strict one";

    // Re-enabling puts the strict one last in the frame.
    strict->setEnabled(false);
    strict->setEnabled(true);
    frame({20, 0}, true);
    EXPECT_FALSE(DetermineIsMouseMoving::MouseIsMoving());

    // Each keeps its own last position: one that sat out a few frames compares with where
    // the pointer was when it last sampled.
    strict->threshold = loose->threshold = 15;
    // The loose one stops sampling at (20, 0). The strict one then sees two moves of 10, both
    // under 15. The button stays held, so no press frame gives the loose one a new starting point:
    // back on at (0, 0) it measures 20 and writes true.
    loose->setEnabled(false);
    frame({10, 0}, true);
    frame({0, 0}, true);
    ASSERT_FALSE(DetermineIsMouseMoving::MouseIsMoving());
    loose->setEnabled(true);  // now updated after the strict one
    frame({0, 0}, true);
    EXPECT_TRUE(DetermineIsMouseMoving::MouseIsMoving());
}

}  // namespace
