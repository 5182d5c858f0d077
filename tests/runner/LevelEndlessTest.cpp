// The endless stage: scoring with the finish ring clone, tiles, and its collector.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "LevelTestUtil.h"
#include "runner/Level1Manager.h"
#include "runner/PlayerColliderController.h"

using namespace engine;

namespace leveltest {
namespace {

// Plays the endless stage without physics: a small scene is loaded, one zero-length step runs the
// manager's first frame, and trigger hits are then handed straight to a collector. Stage owns the
// engine, so the raw pointers it keeps are good only while it lives and its objects stand. Hits on
// the ring's collector raise the score and at length bring a finish clone, whose own collector
// ends the run. The tile test skips the collectors and asks the manager for tiles directly.
// Process statics are reset on both sides of a Stage, so no run sees another's state.
struct Stage {
    Engine e;
    Level1Manager* manager = nullptr;
    GameObject* ring = nullptr;
    GameObject* panel = nullptr;
    GameObject* finishTemplate = nullptr;
    PlayerColliderController* collector = nullptr;
    std::vector<GameObject*> templates;

    // The stage as scene data: the ring and its collector, the level manager with the finish
    // ring and three tiles as templates, its panel and the tiles' parent; then MORE objects
    // (JSON objects, each after a comma).
    explicit Stage(int target, const std::string& more = "") {
        resetProcessStatics();  // each stage is a run of its own
        registerGameTypes();
        Registry::add<BurstProbe>();
        e.time().setFixedStep(kStep);
        const std::string scene = R"({"objects": [
          {"name": "Ring", "position": [3, 1, 2], "components": [{"type": "playerTweenControllder"}],
           "children": [{"name": "Collector", "components": [{"type": "PlayerColliderController"}]}]},
          {"name": "Level1Manager", "components": [{"type": "Level1Manager", "player": {"ref": "Ring"},
             "levelTargetScore": )" + std::to_string(target) + R"(, "victoryRing": {"template": "EndingRing"},
             "winningPanel": {"ref": "WinningPanel"},
             "stageParts": [{"template": "Tile0"}, {"template": "Tile1"}, {"template": "Tile2"}],
             "stagePartParent": {"ref": "Tiles"}}]},
          {"name": "WinningPanel", "active": false},
          {"name": "Tiles"})" + more + "]}";
        // The templates carry no name of their own, so a clone is called after its key here plus
        // "(Clone)", which the tests search for. EndingRing has its own collector because the
        // finish is reported to the clone and not to the ring.
        const std::map<std::string, std::string> templateFiles = {
            {"EndingRing", R"({"object": {"components": [{"type": "PlayerColliderController"}]}})"},
            {"Tile0", R"({"object": {}})"},
            {"Tile1", R"({"object": {}})"},
            {"Tile2", R"({"object": {}})"}};
        EXPECT_TRUE(scenetext::load(e, scene, templateFiles));
        ring = e.find("Ring");
        collector = ring->findChild("Collector")->getComponent<PlayerColliderController>();
        manager = e.find("Level1Manager")->getComponent<Level1Manager>();
        finishTemplate = manager->victoryRing;
        panel = manager->winningPanel;
        templates = manager->stageParts;
    }
    ~Stage() { resetProcessStatics(); }

    // The collider is disabled, so a step raises no trigger by itself and each hit comes from a
    // test's direct call. The probe stands in for the burst effect of a collected cube.
    Collider* other(const std::string& name) {
        GameObject* o = e.createObject(name);
        o->addComponent<BurstProbe>();
        auto* c = o->addComponent<BoxCollider>();
        c->setEnabled(false);
        return c;
    }
    std::vector<GameObject*> finishRings() const {
        std::vector<GameObject*> out;
        for (auto* r : e.roots())
            if (r->name() == "EndingRing(Clone)") out.push_back(r);
        return out;
    }
};

