// The dial: it follows the finger clockwise only, snaps to its target once past the
// completion angle, sends its message once and can no longer be touched.
#include <cmath>

#include "tests/cooking/KitchenFixture.h"
#include "ui/RotateCircle.h"
#include "platform/physics/BoxCollider2D.h"

using namespace kitchen;

namespace {

class RotateCircleTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        ASSERT_TRUE(load(R"({"name": "Dial", "components": [{"type": "BoxCollider2D", "size": [2, 2]},
            {"type": "RotateCircle", "TargetRotate": -180, "CompleteRotation": -170,
             "reciverObject": {"ref": "Next"}, "MethodName": "InitiateObject"}]})"));
        dial = find("Dial");
        frame();
        pointer::press(e, screenOf({0.5f, 0, 0}));  // at angle 0
    }
    // One drag frame with the finger at DEGREES round the dial.
    void turnTo(float degrees) {
        float r = degrees / 57.29578f;
        hold({0.8f * std::cos(r), 0.8f * std::sin(r), 0});
    }
    float angle() { return dial->eulerAngles().z; }
    GameObject* dial = nullptr;
};

TEST_F(RotateCircleTest, TurnsClockwiseOnlyAndSnapsOnceItPassesTheCompletion) {
    turnTo(30);  // counter-clockwise: not moved
    EXPECT_NEAR(angle(), 0, 1e-3f);
    turnTo(-45);
    EXPECT_NEAR(angle(), 360 - 45, 0.05f);
    turnTo(-169);
    EXPECT_NEAR(angle(), 360 - 169, 0.05f);
    EXPECT_EQ(next()->calls, 0);
    EXPECT_EQ(logCount("Complete"), 0u);
    turnTo(-171);
    EXPECT_NEAR(angle(), 180, 0.05f);
    EXPECT_EQ(logCount("Complete"), 1u);
    EXPECT_EQ(next()->calls, 1);
    turnTo(-100);
    turnTo(-175);
    EXPECT_NEAR(angle(), 180, 0.05f);
    EXPECT_EQ(next()->calls, 1);
    EXPECT_EQ(dial->getComponent<RotateCircle>(), nullptr);
    EXPECT_EQ(dial->getComponent<BoxCollider2D>(), nullptr);
}

TEST_F(RotateCircleTest, TurnsFromWhereItWasPressedNotFromTheFingersAngle) {
    pointer::release(e, screenOf({0.5f, 0, 0}));
    pointer::press(e, screenOf({0, 0.5f, 0}));  // pressed at 90 degrees
    turnTo(45);
    EXPECT_NEAR(angle(), 360 - 45, 0.05f);
}

}  // namespace
