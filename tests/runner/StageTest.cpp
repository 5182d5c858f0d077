// The endless stage's tile trigger (with the stage's Level1Manager laying the tiles), the
// camera follower and the circle scatter.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "runner/CreateLevel.h"
#include "runner/Level1Manager.h"
#include "runner/StageCreater.h"
#include "runner/emove.h"
#include "tests/shell/ShellTestUtil.h"
#include "tests/support/SceneText.h"

using namespace engine;

namespace {

// Checks the endless stage by running small scenes frame by frame, and the vector and rotation
// helpers by calling them directly. The fixture supplies one engine with a fixed step and a fixed
// random seed, so runs repeat. A tile test builds a Stage on that engine, walks the ring along X
// and compares the tiles left under the parent with a written list of names and places. The
// follower and scatter tests load their own scene instead and read positions back after stepping.
// Game types are registered before a scene that names them is loaded.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(shelltest::kStep);
        e.random().seed(11);
    }

    Engine e;
};

// A stage as scene data: "Level/Stage" holds the tiles; each tile is 10 long with a trigger
// strip "Gate" near its start and its end point "SecondPoint"; the ring carries the tile
// trigger.
struct Stage {
    explicit Stage(Engine& e) : e(e) {
        registerGameTypes();
        const std::string tile = R"("children": [
            {"name": "Gate", "position": [1, 0, 0],
             "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.5, 4, 4]}]},
            {"name": "SecondPoint", "position": [10, 0, 0]}])";
        std::map<std::string, std::string> tiles;
        // The template text carries no name of its own, so a clone is called after its key here,
        // as in "Tile1(Clone)".
        for (const char* name : {"Tile0", "Tile1", "Tile2"}) tiles[name] = R"({"object": {)" + tile + "}}";
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is only recorded here and the lines below still run.
        EXPECT_TRUE(scenetext::load(e, R"({"objects": [
          {"name": "Level", "children": [{"name": "Stage", "children": [{"name": "Start", )" + tile + R"(}]}]},
          {"name": "Level1Manager", "components": [{"type": "Level1Manager",
             "stageParts": [{"template": "Tile0"}, {"template": "Tile1"}, {"template": "Tile2"}],
             "stagePartParent": {"ref": "Level/Stage"}}]},
          {"name": "Ring", "position": [-1, 0, 0],
           "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "StageCreater"}]}]})",
                                    tiles));
        parent = e.find("Level/Stage");
        manager = e.find("Level1Manager")->getComponent<Level1Manager>();
        templates = manager->stageParts;
        ring = e.find("Ring");
    }
    // Moves the ring along X by STEP a frame until it reaches X.
    void travelTo(float x, float step = 0.25f) {
        // The gate of the first tile spans x 0.75 to 1.25 and the ring has radius 0.2, so steps of
        // 0.25 cannot carry it past a gate between two frames. A much larger step could.
        while (ring->position().x < x) {
            ring->translate({step, 0, 0});
            e.step(0);
        }
    }
    std::vector<std::string> liveTiles() const {
        std::vector<std::string> out;
        // Rounds X to a whole number so that a tile reads as "Tile1(Clone)@10" and small float
        // errors do not matter. The order is that of the parent's children.
        for (GameObject* t : parent->children()) out.push_back(t->name() + "@" + std::to_string(int(std::lround(t->position().x))));
        return out;
    }

    Engine& e;
    GameObject* parent = nullptr;
    std::vector<GameObject*> templates;
    Level1Manager* manager = nullptr;
    GameObject* ring = nullptr;
};

TEST_F(StageTest, EnteringATileLaysTheNextAtItsEndAndOldTilesGoOneInThree) {
    Stage s(e);
    e.step(0);
    // The ring touches the first gate at x 0.75, and the new tile goes to that tile's end point at
    // 10.
    s.travelTo(2);
    EXPECT_TRUE(Log::contains("StageCreater->Level->(10.00, 0.00, 0.00)"));
    EXPECT_EQ(s.liveTiles(), (std::vector<std::string>{"Start@0", "Tile1(Clone)@10"}));

    s.travelTo(12);
    s.travelTo(22);  // the third tile made removes the first one made
    // The gates at 1, 11 and 21 have laid tiles at 10, 20 and 30. The start tile was not laid by
    // the manager and stays.
    EXPECT_EQ(s.liveTiles(), (std::vector<std::string>{"Start@0", "Tile2(Clone)@20", "Tile0(Clone)@30"}));
    EXPECT_EQ(s.manager->destroyStageOffset, 6);

    // Three more gates, at 31, 41 and 51, bring the count to six. The sixth tile removes the
    // second one made, at 20, so four laid tiles remain beside the start tile.
    s.travelTo(52);
    EXPECT_EQ(s.manager->destroyStageNum, 6);
    EXPECT_EQ(s.liveTiles(), (std::vector<std::string>{"Start@0", "Tile0(Clone)@30", "Tile1(Clone)@40",
                                                       "Tile2(Clone)@50", "Tile0(Clone)@60"}));
}

