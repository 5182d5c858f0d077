// The mixing spoon: stirring only on moved frames inside the bowl (judged where the spoon
// was before the move), the clamp to its markers, the release, and the trigger that fires
// once per activation.
#include <string>

#include "cooking/DragForSpoon.h"
#include "KitchenFixture.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteWobble.h"

using namespace kitchen;

namespace {

class DragForSpoonTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        efx = makeSound();
        ASSERT_TRUE(load(R"({"name": "SpoonBL", "position": [-2, -4, 0]}, {"name": "SpoonTR", "position": [2, 0, 0]},
          {"name": "Mixture", "components": [{"type": "Animator", "speed": 0}, {"type": "SpriteWobble", "enabled": false}]},
          {"name": "Spoon", "position": [3, 3, 2], "components": [
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "DragForSpoon", "IsDragWork": false, "bowlPostionParent": {"ref": "Bowl"},
             "TR": {"ref": "SpoonTR"}, "BL": {"ref": "SpoonBL"}, "materialInBowl": [{"ref": "Mixture"}],
             "toolUpBowlPos": [0, -2, 0], "trigger": "Stir", "audioClip": "pour"}]})"));
        spoon = find("Spoon");
        tool = spoon->getComponent<DragForSpoon>();
        animator = find("Mixture")->getComponent<Animator>();
        wobble = find("Mixture")->getComponent<SpriteWobble>();
        frame();
    }
    void activate() {
        e.sendMessage(spoon, "InitiateObject");
        advance(0.5f + kStep);
    }
    bool stirring() const { return animator->speed == 1 && wobble->enabled(); }
    bool still() const { return animator->speed == 0 && !wobble->enabled(); }

    AudioSource* efx = nullptr;
    GameObject* spoon = nullptr;
    DragForSpoon* tool = nullptr;
    Animator* animator = nullptr;
    SpriteWobble* wobble = nullptr;
};

TEST_F(DragForSpoonTest, StirsWhileMovingInsideAndHoldsWhenStill) {
    activate();
    EXPECT_TRUE(near(spoon->localPosition(), {0, -2, 0}));
    EXPECT_TRUE(tool->IsDragWork);
    press(spoon);
    EXPECT_TRUE(still());
    hold({0.2f, -2, 0});
    EXPECT_TRUE(stirring());
    EXPECT_TRUE(animator->isTriggerSet("Stir"));
    EXPECT_TRUE(efx->isPlaying());
    EXPECT_EQ(efx->clip, pour);
    hold({0.2f, -2, 0});  // the pointer stands still
    EXPECT_TRUE(still());
    EXPECT_TRUE(near(spoon->position(), {0.2f, -2, 0}));
    EXPECT_TRUE(efx->isPlaying());  // a stirring sound runs to its end
    animator->ResetTrigger("Stir");
    hold({0.4f, -2, 0});
    EXPECT_TRUE(stirring());
    EXPECT_FALSE(animator->isTriggerSet("Stir"));  // once per activation
    release({0.4f, -2, 0});
    EXPECT_TRUE(still());
    EXPECT_FALSE(efx->isPlaying());
    EXPECT_TRUE(near(spoon->position(), {0.4f, -2, 0}));  // stays where released

    // A second activation fires the trigger again at its first stirring frame.
    activate();
    press(spoon);
    hold({0.1f, -2.1f, 0});
    EXPECT_TRUE(animator->isTriggerSet("Stir"));
}

TEST_F(DragForSpoonTest, AreaIsJudgedWhereTheSpoonWasBeforeTheMove) {
    activate();
    press(spoon);
    hold({0, -0.5f, 0});  // carried out of the bowl: it was still inside
    EXPECT_TRUE(stirring());
    hold({0, -0.4f, 0});  // outside now
    EXPECT_TRUE(still());
    EXPECT_FALSE(efx->isPlaying());
    hold({0, -2, 0});  // carried back in: not yet
    EXPECT_TRUE(still());
    hold({0.1f, -2, 0});
    EXPECT_TRUE(stirring());
    EXPECT_TRUE(efx->isPlaying());
}

TEST_F(DragForSpoonTest, KeptBetweenItsMarkersAtDepthZero) {
    activate();
    press(spoon);
    struct Case {
        Vector3 pointer, spoon;
    } cases[] = {{{5, 5, 0}, {2, 0, 0}}, {{-9, -9, 0}, {-2, -4, 0}}, {{-9, -1, 0}, {-2, -1, 0}}, {{1, -3, 0}, {1, -3, 0}}};
    for (const Case& c : cases) {
        hold(c.pointer);
        EXPECT_TRUE(near(spoon->position(), c.spoon));
    }
}

TEST_F(DragForSpoonTest, ReleaseStopsEverythingEvenWithTheGateClosed) {
    animator->speed = 1;
    wobble->setEnabled(true);
    efx->clip = pour;
    efx->play();
    press(spoon);
    hold({0, -2, 0});
    EXPECT_TRUE(near(spoon->position(), {3, 3, 2}));  // closed: it does not move
    EXPECT_EQ(animator->speed, 1);
    release({0, -2, 0});
    EXPECT_TRUE(still());
    EXPECT_FALSE(efx->isPlaying());
}

}  // namespace
