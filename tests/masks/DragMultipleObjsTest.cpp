// The multi-pour: three targets in order, one hand-over after the last, the release event on
// every release, Type3's bowl material growing at each pour, and style None stopping after
// its first pour.
#include "masks/DragMultipleObjs.h"
#include "tests/cooking/KitchenFixture.h"

using namespace kitchen;

namespace {

// The jug rests at (3, 3, 0) and pours for 1 s: back home (or gone) 2.5 s after a drop.
std::string jugScene(const std::string& extra, const char* turn = "AmIFirst") {
    // The value of turn is closed with its quote before extra is appended, so extra must be empty
    // or start with a comma and hold further fields of the DragMultipleObjs component.
    return R"({"name": "Tin1", "scale": [0.1, 0.1, 0.1]}, {"name": "Tin2", "scale": [0.1, 0.1, 0.1]},
      {"name": "Tin3", "scale": [0.1, 0.1, 0.1]}, {"name": "Batter", "scale": [1, 1, 1]},
      {"name": "Jug", "position": [3, 3, 0], "components": [
        {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "DragMultipleObjs", "oldPos": [3, 3, 0], "area": {"ref": "Bowl"}, "targetRotation": [0, 0, -60],
         "targetPosition": [[-1, 0, 0], [0, 0, 0], [1, 0, 0]], "targetScale": [0.5, 0.5, 0.5],
         "targetMaterial": [{"ref": "Tin1"}, {"ref": "Tin2"}, {"ref": "Tin3"}],
         "targetMaterialScale": [1, 1, 1], "targetMaterialScaleTime": 1,
         "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject",
         "bowlMaterial": {"ref": "Batter"}, "bowlMaterialScale": [-0.2, -0.2, 0], "turn": ")" +
           std::string(turn) + "\"" + extra + "}]}";
}

class DragMultipleObjsTest : public KitchenTest {
protected:
    void loadJug(const std::string& extra, const char* turn = "AmIFirst") {
        ASSERT_TRUE(load(jugScene(extra, turn)));
        jug = find("Jug");
        tool = jug->getComponent<DragMultipleObjs>();
        // Registered before the first frame and before any drop, so ups counts every release a
        // test makes.
        tool->addActionUpEvent([this] { ++ups; });
        frame();
    }
    Vector3 scaleOf(const char* name) { return find(name)->localScale(); }
    GameObject* jug = nullptr;
    DragMultipleObjs* tool = nullptr;
    int ups = 0;
};

TEST_F(DragMultipleObjsTest, PoursEachTargetInTurnAndHandsOverAfterTheLast) {
    loadJug(R"(, "Type": "Type3")");
    dropAt(jug, {-3, 0, 0});  // refused, and still an event
    EXPECT_EQ(ups, 1);
    // The refused jug must be free to drag again before the loop's first drop.
    advance(0.6f);
    EXPECT_TRUE(tool->IsDragWork);

    const char* tins[] = {"Tin1", "Tin2", "Tin3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        dropAt(jug, {0, -2, 0});
        // Restarts the clock that advanceTo measures from, so the times below count from this drop
        // in every pass.
        mark();
        // One event came from the refused drop and i + 1 from the loop: 2, 3, then 4.
        EXPECT_EQ(ups, 2 + i);
        EXPECT_FALSE(tool->IsDragWork);
        advanceTo(0.5f + kStep);
        // i - 1 gives x = -1, 0, 1, the three entries of targetPosition in order.
        EXPECT_TRUE(near(jug->localPosition(), {i - 1.f, 0, 0}));
        advanceTo(2.0f + kStep);
        EXPECT_TRUE(near(scaleOf(tins[i]), {1, 1, 1}));
        // Tins whose turn has not come keep their starting scale, so a pour fills its own target
        // alone.
        for (int j = i + 1; j < 3; ++j) EXPECT_TRUE(near(scaleOf(tins[j]), {0.1f, 0.1f, 0.1f}));
        // bowlMaterialScale is added once per pour: x and y go 0.8, 0.6, 0.4, while its z of 0
        // leaves depth at 1.
        EXPECT_TRUE(near(scaleOf("Batter"), {1 - 0.2f * (i + 1), 1 - 0.2f * (i + 1), 1}));
        // Just short of 2.5 s nothing is handed over yet; in the last pass this pins the call to
        // the end of the pour.
        advanceTo(2.5f - 3 * kStep);
        EXPECT_EQ(next()->calls, 0);
        advanceTo(2.5f + kStep);
        if (i < 2) {
            EXPECT_TRUE(tool->IsDragWork);  // grabbed again while it flies home
            advanceTo(3.0f + kStep);
            EXPECT_TRUE(near(jug->localPosition(), {3, 3, 0}));
            EXPECT_TRUE(near(jug->localScale(), {1, 1, 1}));  // no pulse
        }
    }
    EXPECT_EQ(next()->calls, 1);
    EXPECT_FALSE(tool->IsDragWork);
    // After the third pour the jug leaves for (50, 50, 0) instead of going home, and the hand-over
    // is not repeated.
    advance(0.6f);
    EXPECT_TRUE(near(jug->localPosition(), {50, 50, 0}));
    EXPECT_EQ(next()->calls, 1);
}

TEST_F(DragMultipleObjsTest, LastToolLeavesWithoutAMessage) {
    loadJug(R"(, "Type": "Type3")", "AmILast");
    // Unlike the AmIFirst tests, this one sends the jug InitiateObject before its first drop.
    e.sendMessage(jug, "InitiateObject");
    for (int i = 0; i < 3; ++i) {
        dropAt(jug, {0, -2, 0});
        // Outlasts the 3.0 s that a pour and the flight home take, so each drop starts from rest.
        advance(3.1f);
    }
    advance(0.6f);
    EXPECT_TRUE(near(jug->localPosition(), {50, 50, 0}));
    EXPECT_EQ(next()->calls, 0);
}

TEST_F(DragMultipleObjsTest, StyleNoneStopsAtItsFirstPourPosition) {
    loadJug(R"(, "Type": "None")");
    dropAt(jug, {0, -2, 0});
    // Long enough for a Type3 jug to be home again, so still being at the first target, at
    // targetScale, means it stopped there.
    advance(3.5f);
    EXPECT_TRUE(near(jug->localPosition(), {-1, 0, 0}));
    EXPECT_TRUE(near(jug->localScale(), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(near(scaleOf("Tin1"), {1, 1, 1}));
    EXPECT_TRUE(near(scaleOf("Batter"), {1, 1, 1}));  // only Type3 grows it
    EXPECT_FALSE(tool->IsDragWork);
    // Dragging is off, so this second drop starts no pour and Tin2 stays at 0.1.
    dropAt(jug, {0, -2, 0});
    advance(3);
    EXPECT_TRUE(near(scaleOf("Tin2"), {0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(next()->calls, 0);
}

TEST_F(DragMultipleObjsTest, TooFewPositionsAreReported) {
    // Loaded directly because jugScene always gives three positions for three targets; here one
    // position faces two.
    ASSERT_TRUE(load(R"({"name": "Tin1"}, {"name": "Tin2"}, {"name": "Jug", "components": [
        {"type": "DragMultipleObjs", "area": {"ref": "Bowl"}, "targetPosition": [[0, 0, 0]],
         "targetMaterial": [{"ref": "Tin1"}, {"ref": "Tin2"}]}]})"));
    EXPECT_TRUE(Log::contains("DragMultipleObjs on \"Jug\": targetPosition holds 1 positions for 2 targets"));
}

}  // namespace
