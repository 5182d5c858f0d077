// The runner level manager: first frame, scoring, the end decision, the end sequences and
// the unlock rule.
#include <gtest/gtest.h>

#include <string>

#include "LevelTestUtil.h"

using namespace engine;

namespace leveltest {
namespace {

// Each test builds a World, writes the saved preferences, opens a level and steps once, in that
// order, because the first frame reads FirstPlay and the wallet and decides whether travel, camera
// and controls start. Cubes, the finish and frontal hits are then fed in by hand. The finish
// compares the cube count with the target once, while a frontal hit always loses; both bring their
// panel a second later. Results are read from the objects, the preferences, the tweens and the
// log, where counting a message shows how often a step ran.
TEST(LevelManager, EveryCubeIsAPointAndACoin) {
    World w;
    w.e.prefs().setInt("FirstPlay", 1);
    w.e.prefs().setInt("availableCoins", 100);
    w.openLevel("CusLevel_2", 10);
    w.e.step(0);
    EXPECT_TRUE(Log::contains("FirstPlay-->1"));
    EXPECT_EQ(w.lv.counter->text, "0/ Target : 10");
    EXPECT_EQ(w.lv.manager->initScore, 100);

    w.collect(1);
    EXPECT_EQ(w.lv.counter->text, "1/ Target : 10");
    EXPECT_TRUE(Log::contains("cusPlayerColliderController->Cube"));
    w.collect(2);
    EXPECT_EQ(w.lv.counter->text, "3/ Target : 10");
    EXPECT_EQ(w.lv.manager->progressScore, 3);
    EXPECT_EQ(w.lv.manager->initScore, 103);
    EXPECT_EQ(w.e.device().vibrations(), (std::vector<int>{20, 20, 20}));
    EXPECT_EQ(w.lv.sound->efxSource->clip, w.lv.popup);
    EXPECT_EQ(w.lv.sound->efxSource->playCount(), 3);

    // The wallet keeps start + cubes and stores it when the level ends.
    w.e.destroy(w.e.find("LocalCoinsCanvas"));
    // Gives the teardown a frame to run before the wallet is read: 100 at the start plus 3 cubes
    // is 103.
    w.e.step(0);
    EXPECT_EQ(w.e.prefs().getInt("availableCoins"), 103);
}

// The text before the first space must be exactly "Cube", case included. "Cube (3)" passes,
// "Cube(Clone)" has no space and so fails as a whole, and " Cube" fails because its first word is
// empty.
TEST(LevelManager, CubeNamesAreMatchedByTheirFirstWord) {
    World w;
    struct Case {
        const char* name;
        bool collected;
    };
    const Case cases[] = {
        {"Cube", true}, {"Cube 12", true}, {"Cube (3)", true}, {"Cubes", false},
        {"Cube(Clone)", false}, {"cube 1", false}, {" Cube", false}, {"TypesGetter", false},
    };
    w.openLevel("CusLevel_2");
    w.e.step(0);
    float expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* other = w.cube(c.name);
        w.lv.collector->onTriggerEnter(other);
        if (c.collected) expected += 1;
        EXPECT_EQ(w.lv.manager->progressScore, expected);
        // A match bursts the cube exactly once, and a rejected object is left untouched.
        EXPECT_EQ(other->gameObject()->getComponent<BurstProbe>()->explodes, c.collected ? 1 : 0);
    }
    // The name is logged before or regardless of the match, so the log line does not prove a
    // collection.
    EXPECT_TRUE(Log::contains("cusPlayerColliderController->Cubes"));
}

// Reaching the target is enough, so 3 of 3 wins and so does 0 of 0; 2 of 3 loses.
TEST(LevelManager, FinishWinsOnceTheCubesReachTheTarget) {
    struct Case {
        int target;
        int cubes;
        bool win;
    };
    const Case cases[] = {{3, 2, false}, {3, 3, true}, {3, 0, false}, {0, 0, true}, {1, 0, false}, {1, 5, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("target " + std::to_string(c.target) + ", cubes " + std::to_string(c.cubes));
        World w;
        w.e.prefs().setInt("FirstPlay", 1);
        // The case number doubles as the level number, 1 to 6, and each of these levels has a
        // travel speed, so there is a travel to pause at the end.
        w.openLevel("CusLevel_" + std::to_string(++n), c.target);
        w.e.step(0);
        ASSERT_TRUE(w.lv.cameraTween->tween().isPlaying());
        w.collect(c.cubes);
        w.reachFinish();
        // Set for a win and a loss alike: it marks that the end has been decided, not how.
        EXPECT_EQ(w.lv.manager->winError, 1);
        EXPECT_FALSE(w.lv.cameraTween->tween().isPlaying());
        EXPECT_EQ(w.lv.sound->efxSource->clip, w.lv.yeahKids);  // the cheer plays either way
        EXPECT_EQ(w.logCount("You Win"), c.win ? 1u : 0u);
        EXPECT_EQ(w.logCount("You Lose"), c.win ? 0u : 1u);

        advance(w.e, 1 - kStep);
        EXPECT_FALSE(w.lv.winningPanel->activeSelf());
        EXPECT_FALSE(w.lv.losingPanel->activeSelf());
        // The controls outlive the decision and are switched off only with the panel, unlike the
        // camera, which has stopped by now.
        EXPECT_TRUE(w.lv.control->enabled());
        advance(w.e, 2 * kStep);
        GameObject* shown = c.win ? w.lv.winningPanel : w.lv.losingPanel;
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_FALSE((c.win ? w.lv.losingPanel : w.lv.winningPanel)->activeSelf());
        // The panel shows the cubes of this run, not the wallet balance.
        EXPECT_EQ(shown->findChild("TxtCoins")->getComponent<UIText>()->text, "Coins : " + std::to_string(c.cubes));
        EXPECT_FALSE(w.lv.control->enabled());
        EXPECT_FALSE(w.lv.progressCanvas->activeSelf());
        EXPECT_TRUE(Log::contains("PausePlayerAnim"));  // the ring stops at the finish either way
    }
}

// A loss stops the world: a frontal hit stops the ring's travel and the camera at once, a
// loss at the finish stops the ring when the panel shows, and the panel shows over a still
// scene.
TEST(LevelManager, ALossStopsTheRingAndTheCamera) {
    for (bool frontal : {true, false}) {
        SCOPED_TRACE(frontal ? "frontal hit" : "too few cubes at the finish");
        World w;
        w.e.prefs().setInt("FirstPlay", 1);
        w.openLevel("CusLevel_4", 3);
        w.e.step(0);
        advance(w.e, 0.5f);
        // Half a second at 2.5 is 1.25, so passing 1 proves the ring was moving before the loss.
        ASSERT_GT(w.lv.ring->position().x, 1.f);  // travelling at 2.5 a second
        if (frontal) w.lv.front->onTriggerEnter(w.thing("Hurdle"));
        else w.reachFinish();
        EXPECT_FALSE(w.lv.cameraTween->tween().isPlaying());
        const float hitAt = w.lv.ring->position().x;
        // Long enough to pass the one-second delay of the panel.
        advance(w.e, 1.1f);
        ASSERT_TRUE(w.lv.losingPanel->activeSelf());
        const float shownAt = w.lv.ring->position().x;
        if (frontal) EXPECT_FLOAT_EQ(shownAt, hitAt);
        else EXPECT_NEAR(shownAt, hitAt + 2.5f, 0.1f);  // a second on, like a win
        // Two more seconds would add 5 to x if the travel were still running.
        advance(w.e, 2);
        EXPECT_FLOAT_EQ(w.lv.ring->position().x, shownAt);
    }
}

// The first finish compares 1 cube with a target of 2 and settles the loss. The later total of 6
// would win, but winError is already set, so the second finish neither logs nor opens another
// panel.
TEST(LevelManager, SecondFinishAfterTheDecisionDoesNothing) {
    World w;
    w.e.prefs().setInt("FirstPlay", 1);
    w.openLevel("CusLevel_4", 2);
    w.e.step(0);
    w.collect(1);
    w.reachFinish();
    w.collect(5);  // enough for a win now, too late
    w.reachFinish();
    EXPECT_EQ(w.logCount("You Lose"), 1u);
    EXPECT_EQ(w.logCount("You Win"), 0u);
    advance(w.e, 1.1f);
    EXPECT_TRUE(w.lv.losingPanel->activeSelf());
    EXPECT_FALSE(w.lv.winningPanel->activeSelf());
}

// Unlike the finish, a frontal hit does not look at winError. Anyone adding such a guard changes
// what is checked here: a loss after a decided win, and a second loss from a second hit.
TEST(LevelManager, FrontalHitLosesEvenAfterTheEndAndEveryTime) {
    World w;
    w.e.prefs().setInt("FirstPlay", 1);
    w.openLevel("CusLevel_5", 1);
    w.e.step(0);
    w.collect(3);
    w.reachFinish();  // a win is decided
    ASSERT_EQ(w.lv.manager->winError, 1);

    // Child order matters: the first child is the ring as seen, the second the copy that breaks.
    // The hit hides the one and shows the other.
    GameObject* visible = w.lv.ring->child(0);
    GameObject* breakable = w.lv.ring->child(1);
    w.lv.front->onTriggerEnter(w.thing("Hurdle"));
    // The two literals join into "HurdleFrontCol", the name of the thing hit followed by the tag
    // of the front collider.
    EXPECT_TRUE(Log::contains("Hurdle" "FrontCol"));
    EXPECT_EQ(w.logCount("FrontCol"), 1u);
    EXPECT_EQ(w.logCount("You Lose"), 1u);
    EXPECT_EQ(w.lv.breakable->meshExplodes, 1);
    EXPECT_TRUE(breakable->getComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(visible->activeSelf());
    EXPECT_EQ(w.lv.sound->efxSource->clip, w.lv.playerdestroy);
    EXPECT_EQ(w.e.device().vibrations().back(), 20);
    EXPECT_EQ(w.lv.manager->winError, 1);
    // Taken before the step, because that frame destroys the breakable copy and leaves the raw
    // pointer dangling.
    Ref<GameObject> gone(breakable);
    w.e.step(0);
    EXPECT_FALSE(gone);

    // The breakable copy is gone by now, and the hit must still count as a loss without it.
    w.lv.front->onTriggerEnter(w.thing("Hurdle"));
    EXPECT_EQ(w.logCount("You Lose"), 2u);
    advance(w.e, 1.1f);
    // Both end sequences ran: the loss panel is up next to the win panel.
    EXPECT_TRUE(w.lv.losingPanel->activeSelf());
    EXPECT_TRUE(w.lv.winningPanel->activeSelf());
}

// A win on level n stores n and n + 1, but only when n is above the stored level. Level 6 after 5
// gives 6 and 7, while level 3 after 5 or level 6 played again changes nothing.
TEST(LevelManager, WinRaisesTheUnlockCountButNeverLowersIt) {
    struct Case {
        int level;
        int lastBefore;  // -1: absent
        int indexBefore;
        int lastAfter;
        int indexAfter;
    };
    const Case cases[] = {
        {3, 5, 6, 5, 6}, {6, 5, 6, 6, 7}, {1, -1, -1, 1, 2}, {6, 6, 7, 6, 7}, {15, 14, 15, 15, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("CusLevel_" + std::to_string(c.level) + " after " + std::to_string(c.lastBefore));
        World w;
        w.e.prefs().setInt("FirstPlay", 1);
        if (c.lastBefore >= 0) {
            w.e.prefs().setInt("Last_levelUnlockedIndex", c.lastBefore);
            w.e.prefs().setInt("levelUnlockedIndex", c.indexBefore);
        }
        // Target 0 makes the finish a win without any cubes.
        w.openLevel("CusLevel_" + std::to_string(c.level), 0);
        w.e.step(0);
        w.reachFinish();
        advance(w.e, 1.1f);
        ASSERT_TRUE(w.lv.winningPanel->activeSelf());
        EXPECT_EQ(w.e.prefs().getInt("Last_levelUnlockedIndex"), c.lastAfter);
        EXPECT_EQ(w.e.prefs().getInt("levelUnlockedIndex"), c.indexAfter);
        const bool raised = c.lastAfter != c.lastBefore;
        EXPECT_EQ(Log::contains("After" + std::to_string(c.indexAfter)), raised);
        // The "Before" message belongs to a raise, and a key never written reads as 0 there, hence
        // "Before0" for the absent case.
        if (raised) {
            EXPECT_TRUE(Log::contains("Before" + std::to_string(c.indexBefore < 0 ? 0 : c.indexBefore)));
        }
    }
}

TEST(LevelManager, LossUnlocksNothing) {
    World w;
    w.e.prefs().setInt("FirstPlay", 1);
    w.openLevel("CusLevel_9", 5);
    w.e.step(0);
    w.reachFinish();
    advance(w.e, 1.1f);
    ASSERT_TRUE(w.lv.losingPanel->activeSelf());
    // Asks for the key and not its value, since a loss must not even create the entry.
    EXPECT_FALSE(w.e.prefs().hasKey("levelUnlockedIndex"));
    EXPECT_FALSE(w.e.prefs().hasKey("Last_levelUnlockedIndex"));
}

// The speed is chosen by the exact scene name. A level past 15, another scene or a different
// letter case gets no travel at all.
TEST(LevelManager, TravelSpeedFollowsTheLevelTable) {
    struct Case {
        const char* scene;
        float perSecond;  // 0: no travel
    };
    const Case cases[] = {
        {"CusLevel_1", 2},   {"CusLevel_2", 2},   {"CusLevel_3", 2},    {"CusLevel_4", 2.5f}, {"CusLevel_5", 2.5f},
        {"CusLevel_6", 2.5f}, {"CusLevel_7", 3},  {"CusLevel_8", 3.5f}, {"CusLevel_9", 3.75f}, {"CusLevel_10", 4},
        {"CusLevel_11", 4},  {"CusLevel_12", 4},  {"CusLevel_13", 4},   {"CusLevel_14", 4},   {"CusLevel_15", 4},
        {"CusLevel_16", 0},  {"MainMenu", 0},     {"cuslevel_1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        World w;
        w.e.prefs().setInt("FirstPlay", 1);
        w.openLevel(c.scene);
        // Starting from 1 shows that the travel adds to the ring's place instead of counting from
        // 0. It has to be set before the first frame, which starts the tween.
        w.lv.ring->setLocalPosition({1, 0, 0});
        w.e.step(0);  // the first frame starts the travel and advances it one frame
        EXPECT_TRUE(Log::contains("PlayerAnim"));
        advance(w.e, 1 - kStep);
        EXPECT_NEAR(w.lv.ring->localPosition().x, 1 + c.perSecond, 1e-3f);
        // Three seconds in all, checked against the first to show an even speed: level 9 goes from
        // 1 to 4.75 and then to 12.25.
        advance(w.e, 2);
        EXPECT_NEAR(w.lv.ring->localPosition().x, 1 + 3 * c.perSecond, 1e-3f);
        // Pausing by id returns how many tweens it reached, so 0 shows that no travel was created,
        // not just that the ring stood still.
        EXPECT_EQ(w.e.tweens().pause("dotIDPlayer"), c.perSecond > 0 ? 1 : 0);
    }
}

TEST(LevelManager, FirstFrameAfterTheTutorialStartsTravelAndCamera) {
    World w;
    w.e.prefs().setInt("FirstPlay", 1);
    w.openLevel("CusLevel_1");
    w.e.step(0);
    EXPECT_FALSE(w.lv.hintCanvas->activeSelf());
    EXPECT_TRUE(w.lv.cameraTween->tween().isPlaying());
    EXPECT_TRUE(w.lv.control->isScaleUp);
    EXPECT_TRUE(w.lv.control->isScaleDown);
    advance(w.e, 0.5f);
    // Half a second at 2 a second is 1; the tolerance takes in the frame already run by the step.
    EXPECT_NEAR(w.lv.ring->localPosition().x, 1, 0.05f);
}

TEST(LevelManager, FirstPlayOfLevelOneHoldsEverythingForTheTutorial) {
    World w;
    w.openLevel("CusLevel_1");
    // Tweens the tutorial holds.
    GameObject* simple = w.e.createObject("Simple");
    // Both must exist before the first frame, because that is when the tutorial pauses tweens by
    // these ids.
    TweenHandle held = w.e.tweens().localMoveX(simple, 5, 1, {.id = "SimplePlayer"});
    TweenHandle camera = w.e.tweens().localMoveX(simple, 5, 1, {.id = "MainCamera"});
    w.e.step(0);
    EXPECT_FALSE(held.isPlaying());
    EXPECT_FALSE(camera.isPlaying());
    EXPECT_TRUE(Log::contains("FirstPlay-->0"));
    EXPECT_TRUE(w.lv.hintCanvas->activeSelf());
    EXPECT_FALSE(w.lv.cameraTween->tween().isPlaying());
    // At this stage of the tutorial the player may only scale up.
    EXPECT_FALSE(w.lv.control->isScaleDown);
    EXPECT_TRUE(w.lv.control->isScaleUp);
    advance(w.e, 1);
    EXPECT_EQ(w.lv.ring->localPosition().x, 0);
    // Nothing answers to the id, so the travel was not yet made; it is not waiting in a paused
    // state.
    EXPECT_EQ(w.e.tweens().play("dotIDPlayer"), 0);
    EXPECT_EQ(w.lv.counter->text, "0/ Target : 3");
}

// Without FirstPlay the ring stays put here too, but scaling down is not locked as it is on level
// one.
TEST(LevelManager, FirstPlayOfAnotherLevelStartsNothing) {
    World w;
    w.openLevel("CusLevel_2");
    w.e.step(0);
    EXPECT_TRUE(w.lv.control->isScaleDown);
    EXPECT_TRUE(w.lv.hintCanvas->activeSelf());
    advance(w.e, 1);
    EXPECT_EQ(w.lv.ring->localPosition().x, 0);
}

TEST(LevelManager, TutorialStepsDoNothingOnceItIsDone) {
    World w;
    w.e.prefs().setInt("FirstPlay", 1);
    w.openLevel("CusLevel_1");
    w.e.step(0);
    w.lv.manager->ShowDownHint();
    EXPECT_TRUE(w.lv.control->isScaleUp);
    EXPECT_TRUE(w.lv.upArrow->activeSelf());
    EXPECT_FALSE(w.lv.downArrow->activeSelf());
    // Cleared by hand so that a StartTheGame that still acted would show by setting it again.
    w.lv.control->isScaleUp = false;
    w.lv.manager->StartTheGame();
    EXPECT_FALSE(w.lv.control->isScaleUp);
    // A second start would have left two tweens under the id.
    EXPECT_EQ(w.e.tweens().pause("dotIDPlayer"), 1);  // only the first frame's travel
}

}  // namespace
}  // namespace leveltest
