// The hand hints: the click pulse never grows past one pulse however often it is shown,
// hiding freezes it where it is, the swipe loop with its rewinds, and the mesh-drawn hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/SceneText.h"
#include "ui/HandHint.h"
#include "ui/HandHintMeshes.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

// Has to equal testkit::kStep: the engine is set to this step, while testkit::advance() counts its
// frames by the other.
constexpr float kStep = 1.f / 60;

class HandHintTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        Log::clear();
        e.time().setFixedStep(kStep);
    }
    // The hand at (0, 0, 0) with scale 2, hidden, sliding to (1, 0, 0) in TIME seconds.
    void loadHand(const std::string& time) {
        // TIME is pasted in as a bare JSON number, which is why the tests pass it as text.
        ASSERT_TRUE(scenetext::load(e, R"({"objects": [{"name": "Hand", "scale": [2, 2, 2], "components": [
            {"type": "SpriteRenderer", "color": [1, 1, 1, 0]},
            {"type": "HandHint", "swipeHandToPos": [1, 0, 0], "time": )" + time + "}]}]}"));
        hand = e.find("Hand");
        hint = hand->getComponent<HandHint>();
        e.step(0);
    }
    void advance(float seconds) { testkit::advance(e, seconds); }
    // The smallest and largest x scale over SECONDS.
    std::pair<float, float> scaleRange(float seconds) {
        // The range starts from the scale as it is now, before any frame, so a jump made by the
        // call just before is caught as well.
        float lo = hand->localScale().x, hi = lo;
        for (long i = std::lround(seconds / kStep); i > 0; --i) {
            e.step(0);
            lo = std::min(lo, hand->localScale().x);
            hi = std::max(hi, hand->localScale().x);
        }
        return {lo, hi};
    }
    float alpha() { return hand->getComponent<SpriteRenderer>()->color.a; }

    Engine e;
    GameObject* hand = nullptr;
    HandHint* hint = nullptr;
};

