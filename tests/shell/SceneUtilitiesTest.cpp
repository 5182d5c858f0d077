// Scene utilities: persistence by message, finding or creating a manager, the numeric
// helpers, and switching multi-touch off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "shell/BehaviourUtility.h"
#include "shell/DisableMultitouch.h"
#include "shell/DontDestroy.h"
#include "shell/MyUtilities.h"
#include "ShellTestUtil.h"
#include "tests/support/SceneText.h"

using namespace engine;

namespace {

// The tests run small scenes, written as JSON text, in a real engine and check which objects live
// on, which manager is found or made, and when multi-touch goes off; two further tests check the
// numeric helpers directly. ScoreKeeper is an empty behaviour whose static slot gives GetManager
// something to fill and reuse. The fixture registers it along with the game types before any scene
// is loaded, since scene text names components by their registered type.
struct ScoreKeeper : Behaviour {
    static Ref<ScoreKeeper> manager;
    static void describe(TypeBuilder<ScoreKeeper>& b) { b.name("ScoreKeeper"); }
};
Ref<ScoreKeeper> ScoreKeeper::manager;

class SceneUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        Registry::add<ScoreKeeper>();
        // The slot is static and outlives the fixture's engine, so it is cleared before each test.
        ScoreKeeper::manager = nullptr;
        e.time().setFixedStep(shelltest::kStep);
    }
    // Enters a scene made of OBJECTS (a JSON list).
    void load(const std::string& objects) { ASSERT_TRUE(scenetext::load(e, scenetext::objects(objects))); }
    size_t keepers() const { return e.findObjectsOfType<ScoreKeeper>(true).size(); }
    Engine e;
};

TEST_F(SceneUtilitiesTest, DoNotDestroyKeepsThePassedObjectAcrossSceneSwitches) {
    ASSERT_TRUE(scenetext::loadScenes(
        e, {{"A", scenetext::objects(R"([{"name": "Controls", "components": [{"type": "DontDestroy"}]},
                                         {"name": "Music"}, {"name": "Panel"}])")},
            {"B", scenetext::objects("[]")}}));
    GameObject* controls = e.find("Controls");
    // Music is passed in the message and Panel is not, which makes Panel the control. Both are
    // held as Ref because a Ref tests false once its object is gone, where a raw pointer would
    // dangle.
    Ref<GameObject> kept(e.find("Music"));
    Ref<GameObject> other(e.find("Panel"));
    EXPECT_TRUE(e.sendMessage(controls, "DoNotDestroy", kept.get()));
    e.loadScene("B");
    // The switch requested by loadScene has taken place once this step is done.
    e.step(0);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(other);
    // Handling the message alone must not set the created flag.
    EXPECT_FALSE(DontDestroy::created);
}

