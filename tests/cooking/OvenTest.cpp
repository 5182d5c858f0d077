// The oven: a tap opens the door once and the collider is off until the next Instantiate;
// the knob turns toward the pointer by a share of the angle that grows with the frame time.
#include <cmath>

#include "KitchenFixture.h"
#include "cooking/OvenButton.h"
#include "cooking/OvenManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

using namespace kitchen;

namespace {

class OvenTest : public KitchenTest {
protected:
    void loadOven() {
        ASSERT_TRUE(load(R"({"name": "Hand", "position": [2, 0, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "egg"}, {"type": "HandHint"}]},
          {"name": "Door", "position": [0, 2, 0]},
          {"name": "Oven", "position": [0, 2, 0], "components": [
            {"type": "BoxCollider2D", "size": [2, 2], "enabled": false},
            {"type": "OvenManager", "ovenDoor": {"ref": "Door"}, "ovenHint": {"ref": "Hand"},
             "posOpenOvenDoor": [0, 4, 0], "posCloseOvenDoor": [0, 2, 0]}]})"));
        oven = find("Oven");
        frame();
    }
    void tap() {
        press(oven);
        release(oven->position());
    }
    float handAlpha() { return find("Hand")->getComponent<SpriteRenderer>()->color.a; }
    GameObject* oven = nullptr;
};

TEST_F(OvenTest, TapOpensTheDoorOnceUntilTheNextInstantiate) {
    loadOven();
    tap();  // before Instantiate the collider is off
    advance(0.6f);
    EXPECT_TRUE(near(find("Door")->localPosition(), {0, 2, 0}));

    e.sendMessage(oven, "Instantiate");
    EXPECT_TRUE(oven->getComponent<BoxCollider2D>()->enabled());
    advance(0.3f);
    EXPECT_GT(handAlpha(), 0.5f);
    tap();
    mark();
    EXPECT_FALSE(oven->getComponent<BoxCollider2D>()->enabled());
    EXPECT_EQ(logCount("Open Door Event is NULL"), 1u);
    advanceTo(0.5f + kStep);
    EXPECT_TRUE(near(find("Door")->localPosition(), {0, 4, 0}));
    advance(0.5f);
    EXPECT_LT(handAlpha(), 0.01f);

    e.sendMessage(oven, "OnClickCloseDoor");
    advance(0.6f);
    tap();  // a second tap before Instantiate again
    advance(0.6f);
    EXPECT_EQ(logCount("Open Door Event is NULL"), 1u);
    EXPECT_TRUE(near(find("Door")->localPosition(), {0, 2, 0}));

    int opened = 0;
    oven->getComponent<OvenManager>()->addOpendoorEvent([&] { ++opened; });
    e.sendMessage(oven, "Instantiate");
    tap();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(logCount("Open Door Event is NULL"), 1u);
}

TEST_F(OvenTest, TapClicks) {
    AudioSource* efx = makeSound();
    SoundManager::instance->click = pour;
    loadOven();
    e.sendMessage(oven, "Instantiate");
    tap();
    EXPECT_EQ(efx->clip, pour);
    EXPECT_TRUE(efx->isPlaying());
}

// The knob at the origin, the pointer straight above it (90 degrees): one frame closes
// 5 x frame time of the angle, all of it once that share reaches one.
TEST_F(OvenTest, KnobTurnDependsOnTheFrameTime) {
    struct Case {
        float dt, degrees;
    } cases[] = {{1.f / 60, 7.5f}, {1.f / 30, 15}, {0.1f, 45}, {0.5f, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        ASSERT_TRUE(load(R"({"name": "Knob", "components": [{"type": "OvenButton"}]})"));
        GameObject* knob = find("Knob");
        e.input().setPointerPosition(screenOf({0, 3, 0}));
        e.time().setFixedStep(c.dt);
        EXPECT_NEAR(knob->eulerAngles().z, 0, 1e-3f);
        e.step(0);
        EXPECT_NEAR(knob->eulerAngles().z, c.degrees, 0.05f);
    }
}

}  // namespace