// The clone comes with cube target + 2, since the count before that cube must already exceed the
// target. With target 10, cube 12 finds a count of 11; with target 0, cube 1 finds 0, which is not
// enough, and cube 2 finds 1.
TEST(LevelEndless, FinishRingIsClonedOnceAfterTheCountPassesTheTarget) {
    struct Case {
        int target;
        int cubeOfClone;  // the cube whose collection clones it
    };
    for (const Case& c : {Case{10, 12}, Case{0, 2}, Case{1, 3}}) {
        SCOPED_TRACE("target " + std::to_string(c.target));
        Stage s(c.target);
        s.e.step(0);
        // Three cubes more than needed, to show that later ones add no second ring.
        for (int i = 1; i <= c.cubeOfClone + 3; ++i) {
            s.collector->onTriggerEnter(s.other("Cube " + std::to_string(i)));
            EXPECT_EQ(s.finishRings().size(), i >= c.cubeOfClone ? 1u : 0u) << "cube " << i;
        }
        ASSERT_EQ(s.finishRings().size(), 1u);
        // Ten ahead of the ring on x, which stands at 3, with y and z taken over.
        EXPECT_EQ(s.finishRings()[0]->position(), (Vector3{13, 1, 2}));
        EXPECT_FALSE(s.manager->isVicRingIns);
        EXPECT_TRUE(s.e.device().vibrations().empty());
    }
}

TEST(LevelEndless, CubesPayTheRunningBalanceToTheWallet) {
    Stage s(5, R"json(, {"name": "CoinsCanvas", "components": [{"type": "CoinsManager"}], "children": [
        {"name": "Panel", "children": [{"name": "Parent", "children": [{"name": "Container", "children": [
          {"name": "Text (TMP)", "components": [{"type": "UIText"}]}]}]}]}]})json");
    // Set after the load but before the first frame, which is when the manager takes the balance
    // into initScore.
    s.e.prefs().setInt("availableCoins", 40);
    UIText* text = s.e.find("CoinsCanvas/Panel/Parent/Container/Text (TMP)")->getComponent<UIText>();
    s.e.step(0);
    EXPECT_EQ(s.manager->initScore, 40);
    for (int i = 0; i < 3; ++i) s.collector->onTriggerEnter(s.other("Cube"));
    EXPECT_EQ(text->text, "43");  // a coin for every cube
    EXPECT_EQ(s.manager->progressScore, 3);
}

TEST(LevelEndless, FinishWinsAndShowsThePanelASecondLater) {
    Stage s(0);
    s.e.step(0);
    // With target 0, two cubes are the fewest that bring the finish ring.
    s.collector->onTriggerEnter(s.other("Cube"));
    s.collector->onTriggerEnter(s.other("Cube"));
    ASSERT_EQ(s.finishRings().size(), 1u);
    GameObject* finish = s.finishRings()[0];
    // Endless loops keep this tween alive until the end sequence pauses it by id.
    s.e.tweens().localMoveX(s.ring, 100, 100, {.loops = -1, .id = "dotIDPlayer"});
    finish->getComponent<PlayerColliderController>()->onTriggerEnter(s.other("Collector"));
    EXPECT_TRUE(Log::contains("Win"));
    // One frame short of the second, then two frames on, so rounding in the summed frame times
    // cannot decide the result.
    advance(s.e, 1 - kStep);
    EXPECT_FALSE(s.panel->activeSelf());
    advance(s.e, 2 * kStep);
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_TRUE(Log::contains("PausePlayerAnim"));
    // One tween still answers to the id: the travel was paused, not killed.
    EXPECT_EQ(s.e.tweens().play("dotIDPlayer"), 1);
}

TEST(LevelEndless, TilesComeFromTheTemplatesInTurnAndOldOnesGo) {
    Stage s(10);
    s.e.step(0);
    // A Ref turns false when its object is destroyed, where a raw pointer would dangle.
    std::vector<Ref<GameObject>> made;
    // The turn starts at the second template and wraps round to the first.
    const char* expected[] = {"Tile1(Clone)", "Tile2(Clone)", "Tile0(Clone)", "Tile1(Clone)", "Tile2(Clone)",
                              "Tile0(Clone)"};
    for (int i = 0; i < 6; ++i) {
        s.manager->CreateTile({10.f * static_cast<float>(i), 0, 0});
        GameObject* tile = s.manager->oldStage.back();
        made.emplace_back(tile);
        EXPECT_EQ(tile->name(), expected[i]);
        EXPECT_EQ(tile->parent(), s.manager->stagePartParent);
        EXPECT_EQ(tile->position().x, 10.f * static_cast<float>(i));
        s.e.step(0);
    }
    // The third and the sixth tile each removed the oldest.
    EXPECT_FALSE(made[0]);
    EXPECT_FALSE(made[1]);
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(made[i]) << i;
    EXPECT_EQ(s.manager->oldStage.size(), 4u);
    EXPECT_EQ(s.manager->destroyStageOffset, 9);
}

}  // namespace
}  // namespace leveltest