TEST_F(SceneUtilitiesTest, GetManagerFindsOrCreatesAndThenReusesTheSlot) {
    // The four middle flags describe the scene and the slot before the call, and expectCreated
    // tells whether GetManager has to make a new keeper. Both slot flags put an object named Held
    // in the scene; slotHoldsDestroyed then removes it again.
    struct Case {
        const char* name;
        bool slotHoldsLive, slotHoldsDestroyed, oneInScene, oneInactive;
        bool expectCreated;
    };
    const Case cases[] = {
        {"empty slot, none in the scene: created", false, false, false, false, true},
        {"empty slot, one in the scene: found", false, false, true, false, false},
        {"empty slot, only an inactive one: created", false, false, false, true, true},
        {"live slot: reused", true, false, true, false, false},
        {"destroyed slot, one in the scene: found again", false, true, true, false, false},
        {"destroyed slot, none left: created", false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string keeper = R"("components": [{"type": "ScoreKeeper"}])";
        std::string objects = R"([{"name": "Root"})";
        if (c.oneInScene) objects += R"(, {"name": "Keeper", )" + keeper + "}";
        if (c.oneInactive) objects += R"(, {"name": "Hidden", "active": false, )" + keeper + "}";
        if (c.slotHoldsLive || c.slotHoldsDestroyed) objects += R"(, {"name": "Held", )" + keeper + "}";
        load(objects + "]");
        // The previous case left its keeper in the slot, so each case starts by emptying it.
        ScoreKeeper::manager = nullptr;
        ScoreKeeper* inScene = c.oneInScene ? e.find("Keeper")->getComponent<ScoreKeeper>() : nullptr;
        ScoreKeeper* held = nullptr;
        if (c.slotHoldsLive || c.slotHoldsDestroyed) {
            held = e.find("Held")->getComponent<ScoreKeeper>();
            ScoreKeeper::manager = held;
        }
        if (c.slotHoldsDestroyed) {
            e.destroy(held->gameObject());
            // Destruction is completed by the step; only then does the slot read as empty although
            // it was assigned.
            e.step(0);
            ASSERT_FALSE(ScoreKeeper::manager);
        }
        // Counted after Held may have been destroyed. With a destroyed slot and one keeper in the
        // scene, two keepers have become one here, and finding that one must leave the count at
        // one.
        size_t before = keepers();

        ScoreKeeper* got = BehaviourUtility::GetManager(ScoreKeeper::manager);

        ASSERT_NE(got, nullptr);
        EXPECT_EQ(ScoreKeeper::manager.get(), got);
        EXPECT_EQ(keepers(), before + (c.expectCreated ? 1 : 0));
        // A created keeper sits on an object named after its type; otherwise the result must be
        // the held keeper for a live slot, or the one in the scene.
        if (c.expectCreated) EXPECT_EQ(got->gameObject()->name(), "ScoreKeeper");
        else EXPECT_EQ(got, c.slotHoldsLive ? held : inScene);
        EXPECT_EQ(BehaviourUtility::GetManager(ScoreKeeper::manager), got) << "the second call reuses the slot";
        EXPECT_EQ(keepers(), before + (c.expectCreated ? 1 : 0));
    }
}

TEST_F(SceneUtilitiesTest, GetScalingFactorDividesEachComponentByTheClicks) {
    struct Case {
        int clicks;
        Vector3 target, step;
    };
    const Case cases[] = {
        {4, {2, 2, 1}, {0.5f, 0.5f, 0.25f}},
        {1, {3, -1, 0.5f}, {3, -1, 0.5f}},
        {3, {1, 0, -6}, {1.f / 3, 0, -2}},
    };
    for (const Case& c : cases) {
        // With 3 clicks and a target of (1, 0, -6) the step is (1/3, 0, -2), so three steps add up
        // to the target; zero and negative components are divided like the others.
        Vector3 got = MyUtilities::GetScalingFactor(c.clicks, c.target);
        EXPECT_FLOAT_EQ(got.x, c.step.x);
        EXPECT_FLOAT_EQ(got.y, c.step.y);
        EXPECT_FLOAT_EQ(got.z, c.step.z);
    }
}

TEST_F(SceneUtilitiesTest, GetRandomPositionStaysInTheRectangleOnTheZeroPlane) {
    // A fixed seed makes the spread checks after the loop give the same result on each run.
    e.random().seed(11);
    // The starting extremes lie far outside both ranges, so the first draw replaces all four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 500; ++i) {
        Vector3 p = MyUtilities::GetRandomPosition(-2, 3, 10, 11);
        ASSERT_GE(p.x, -2);
        ASSERT_LE(p.x, 3);
        ASSERT_GE(p.y, 10);
        ASSERT_LE(p.y, 11);
        ASSERT_EQ(p.z, 0);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // x and y come from separate draws over their own ranges.
    EXPECT_LT(minX, -1.5f);
    // The margins are a tenth of each range, 0.5 of 5 for x and 0.1 of 1 for y, so 500 even draws
    // are practically certain to reach into both ends.
    EXPECT_GT(maxX, 2.5f);
    EXPECT_LT(minY, 10.1f);
    EXPECT_GT(maxY, 10.9f);
    // When minimum and maximum are equal, the draw must give exactly that value.
    Vector3 fixed = MyUtilities::GetRandomPosition(4, 4, -1, -1);
    EXPECT_FLOAT_EQ(fixed.x, 4);
    EXPECT_FLOAT_EQ(fixed.y, -1);
}

TEST_F(SceneUtilitiesTest, DisableMultitouchSwitchesItOffOnTheFirstFrame) {
    e.input().setTouches({{0, TouchPhase::Began, {1, 1}}, {1, TouchPhase::Began, {5, 5}}});
    load(R"([{"name": "Input", "components": [{"type": "DisableMultitouch"}]}])");
    // Loading the scene is not enough: both touches still count until the first update lets the
    // behaviour act, and then touchCount falls from 2 to 1.
    EXPECT_TRUE(e.input().multiTouchEnabled());
    EXPECT_EQ(e.input().touchCount(), 2);
    e.update(0);
    EXPECT_FALSE(e.input().multiTouchEnabled());
    EXPECT_EQ(e.input().touchCount(), 1);
}

}  // namespace
