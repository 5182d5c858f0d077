// The wobble deforms the drawn quads of the sprites on its object and below while it is
// enabled, on game time, and gives the plain shape back when disabled (after settling),
// deactivated or destroyed.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteWobble.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

constexpr float kStep = 1.f / 60;

class Wobble : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(kStep);
        batter = e.createObject("Batter");
        top = batter->addComponent<SpriteRenderer>();
        GameObject* child = e.createObject("Swirl", batter);
        below = child->addComponent<SpriteRenderer>();
        wobble = batter->addComponent<SpriteWobble>();
    }
    void frames(int n) { testkit::frames(e, n); }
    static bool plain(const SpriteRenderer* r) { return r->drawScale == Vector2{1, 1} && r->drawShear == 0; }
    // How far R is from the plain shape.
    static float bent(const SpriteRenderer* r) {
        return std::abs(r->drawScale.x - 1) + std::abs(r->drawScale.y - 1) + std::abs(r->drawShear);
    }

    Engine e;
    GameObject* batter = nullptr;
    SpriteRenderer* top = nullptr;
    SpriteRenderer* below = nullptr;
    SpriteWobble* wobble = nullptr;
};

TEST_F(Wobble, EnabledItSquashesStretchesAndShearsEverySpriteBelow) {
    float most = 0;
    bool squashedX = false, squashedY = false;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        most = std::max(most, bent(top));
        squashedX |= top->drawScale.x < 1 && top->drawScale.y > 1;
        squashedY |= top->drawScale.y < 1 && top->drawScale.x > 1;
        EXPECT_EQ(below->drawScale, top->drawScale);
        EXPECT_LE(std::abs(top->drawScale.x - 1), wobble->amplitude + 1e-6f);
    }
    EXPECT_TRUE(squashedX && squashedY);
    EXPECT_GT(most, wobble->amplitude);
}

// The spoon held still stops the wobble at once, as it stops the batter.
TEST_F(Wobble, DisabledItStopsAtOnce) {
    frames(30);
    ASSERT_FALSE(plain(top));
    wobble->setEnabled(false);
    EXPECT_TRUE(plain(top));
    EXPECT_TRUE(plain(below));
    frames(10);
    EXPECT_TRUE(plain(top));

    // Enabled again it grows back in from the plain shape.
    wobble->setEnabled(true);
    frames(1);
    EXPECT_GT(bent(top), 0);
    EXPECT_LT(bent(top), wobble->amplitude);
}

TEST_F(Wobble, TimeScaleZeroHoldsTheShape) {
    frames(7);
    const Vector2 held = top->drawScale;
    e.time().setTimeScale(0);
    frames(10);
    EXPECT_EQ(top->drawScale, held);
}

TEST_F(Wobble, DeactivatingOrDestroyingGivesThePlainShapeAtOnce) {
    frames(7);
    ASSERT_FALSE(plain(top));
    batter->setActive(false);
    EXPECT_TRUE(plain(top));
    EXPECT_TRUE(plain(below));

    batter->setActive(true);
    frames(7);
    ASSERT_FALSE(plain(top));
    e.destroy(wobble);
    frames(1);
    EXPECT_TRUE(plain(top));
    EXPECT_TRUE(plain(below));
}

}  // namespace
