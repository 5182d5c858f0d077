// What behaviours read from the input during a frame: button edges, the back key and touches.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

using namespace engine;

namespace {

// One row of what a behaviour sees in a single frame. The tests change the Input between steps,
// InputProbe adds a row from onUpdate on each step, and the rows are then compared as a whole in
// the order down, held, up, back, touches. SetUp runs one step and throws its row away, so the
// first row belongs to the first step after the test's own input.
struct Seen {
    bool down, held, up, back;
    int touches;
    bool operator==(const Seen&) const = default;
};

class InputProbe : public Behaviour {
public:
    std::vector<Seen> frames;
    // All five values are read inside the update, because edges last one frame and would be gone
    // or changed if read after the step.
    void onUpdate() override {
        Input& in = engine().input();
        frames.push_back({in.getMouseButtonDown(0), in.getMouseButton(0), in.getMouseButtonUp(0), in.backKeyDown(),
                          in.touchCount()});
    }
};

class InputEdgesTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(1.f / 60);
        probe = e.createObject("probe")->addComponent<InputProbe>();
        e.step(0);
        probe->frames.clear();
    }
    Engine e;
    InputProbe* probe = nullptr;
};

using Frames = std::vector<Seen>;

// A click shorter than a frame must not be lost. The first row has down, held and up all true,
// although the button is already released when the frame runs; the second row is clear.
TEST_F(InputEdgesTest, PressAndReleaseBetweenTwoFramesAreBothEdges) {
    e.input().setButton(0, true);
    e.input().setButton(0, false);
    e.step(0);
    e.step(0);
    EXPECT_EQ(probe->frames, (Frames{{true, true, true, false, 0}, {false, false, false, false, 0}}));
}

TEST_F(InputEdgesTest, HeldButtonHasOneEdgeEachWay) {
    e.input().setButton(0, true);
    e.step(0);
    e.input().setButton(0, true);  // repeated reports of the same state are not new presses
    e.step(0);
    e.step(0);
    e.input().setButton(0, false);
    e.step(0);
    e.step(0);
    // Five steps give five rows: down in the first only, held in the first three, up in the fourth
    // only. On the release frame held is already false.
    EXPECT_EQ(probe->frames, (Frames{{true, true, false, false, 0},
                                     {false, true, false, false, 0},
                                     {false, true, false, false, 0},
                                     {false, false, true, false, 0},
                                     {false, false, false, false, 0}}));
}

TEST_F(InputEdgesTest, BackKeyLastsOneFrame) {
    e.input().pressBack();
    e.step(0);
    e.step(0);
    EXPECT_EQ(probe->frames, (Frames{{false, false, false, true, 0}, {false, false, false, false, 0}}));
}

// The switch filters what is read and not what is stored: turning it back on brings the second
// touch back with its position, with no new report in between.
TEST_F(InputEdgesTest, MultiTouchSwitchLimitsTheTouchesReported) {
    Input& in = e.input();
    in.setTouches({{1, TouchPhase::Began, {10, 10}}, {2, TouchPhase::Began, {50, 60}}});
    in.setMultiTouchEnabled(false);
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 1);
    EXPECT_EQ(in.touch(1).fingerId, 0) << "the second touch is not reported";
    in.setMultiTouchEnabled(true);
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(1).position, (Vector2{50, 60}));

    e.step(0);
    // No new touches were set, so the step itself turned Began into Stationary.
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    // During the step the probe still counts two touches. Afterwards the ended one is dropped and
    // finger 2 moves from index 1 to index 0, so a finger must be followed by its id and not by
    // its index.
    in.setTouches({{1, TouchPhase::Ended, {10, 10}}, {2, TouchPhase::Moved, {55, 60}}});
    e.step(0);
    EXPECT_EQ(in.touchCount(), 1) << "an ended touch is gone the next frame";
    EXPECT_EQ(in.touch(0).fingerId, 2);
    EXPECT_EQ(probe->frames.back().touches, 2) << "the frame that saw it end still counted it";
}

}  // namespace
