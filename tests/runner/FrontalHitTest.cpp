// Frontal hits: in the endless stage the ring bumps and travels on whole; in a level it
// breaks, and later breaks leave the ring's other children alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelTestUtil.h"
#include "runner/Level1Manager.h"
#include "runner/PlayerColliderController.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace leveltest {
namespace {

// The endless stage's pieces that a frontal hit touches: its manager, the ring with its
// zones travelling under the travel id, the main camera's tween and, when asked, the sound
// manager.
struct EndlessRun {
    World w;
    GameObject* ring = nullptr;
    GameObject* visible = nullptr;
    GameObject* breakable = nullptr;
    PlayerLimitCollider* front = nullptr;
    SoundManager* sound = nullptr;

    explicit EndlessRun(bool withSound) {
        Engine& e = w.e;
        const std::string soundManager = R"({"name": "SoundManager", "components": [{"type": "SoundManager",
            "efxSource": {"ref": "./Efx"}, "playerdestroy": "playerdestroy"}],
            "children": [{"name": "Efx", "components": [{"type": "AudioSource"}]}]},)";
        EXPECT_TRUE(scenetext::load(e, scenetext::objects("[" + (withSound ? soundManager : "") + R"(
          {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"},
            {"type": "TweenAnimation", "property": "localMoveX", "endValue": [50, 0, 0], "duration": 100}]},
          {"name": "Ring", "scale": [0.15, 0.15, 0.15], "components": [
             {"type": "PlayerController", "maxSize": 0.3}, {"type": "playerTweenControllder"}],
           "children": [
            {"name": "Visible", "children": [{"name": "FrontCol", "components": [{"type": "PlayerLimitCollider"}]}]},
            {"name": "Breakable", "components": [{"type": "MeshRenderer", "enabled": false}, {"type": "BurstProbe"}]}]},
          {"name": "Level1Manager", "components": [{"type": "Level1Manager", "player": {"ref": "Ring"}}]}])")));
        if (withSound) sound = e.find("SoundManager")->getComponent<SoundManager>();
        ring = e.find("Ring");
        visible = ring->findChild("Visible");
        breakable = ring->findChild("Breakable");
        front = visible->findChild("FrontCol")->getComponent<PlayerLimitCollider>();
        e.step(0);
        e.tweens().localMoveX(ring, 3, 1,
                              {.ease = Ease::Linear, .loops = -1, .loopType = LoopType::Incremental, .relative = true,
                               .id = "dotIDPlayer"});
    }
};

TEST(FrontalHit, EndlessStageBumpsAndTheRingTravelsOnWhole) {
    for (bool withSound : {true, false}) {
        SCOPED_TRACE(withSound ? "with the sound manager" : "started without one");
        EndlessRun run(withSound);
        Engine& e = run.w.e;
        run.front->onTriggerEnter(run.w.thing("Block"));
        EXPECT_EQ(run.w.logCount("FrontCol"), 1u);
        EXPECT_EQ(run.w.logCount("Bump"), 1u);
        EXPECT_EQ(e.device().vibrations(), std::vector<int>{20});
        if (run.sound) {
            EXPECT_EQ(run.sound->efxSource->clip, run.w.lv.playerdestroy);
        }

        const float x = run.ring->position().x;
        const size_t lines = Log::lines().size();
        advance(e, 1);
        // Whole and still under way; nothing more is written while it goes on.
        EXPECT_TRUE(run.visible->activeInHierarchy());
        EXPECT_EQ(run.ring->child(1), run.breakable);
        EXPECT_EQ(run.breakable->getComponent<BurstProbe>()->meshExplodes, 0);
        EXPECT_FALSE(run.breakable->getComponent<MeshRenderer>()->enabled());
        EXPECT_NEAR(run.ring->position().x - x, 3, 1e-3f);
        EXPECT_TRUE(Camera::main(e)->gameObject()->getComponent<TweenAnimation>()->tween().isPlaying());
        EXPECT_EQ(Log::lines().size(), lines);

        // Every further hit bumps again, with the zone's own bump sound once it has one.
        AudioClip* thud = e.audio().addClip("thud", 0.2f);
        run.front->bumpClip = thud;
        run.front->onTriggerEnter(run.w.thing("Gate"));
        EXPECT_EQ(run.w.logCount("Bump"), 2u);
        EXPECT_EQ(e.device().vibrations().size(), 2u);
        if (run.sound) {
            EXPECT_EQ(run.sound->efxSource->clip, thud);
        }
    }
}

TEST(FrontalHit, LaterBreaksOfALevelRingLeaveItsOtherChildren) {
    // A second break in the frame of the first (the copy still there, going) or in a later
    // frame (the zones then in slot 1).
    for (int framesBetween : {0, 1}) {
        SCOPED_TRACE(std::to_string(framesBetween) + " frame(s) between the breaks");
        World w;
        w.e.prefs().setInt("FirstPlay", 1);
        w.openLevel("CusLevel_5");
        w.e.step(0);
        GameObject* ring = w.lv.ring;
        Ref<GameObject> breakable(ring->child(1));
        Ref<GameObject> zones(ring->findChild("Zones"));
        Ref<GameObject> collector(ring->findChild("Collector"));

        w.lv.front->onTriggerEnter(w.thing("Hurdle"));
        testkit::frames(w.e, framesBetween);
        w.lv.front->onTriggerEnter(w.thing("Hurdle"));
        if (breakable) {
            EXPECT_EQ(breakable->getComponent<BurstProbe>()->meshExplodes, 1);
        }
        w.e.step(0);

        EXPECT_FALSE(breakable);
        EXPECT_TRUE(zones);
        EXPECT_TRUE(collector);
        EXPECT_FALSE(ring->child(0)->activeSelf());
        EXPECT_EQ(w.logCount("You Lose"), 2u);
    }
}

}  // namespace
}  // namespace leveltest
