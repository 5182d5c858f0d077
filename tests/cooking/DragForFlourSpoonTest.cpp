// The flour spoon: a scoop's timeline, the refill between scoops, the hand-over after the
// last, ResetCount, the swipe hint, and the pour's sound and particles.
#include <string>

#include "cooking/DragForFlourSpoon.h"
#include "KitchenFixture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

using namespace kitchen;

namespace {

// STEPS entries of bowl levels; the jar's levels alongside.
std::string spoonScene(int steps, const std::string& extra = "") {
    std::string bowl, jar;
    for (int i = 0; i < steps; ++i) {
        bowl += std::string(i ? ", " : "") + "[0, " + std::to_string(-2.3 + 0.2 * i) + ", 0]";
        jar += std::string(i ? ", " : "") + "[2, " + std::to_string(-0.2 * i) + ", 0]";
    }
    return R"({"name": "BowlFlour", "position": [0, -2.5, 0]},
      {"name": "JarFlour", "position": [2, 0, 0]},
      {"name": "Puff", "components": [{"type": "ParticleSystem", "rate": 10}]},
      {"name": "Hand", "position": [3, 3, 0], "components": [
        {"type": "SpriteRenderer", "color": [1, 1, 1, 0]},
        {"type": "HandHint", "swipeHandToPos": [2, 2, 0], "time": 0.5}]},
      {"name": "Spoon", "position": [2, 2, 0], "components": [
        {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "DragForFlourSpoon", "oldPosInScene": [2, 2, 0], "bowlPostionParent": {"ref": "Bowl"},
         "matInSpoon": {"ref": "Spoon/Scoop"}, "matInBowl": {"ref": "BowlFlour"}, "matofSpoonBowl": {"ref": "JarFlour"},
         "matPosStepsInBowl": [)" + bowl + R"(], "matPosStepsofSpoonBowl": [)" + jar + R"(],
         "toolUpSpoonPosition": [0, -1, 0], "toolUpSpoonRotation": [0, 0, -60],
         "particleSystem": {"ref": "Puff"}, "audioClip": "pour",
         "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject", "handHint": {"ref": "Hand"})" +
           extra + R"(}],
       "children": [{"name": "Scoop"}]})";
}

class DragForFlourSpoonTest : public KitchenTest {
protected:
    void loadSpoon(int steps, const std::string& extra = "") {
        ASSERT_TRUE(load(spoonScene(steps, extra)));
        spoon = find("Spoon");
        tool = spoon->getComponent<DragForFlourSpoon>();
        frame();
    }
    // Drops the spoon in the bowl and marks the release as time 0.
    void scoop() {
        dropAt(spoon, {0, -2, 0});
        mark();
    }
    void checkEffects(bool withEffects);
    float handAlpha() { return find("Hand")->getComponent<SpriteRenderer>()->color.a; }
    GameObject* spoon = nullptr;
    DragForFlourSpoon* tool = nullptr;
};

TEST_F(DragForFlourSpoonTest, OneStepScoopsOnceAndHandsOverAtThreeSeconds) {
    loadSpoon(1);
    EXPECT_TRUE(tool->isDragWork);
    scoop();
    EXPECT_FALSE(tool->isDragWork);
    advanceTo(1.0f + kStep);
    EXPECT_TRUE(near(spoon->localPosition(), {0, -1, 0}));
    advanceTo(1.5f + kStep);
    EXPECT_TRUE(near(spoon->localEulerAngles(), {0, 0, 300}, 0.05f));
    advanceTo(2.0f + kStep);
    EXPECT_TRUE(near(find("BowlFlour")->localPosition(), {0, -2.3f, 0}));
    EXPECT_TRUE(near(find("Spoon/Scoop")->localScale(), {0, 0, 0}));
    advanceTo(2.5f + kStep);
    EXPECT_TRUE(near(spoon->localRotation().eulerAngles(), {0, 0, 0}, 0.05f) ||
                near(spoon->localRotation().eulerAngles(), {0, 0, 360}, 0.05f));
    advanceTo(3.0f - 3 * kStep);
    EXPECT_EQ(next()->calls, 0);
    EXPECT_EQ(logCount("4"), 0u);
    advanceTo(3.0f + kStep);
    EXPECT_EQ(next()->calls, 1);
    EXPECT_EQ(logCount("4"), 1u);
    EXPECT_TRUE(near(spoon->localPosition(), {2, 2, 0}));
    // Done: no refill, the gate stays closed, nothing more is sent.
    advanceTo(4.0f);
    EXPECT_TRUE(near(find("Spoon/Scoop")->localScale(), {0, 0, 0}));
    EXPECT_FALSE(tool->isDragWork);
    EXPECT_EQ(next()->calls, 1);
}

TEST_F(DragForFlourSpoonTest, ThreeStepsRefillBetweenScoopsAndHandOverAfterTheThird) {
    loadSpoon(3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        scoop();
        advanceTo(2.0f + kStep);
        EXPECT_TRUE(near(find("BowlFlour")->localPosition(), {0, -2.3f + 0.2f * k, 0}));
        // A press while busy hides the swipe hint and moves nothing.
        press(spoon);
        hold({-3, 3, 0});
        EXPECT_FALSE(near(spoon->position(), {-3, 3, 4}));
        release({-3, 3, 0});
        advanceTo(3.0f + kStep);
        EXPECT_EQ(tool->scoopsTaken(), k + 1);
        if (k < 2) {
            EXPECT_EQ(next()->calls, 0);
            // Refilling: the jar's level steps on, the gate opens when the spoon is full.
            advanceTo(3.5f - 3 * kStep);
            EXPECT_FALSE(tool->isDragWork);
            EXPECT_GT(handAlpha(), 0.9f);  // the swipe hint is back
            advanceTo(3.5f + kStep);
            EXPECT_TRUE(tool->isDragWork);
            EXPECT_TRUE(near(find("JarFlour")->localPosition(), {2, -0.2f * (k + 1), 0}));
            EXPECT_TRUE(near(find("Spoon/Scoop")->localScale(), {1, 1, 1}));
        }
    }
    EXPECT_EQ(next()->calls, 1);
    EXPECT_EQ(logCount("4"), 3u);
}

TEST_F(DragForFlourSpoonTest, FailedDropGoesHomeAndShowsTheSwipeHint) {
    loadSpoon(2);
    press(spoon);
    hold({-3, 3, 0});
    EXPECT_TRUE(near(spoon->position(), {-3, 3, 4}));
    release({-3, 3, 0});
    mark();
    advanceTo(0.3f);
    EXPECT_GT(handAlpha(), 0.9f);
    advanceTo(0.5f + kStep);
    EXPECT_TRUE(near(spoon->localPosition(), {2, 2, 0}));
    EXPECT_EQ(tool->scoopsTaken(), 0);
    EXPECT_TRUE(tool->isDragWork);
    // The next press hides it again.
    press(spoon);
    advance(0.3f);
    EXPECT_LT(handAlpha(), 0.1f);
}

TEST_F(DragForFlourSpoonTest, ResetCountStartsTheStepsOverWithoutOpeningTheGate) {
    loadSpoon(2);
    scoop();
    advanceTo(3.5f + kStep);
    ASSERT_EQ(tool->scoopsTaken(), 1);
    scoop();
    advanceTo(1.0f);
    e.sendMessage(spoon, "ResetCount");
    EXPECT_EQ(tool->scoopsTaken(), 0);
    EXPECT_FALSE(tool->isDragWork);
    // The scoop under way pours to step 0 again and counts one: not yet the last.
    advanceTo(3.5f + kStep);
    EXPECT_TRUE(near(find("BowlFlour")->localPosition(), {0, -2.3f, 0}));
    EXPECT_EQ(tool->scoopsTaken(), 1);
    EXPECT_EQ(next()->calls, 0);
    scoop();
    advanceTo(3.0f + kStep);
    EXPECT_EQ(next()->calls, 1);
}

// The pour plays the sound and the particles only with isPlayMusicAndParticles; the
// silent spoon leaves a sound of someone else's alone when it tilts back.
void DragForFlourSpoonTest::checkEffects(bool withEffects) {
    AudioSource* efx = makeSound();
    loadSpoon(1, withEffects ? R"(, "isPlayMusicAndParticles": true)" : "");
    auto* puff = find("Puff")->getComponent<ParticleSystem>();
    scoop();
    advanceTo(1.75f);  // pouring
    EXPECT_EQ(efx->isPlaying(), withEffects);
    EXPECT_EQ(efx->clip == pour, withEffects);
    EXPECT_EQ(puff->isEmitting(), withEffects);
    if (!withEffects) {
        efx->clip = pour;
        efx->play();
    }
    advanceTo(2.25f);  // tilting back
    EXPECT_EQ(efx->isPlaying(), !withEffects);
    EXPECT_FALSE(puff->isEmitting());
}

TEST_F(DragForFlourSpoonTest, PourWithSoundAndParticles) { checkEffects(true); }
TEST_F(DragForFlourSpoonTest, SilentPour) { checkEffects(false); }

}  // namespace
