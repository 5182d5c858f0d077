// The piping bag: its tweens run only while it is worked inside the area (paused outside
// and on release); the icing bag stamps where it stood one frame behind the finger, once a
// moved frame, and hands over at its count.
#include "cooking/DragForPipebag.h"
#include "masks/PeelingPipebag.h"
#include "platform/tween/TweenAnimation.h"
#include "tests/cooking/KitchenFixture.h"

using namespace kitchen;

namespace {

// The bag sits on layer 2 ("Ignore Raycast"), so the point query under it finds the cake
// and not the bag's own collider.
class PipebagTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        std::string scene = sceneWith(R"({"name": "Cake", "position": [0, -2, 0], "components": [
            {"type": "BoxCollider2D", "size": [2, 2]}]},
          {"name": "Icing"},
          {"name": "Bag", "position": [3, -2, 0], "layer": 2, "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5]},
            {"type": "PlayTweensInArea", "area": {"ref": "Bowl"}, "tweenId": "idPipebagAnim"},
            {"type": "PeelingPipebag", "mask": {"template": "Dot"}, "maskParent": {"ref": "Icing"}, "totalMask": 2,
             "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject"},
            {"type": "DragForPipebag", "bowlPostionParent": {"ref": "Bowl"}}],
           "children": [{"name": "Nozzle", "components": [{"type": "TweenAnimation", "property": "localScale",
             "endValue": [2, 2, 2], "duration": 10, "id": "idPipebagAnim", "autoplay": false}]}]})");
        ASSERT_TRUE(scenetext::load(e, scene, {{"Dot", dot()}}));
        bag = find("Bag");
        nozzle = find("Bag/Nozzle");
        icing = find("Icing");
        frame();
    }
    virtual std::string dot() const { return R"({"object": {"name": "Dot"}})"; }
    bool piping() { return nozzle->getComponent<TweenAnimation>()->tween().isPlaying(); }
    GameObject *bag = nullptr, *nozzle = nullptr, *icing = nullptr;
};

// The bowl's area (x -1..1, y -3..-1) is the cake's here. The icing bag, listed first,
// moves the bag before the piping bag judges it.
TEST_F(PipebagTest, TweensRunWhileWorkedInsideTheAreaOnly) {
    press(bag);
    struct Step {
        Vector3 finger;
        bool piping;
    } steps[] = {
        {{0, -2, 0}, false},    // started from outside: not played
        {{0, -2, 0}, true},     // held inside, still: played
        {{0.2f, -2, 0}, true},
        {{3, -2, 0}, false},    // moved out: paused
        {{3, -2, 0}, false},
        {{0.1f, -2, 0}, false},  // judged outside before it moved, though it ends inside
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.finger.x);
        hold(s.finger);
        EXPECT_EQ(piping(), s.piping);
    }
    hold({0.1f, -2, 0});
    EXPECT_TRUE(piping());
    release({0.1f, -2, 0});  // a release inside pauses too
    EXPECT_FALSE(piping());
}

TEST_F(PipebagTest, IcingLandsOneFrameBehindTheFingerAndHandsOverAtItsCount) {
    press(bag);
    hold({0, -2, 0});  // the bag stood at (3, -2), off the cake: logged as moving, no stamp
    EXPECT_EQ(icing->children().size(), 0u);
    hold({0.5f, -2, 0});  // stamps at (0, -2), where it stood
    ASSERT_EQ(icing->children().size(), 1u);
    EXPECT_TRUE(near(icing->children()[0]->position(), {0, -2, 0}));
    hold({0.5f, -2, 0});  // once more where it now stands
    EXPECT_EQ(next()->calls, 1);
    hold({0.5f, -2, 0});  // still
    EXPECT_EQ(icing->children().size(), 2u);
    EXPECT_EQ(logCount("Mouse is Still"), 1u);
    EXPECT_EQ(logCount("Masking Complted"), 1u);
    bag->getComponent<PeelingPipebag>()->IsDragWork = false;
    bag->getComponent<DragForPipebag>()->IsDragWork = false;
    hold({-0.5f, -2, 0});  // the gate shut: it neither follows nor stamps
    EXPECT_TRUE(near(bag->position(), {0.5f, -2, 4}));
    EXPECT_EQ(icing->children().size(), 2u);
}

TEST_F(PipebagTest, InitiateObjectSlidesTheBagToItsWorkingPlace) {
    bag->getComponent<PeelingPipebag>()->IsDragWork = false;
    e.sendMessage(bag, "InitiateObject");
    advance(0.55f);
    EXPECT_TRUE(near(bag->localPosition(), {-1.5f, 0, 0}));
    EXPECT_TRUE(bag->getComponent<PeelingPipebag>()->IsDragWork);
}

// Icing dots carrying colliders (radius 0.3): the point query finds a dot laid earlier on top
// of the cake, and the bag lays and counts nothing there, so working one spot never
// finishes the icing.
class CoveringPipebagTest : public PipebagTest {
    std::string dot() const override {
        return R"({"object": {"name": "Dot", "components": [{"type": "CircleCollider2D", "radius": 0.3}]}})";
    }
};

TEST_F(CoveringPipebagTest, IcingIsNotLaidTwiceOnOneSpot) {
    bag->getComponent<PeelingPipebag>()->totalMask = 3;
    press(bag);
    hold({0, -2, 0});
    hold({0.2f, -2, 0});  // stamps at (0, -2)
    for (int i = 0; i < 20; ++i) hold({i % 2 ? 0.2f : 0.f, -2, 0});  // rubbing to and fro over it
    EXPECT_EQ(icing->children().size(), 1u);
    hold({0.6f, -2, 0});   // (0.2, -2) is covered by the first dot still
    hold({-0.6f, -2, 0});  // (0.6, -2) is not
    EXPECT_EQ(icing->children().size(), 2u);
    EXPECT_EQ(next()->calls, 0);
    hold({-0.6f, -2, 0});  // nor (-0.6, -2): the third hands over
    EXPECT_EQ(icing->children().size(), 3u);
    EXPECT_EQ(next()->calls, 1);
}

}  // namespace
