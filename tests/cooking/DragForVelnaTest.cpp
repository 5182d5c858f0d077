// The rolling pin: the dough rolls only on frames the finger moves (wherever the pin is),
// and a release inside the area parks the pin and holds the dough while one outside sends
// it home.
#include "KitchenFixture.h"
#include "cooking/DragForVelna.h"
#include "masks/DetermineIsMouseMoving.h"
#include "platform/render/Animator.h"

using namespace kitchen;

namespace {

class DragForVelnaTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        ASSERT_TRUE(load(R"({"name": "Dough", "components": [{"type": "Animator", "speed": 0}]},
          {"name": "Pin", "position": [3, 3, 2], "components": [
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "DragForVelna", "bowlPostionParent": {"ref": "Bowl"}, "oldPosInScene": [3, 3, 2],
             "material": {"ref": "Dough"}, "trigger": "Roll"}]})"));
        pin = find("Pin");
        dough = find("Dough")->getComponent<Animator>();
        frame();
    }
    void TearDown() override {
        KitchenTest::TearDown();
    }
    // One drag frame at AT with the movement flag as the detector would publish it.
    void roll(Vector3 at, bool moving) {
        DetermineIsMouseMoving::isMouseMoving = moving;
        dough->ResetTrigger("Roll");
        hold(at);
    }
    GameObject* pin = nullptr;
    Animator* dough = nullptr;
};

TEST_F(DragForVelnaTest, RollsOnlyWhileTheFingerMovesWhereverThePinIs) {
    press(pin);
    roll({0, -2, 0}, true);
    EXPECT_TRUE(near(pin->position(), {0, -2, 2}));  // the depth of the press
    EXPECT_EQ(dough->speed, 1);
    EXPECT_TRUE(dough->isTriggerSet("Roll"));
    roll({0, -2, 0}, false);
    EXPECT_EQ(dough->speed, 0);  // the very frame the finger stands still
    EXPECT_FALSE(dough->isTriggerSet("Roll"));
    roll({-3, 4, 0}, true);  // far from the dough
    EXPECT_EQ(dough->speed, 1);
    EXPECT_TRUE(dough->isTriggerSet("Roll"));
}

TEST_F(DragForVelnaTest, TheDetectorDrivesItAFrameLaterAtMost) {
    {
        Engine::CreationBatch batch(e);
        e.createObject("Detector")->addComponent<DetermineIsMouseMoving>();
    }
    frame();
    press(pin);
    hold({0, -2, 0});
    hold({0.5f, -2, 0});
    EXPECT_EQ(dough->speed, 1);
    hold({0.5f, -2, 0});
    hold({0.5f, -2, 0});
    EXPECT_EQ(dough->speed, 0);
}

TEST_F(DragForVelnaTest, ReleaseInsideParksThePinAndHoldsTheDough) {
    press(pin);
    roll({0, -2, 0}, true);
    release({0, -2, 0});
    EXPECT_EQ(logCount("In Area"), 1u);
    EXPECT_EQ(dough->speed, 0);
    advance(1);
    EXPECT_TRUE(near(pin->position(), {0, -2, 2}));
}

TEST_F(DragForVelnaTest, ReleaseOutsideGoesHomeAndLeavesTheDoughAsItWas) {
    press(pin);
    roll({-3, 0, 0}, true);
    release({-3, 0, 0});
    mark();
    EXPECT_EQ(logCount("In Area"), 0u);
    EXPECT_EQ(dough->speed, 1);
    advanceTo(0.5f - kStep);
    EXPECT_FALSE(near(pin->localPosition(), {3, 3, 2}, 1e-4f));
    advanceTo(0.5f + kStep);
    EXPECT_TRUE(near(pin->localPosition(), {3, 3, 2}));
}

TEST_F(DragForVelnaTest, ClosedGateNeitherMovesNorRolls) {
    pin->getComponent<DragForVelna>()->isDragWork = false;
    press(pin);
    roll({0, -2, 0}, true);
    release({0, -2, 0});
    EXPECT_TRUE(near(pin->position(), {3, 3, 2}));
    EXPECT_EQ(dough->speed, 0);
    EXPECT_EQ(logCount("In Area"), 0u);
}

}  // namespace