TEST_F(StageTest, TriggerWithoutATileEndLaysNothing) {
    Stage s(e);
    // A root object with a trigger but no end point beside it. The ring meets it at x 3, after the
    // start tile's gate.
    GameObject* stray = e.createObject("Stray");
    stray->setPosition({3, 0, 0});
    stray->addComponent<BoxCollider>()->isTrigger = true;
    e.step(0);
    s.travelTo(3.5f);
    EXPECT_TRUE(Log::contains("has no sibling \"SecondPoint\""));
    EXPECT_EQ(s.manager->destroyStageNum, 1);  // only the start tile's gate laid one
}

TEST(StageSlerp, TurnsTheDirectionAndBlendsTheLength) {
    struct Case {
        Vector3 a, b;
        float t;
        Vector3 expected;
    };
    // The X and Y parts of a unit vector at 45 degrees. Half-way from length 2 to length 4 the
    // length is 3, hence 3 * h in the fourth case.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, 1, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, 0.5f, {h, h, 0}},
        {{2, 0, 0}, {0, 4, 0}, 0.5f, {3 * h, 3 * h, 0}},
        {{1, 0, 0}, {0, 1, 0}, 2, {0, 1, 0}},  // clamped
        {{1, 2, 3}, {2, 4, 6}, 0.5f, {1.5f, 3, 4.5f}},
        {{0, 0, 0}, {0, 2, 0}, 0.25f, {0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        Vector3 got = emove::slerp(c.a, c.b, c.t);
        EXPECT_TRUE(approximately(got, c.expected, 1e-4f))
            << "t " << c.t << ": got " << got.x << ", " << got.y << ", " << got.z;
    }
    // Opposite directions still turn half-way square to both.
    Vector3 half = emove::slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(half.length(), 1, 1e-4f);
    EXPECT_NEAR(half.x, 0, 1e-4f);
}

TEST_F(StageTest, FollowerSitsAlmostOnTheTargetAtItsDepth) {
    registerGameTypes();
    ASSERT_TRUE(scenetext::load(e, scenetext::objects(R"([{"name": "Ring", "position": [3, 2, 0]},
        {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "emove", "Target": {"ref": "Ring"}}]}])")));
    GameObject* target = e.find("Ring");
    GameObject* camera = e.find("Camera");
    e.step(0);
    const Vector3 spot{3, 2, -4.25f};
    // The camera starts about 6.8 away from this spot, so a single frame has to close more than
    // nine tenths of the gap.
    EXPECT_LT(distance(camera->position(), spot), 0.5f);
    // The target moves 3 units in 30 frames. The remaining lag must stay under one frame's
    // movement of 0.1.
    for (int i = 0; i < 30; ++i) {
        target->translate({0.1f, 0, 0});
        e.step(0);
    }
    EXPECT_LT(distance(camera->position(), target->position() + Vector3{0, 0, -4.25f}), 0.1f);
}

TEST_F(StageTest, ScatterPlacesClonesOnTheCircleFacingTheCentre) {
    registerGameTypes();
    ASSERT_TRUE(scenetext::load(e, scenetext::objects(R"([{"name": "Scatter", "position": [1, 2, 3],
        "components": [{"type": "CreateLevel", "templateObject": {"template": "Tree"}}]}])"),
                                {{"Tree", R"({"object": {"name": "Tree"}})"}}));
    GameObject* centre = e.find("Scatter");
    e.step(0);
    int clones = 0;
    // The clones are looked for among the root objects, so they must not be children of the
    // scatter object.
    for (GameObject* o : e.roots()) {
        if (o->name() != "Tree(Clone)") continue;
        ++clones;
        Vector3 p = o->position();
        EXPECT_NEAR(p.z, 3, 1e-5f);
        EXPECT_NEAR(distance(p, centre->position()), 5, 1e-4f);
        Vector3 facing = o->rotation() * Vector3::forward();
        // The places are random, so the test checks what holds for each of them: the circle's
        // plane, its radius of 5 and the look towards the centre.
        EXPECT_TRUE(approximately(facing, (centre->position() - p).normalized(), 1e-3f));
    }
    EXPECT_EQ(clones, 10);
}

TEST(StageLookRotation, TurnsForwardOntoAnyDirection) {
    // Straight up and straight down are included because they are parallel to the usual up vector,
    // where a plain look rotation has no side axis. Lengths other than 1 must not matter.
    for (Vector3 d : {Vector3{0, 0, 1}, Vector3{0, 0, -1}, Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, -3, 0},
                      Vector3{-2, 5, 0}, Vector3{1, 1, 1}}) {
        Vector3 facing = CreateLevel::lookRotation(d) * Vector3::forward();
        EXPECT_TRUE(approximately(facing, d.normalized(), 1e-4f)) << d.x << ", " << d.y << ", " << d.z;
    }
    // Without a direction there is nothing to turn to, and the result must be exactly the
    // identity.
    EXPECT_EQ(CreateLevel::lookRotation({}), Quaternion::identity());
}

}  // namespace
