// The dual tool: area 1 then area 2, each with its own message carrying the tool; a failed
// drop goes back where its task started; the pulse stops on the first moved frame.
#include "HandOverReceiver.h"
#include "KitchenFixture.h"
#include "cooking/DragDual.h"

using namespace kitchen;

namespace {

class DragDualTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        Registry::add<ObjectReceiver>();
        ASSERT_TRUE(load(R"({"name": "Rack", "components": [{"type": "ObjectReceiver"}]},
          {"name": "Plate", "position": [2.5, 2.5, 0], "children": [
            {"name": "BL", "position": [-0.5, -0.5, 0]}, {"name": "BR"}, {"name": "TR", "position": [0.5, 0.5, 0]},
            {"name": "TL"}]},
          {"name": "Tin", "position": [-3, 3, 0], "components": [
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "DragDual", "oldPos": [-3, 3, 0], "toopupPos": [0, -1.5, 0], "toopupScale": [0.8, 0.8, 1],
             "nextTool": {"ref": "Rack"}, "firstTaskCompleteEvent": "OnRack", "secondTaskCompleteEvent": "OnPlate",
             "area1Parent": {"ref": "Bowl"}, "area2Parent": {"ref": "Plate"}}]})"));
        tin = find("Tin");
        tool = tin->getComponent<DragDual>();
        rack = find("Rack")->getComponent<ObjectReceiver>();
        frame();
    }
    // Drops the tin at AT and lets the 0.5 s tween end.
    void dropAndSettle(Vector3 at) {
        dropAt(tin, at);
        advance(0.55f);
    }
    GameObject* tin = nullptr;
    DragDual* tool = nullptr;
    ObjectReceiver* rack = nullptr;
};

TEST_F(DragDualTest, TwoAreasInTurnEachWithItsMessage) {
    dropAndSettle({2.5f, 2.5f, 0});  // area 2 first: refused
    EXPECT_TRUE(near(tin->localPosition(), {-3, 3, 0}));
    EXPECT_TRUE(rack->got.empty());

    dropAt(tin, {0, -2, 0});
    mark();
    EXPECT_FALSE(tool->IsDragWork);
    advanceTo(0.5f - kStep);
    EXPECT_TRUE(rack->got.empty());
    advanceTo(0.5f + kStep);
    ASSERT_EQ(rack->got.size(), 1u);
    EXPECT_EQ(rack->got[0], std::make_pair(std::string("OnRack"), tin));
    EXPECT_TRUE(tool->IsDragWork);
    EXPECT_TRUE(near(tin->localPosition(), {0, -1.5f, 0}));
    EXPECT_TRUE(near(tin->localScale(), {0.8f, 0.8f, 1}));

    dropAndSettle({0, -2, 0});  // area 1 again: back to the settle point, not home
    EXPECT_TRUE(near(tin->localPosition(), {0, -1.5f, 0}));
    EXPECT_EQ(rack->got.size(), 1u);

    dropAt(tin, {2.5f, 2.5f, 0});
    mark();
    advanceTo(0.5f - kStep);
    EXPECT_EQ(rack->got.size(), 1u);
    advanceTo(0.5f + kStep);
    ASSERT_EQ(rack->got.size(), 2u);
    EXPECT_EQ(rack->got[1], std::make_pair(std::string("OnPlate"), tin));
    EXPECT_TRUE(near(tin->localPosition(), {-3, 3, 0}));
    EXPECT_TRUE(near(tin->localScale(), {0.8f, 0.8f, 1}));
    EXPECT_FALSE(tool->IsDragWork);
    EXPECT_EQ(logCount("InArea"), 2u);

    e.sendMessage(tin, "InitiateObject");  // the count stays: only area 2 takes it now
    dropAndSettle({0, -2, 0});
    EXPECT_EQ(rack->got.size(), 2u);
}

TEST_F(DragDualTest, PulseStopsOnTheFirstMovedFrameNotAtThePress) {
    e.sendMessage(tin, "InitiateObject");
    advance(0.2f);
    press(tin);
    // Held still: the pulse goes on as drawn, a whole swell of 0.1 and back each 0.5 s pass
    // (not the 0.25 s settle of a stopped pulse).
    advance(0.5f);
    auto [lo, hi] = scaleRange(tin, 0.5f);
    EXPECT_GT(hi, 1.095f);
    EXPECT_LT(lo, 1.005f);
    hold({-2, 3, 0});
    advance(0.3f);
    EXPECT_TRUE(near(tin->localScale(), {1, 1, 1}));
    EXPECT_TRUE(near(tin->position(), {-2, 3, 4}));
}

}  // namespace