TEST_F(HandHintTest, ClickHintShownTwicePulsesWithinOnePulse) {
    loadHand("1");
    hint->ShowClickHint();
    advance(0.1f);
    // This comes in the middle of a pulse. If the second pulse took the scale of that moment as
    // its base, it would climb past 2.1.
    hint->ShowClickHint();
    auto [lo, hi] = scaleRange(2);
    EXPECT_GE(lo, 2 - 1e-4f);
    EXPECT_LE(hi, 2.1f + 1e-4f);
    // A hand that never moved would meet the two bounds above; this one shows that the pulse
    // really reaches its top.
    EXPECT_GT(hi, 2.09f);
    EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST_F(HandHintTest, HidingMidPulseFreezesTheScaleAndTheNextShowStartsOver) {
    loadHand("1");
    hint->ShowClickHint();
    advance(0.1f);
    const float mid = hand->localScale().x;
    // Makes sure that the pulse is under way, or a frozen scale would prove nothing.
    ASSERT_GT(mid, 2.01f);
    hint->HideClickHint();
    auto [lo, hi] = scaleRange(1);
    // Smallest and largest both equal the scale at hiding, so it did not move in any of the 60
    // frames.
    EXPECT_FLOAT_EQ(lo, mid);
    EXPECT_FLOAT_EQ(hi, mid);
    EXPECT_FLOAT_EQ(alpha(), 0);
    hint->ShowClickHint();
    EXPECT_FLOAT_EQ(hand->localScale().x, 2);  // rewound to where the pulse began
    auto [lo2, hi2] = scaleRange(1);
    EXPECT_GE(lo2, 2 - 1e-4f);
    EXPECT_LE(hi2, 2.1f + 1e-4f);
}

TEST_F(HandHintTest, SwipeSlidesToItsTargetAndBackAndARepeatedShowStartsFromTheStart) {
    loadHand("0.5");
    hint->ShowSwipeHint();
    // The slide takes 30 frames. After 29 the hand must still be short of its target, and the
    // single frame that follows brings it there.
    advance(0.5f - kStep);
    EXPECT_LT(hand->localPosition().x, 1);
    advance(kStep);
    EXPECT_NEAR(hand->localPosition().x, 1, 1e-4f);
    EXPECT_FLOAT_EQ(alpha(), 1);
    advance(0.25f);
    hint->ShowSwipeHint();  // the earlier loop goes back to where it began
    // Read before any frame runs: the rewind happens within the call.
    EXPECT_FLOAT_EQ(hand->localPosition().x, 0);
    float lo = 0, hi = 0;
    // 90 frames are 1.5 s, three times the slide's length, so the range takes in more than the
    // first arrival.
    for (int i = 0; i < 90; ++i) {
        e.step(0);
        lo = std::min(lo, hand->localPosition().x);
        hi = std::max(hi, hand->localPosition().x);
    }
    EXPECT_GE(lo, -1e-4f);
    EXPECT_LE(hi, 1 + 1e-4f);
}

TEST_F(HandHintTest, SwipeWithTimeZeroJumpsStraightToItsEnds) {
    loadHand("0");
    hint->ShowSwipeHint();
    e.step(0);
    EXPECT_NEAR(hand->localPosition().x, 1, 1e-5f);
    for (int i = 0; i < 30; ++i) {
        e.step(0);
        float x = hand->localPosition().x;
        // Each frame must find the hand at one end or the other. Which one is left open; a place
        // in between fails.
        EXPECT_TRUE(std::fabs(x) < 1e-5f || std::fabs(x - 1) < 1e-5f) << x;
    }
}

TEST_F(HandHintTest, HideSwipeWithoutShowStillFadesAndGoesHome) {
    loadHand("1");
    // The hand is made visible and moved by hand, so there is no earlier hint whose rewind could
    // bring it home.
    hand->getComponent<SpriteRenderer>()->color.a = 1;
    hand->setLocalPosition({3, 3, 0});
    hint->HideSwipeHint();
    // The fade must be over after 0.25 s, while the way home is checked only at 0.5 s.
    advance(0.25f);
    EXPECT_FLOAT_EQ(alpha(), 0);
    advance(0.25f);
    EXPECT_NEAR(hand->localPosition().x, 0, 1e-4f);
    EXPECT_NEAR(hand->localPosition().y, 0, 1e-4f);
}

TEST_F(HandHintTest, MeshHandSwitchesItsRendererAndPulsesByItsScale) {
    // With no sprite there is no alpha to fade, so the renderer's enabled flag tells whether the
    // hand shows. The object has no scale of its own, so a "scale" of 0.3 takes the pulse from 1
    // to 1.3.
    ASSERT_TRUE(scenetext::load(e, R"({"objects": [{"name": "Hand", "components": [
        {"type": "MeshRenderer", "mesh": "Quad", "enabled": false},
        {"type": "HandHintMeshes", "swipeHandToPos": [0, 2, 0], "scale": 0.3}]}]})"));
    hand = e.find("Hand");
    auto* mesh = hand->getComponent<MeshRenderer>();
    // Hides the fixture's member of the same name, which has another type and stays null here. The
    // member "hand" does have to be set, because scaleRange() reads it.
    auto* hint = hand->getComponent<HandHintMeshes>();
    e.step(0);
    hint->ShowClickHint();
    EXPECT_TRUE(mesh->enabled());
    advance(0.05f);
    hint->ShowClickHint();
    auto [lo, hi] = scaleRange(1);
    EXPECT_GE(lo, 1 - 1e-4f);
    EXPECT_LE(hi, 1.3f + 1e-4f);
    EXPECT_GT(hi, 1.29f);
    hint->HideClickHint();
    // The renderer is switched within the call, so no frame is needed before this check.
    EXPECT_FALSE(mesh->enabled());
    hint->ShowSwipeHint();
    EXPECT_TRUE(mesh->enabled());
    advance(1);
    EXPECT_NEAR(hand->localPosition().y, 2, 1e-4f);
    hint->HideSwipeHint();
    EXPECT_FALSE(mesh->enabled());
}

}  // namespace
