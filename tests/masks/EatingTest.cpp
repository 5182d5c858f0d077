// Bites: one per press on "EatingParent" away from the last pressed point, counted to the
// total once a round; the two peeling modes of the same
// behaviour.
#include "masks/CreateEatingMasks.h"
#include "tests/cooking/KitchenFixture.h"

using namespace kitchen;

namespace {

// "EatingParent" (x and y -1..1) and "Plate" beside it (x 2..4), both with 2D colliders.
class EatingTest : public KitchenTest {
protected:
    void loadEater(const char* type, int total, const std::string& bite = R"({"object": {"name": "Bite"}})") {
        std::string scene = sceneWith(R"({"name": "EatingParent", "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
          {"name": "Plate", "position": [3, 0, 0], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
          {"name": "Bites"}, {"name": "Fork", "position": [0.5, 0.5, 3]},
          {"name": "Eater", "components": [{"component": "CreateEatingMasks", "mask": {"template": "Bite"},
            "maskParent": {"ref": "Bites"}, "tool": {"ref": "Fork"}, "type": ")" +
                                    std::string(type) + R"(", "totalMask": )" + std::to_string(total) +
                                    R"(, "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject"}]})");
        ASSERT_TRUE(scenetext::load(e, scene, {{"Bite", bite}}));
        bites = find("Bites");
        frame();
    }
    void tap(Vector3 at) {
        pointer::press(e, screenOf(at));
        pointer::release(e, screenOf(at));
        Receiver::frame += 2;
    }
    size_t biteCount() { return bites->children().size(); }
    GameObject* bites = nullptr;
};

TEST_F(EatingTest, BitesOnlyOnTheFoodOncePerPressAndHandsOverAtTheTotal) {
    loadEater("Eating", 3);
    struct Tap {
        Vector3 at;
        size_t bites;
        int handOvers;
    } taps[] = {
        {{0, 0, 0}, 1, 0},
        {{0, 0, 0}, 1, 0},    // the same point again: ignored
        {{3, 0, 0}, 1, 0},    // the plate is not food
        {{8, 0, 0}, 1, 0},    // nothing there
        {{0, 0, 0}, 2, 0},    // the point last pressed was elsewhere
        {{0.5f, 0, 0}, 3, 1},
        {{-0.5f, 0, 0}, 4, 1},
    };
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.at.x);
        tap(t.at);
        EXPECT_EQ(biteCount(), t.bites);
        EXPECT_EQ(next()->calls, t.handOvers);
    }
    EXPECT_TRUE(near(bites->children().back()->position(), {-0.5f, 0, 0}));
    EXPECT_EQ(logCount("Masking Complted"), 1u);
    EXPECT_EQ(logCount("3"), 1u);
    // Holding and dragging take no bites.
    pointer::press(e, screenOf({0.2f, 0.2f, 0}));
    for (float x : {0.3f, 0.4f, 0.6f}) pointer::hold(e, screenOf({x, 0.2f, 0}));
    EXPECT_EQ(biteCount(), 5u);
}

// Bites carrying colliders (radius 0.3) lie on top of the food: a tap on a part already
// eaten finds the bite, not the food, and takes none.
TEST_F(EatingTest, ATapOnAPartAlreadyEatenTakesNoBite) {
    loadEater("Eating", 3, R"({"object": {"name": "Bite", "components": [{"type": "CircleCollider2D", "radius": 0.3}]}})");
    struct Tap {
        Vector3 at;
        size_t bites;
        int handOvers;
    } taps[] = {
        {{0, 0, 0}, 1, 0},
        {{0.1f, 0, 0}, 1, 0},   // eaten already
        {{0, 0.2f, 0}, 1, 0},
        {{0.6f, 0, 0}, 2, 0},   // cake left there
        {{0.5f, 0.1f, 0}, 2, 0},
        {{-0.6f, 0.5f, 0}, 3, 1},
    };
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.at.x * 10 + t.at.y);
        tap(t.at);
        EXPECT_EQ(biteCount(), t.bites);
        EXPECT_EQ(next()->calls, t.handOvers);
    }
}

TEST_F(EatingTest, PeelingStampsOnAnyColliderWhereTheFingerMovedAndCounts) {
    loadEater("Peeling", 2);
    pointer::press(e, screenOf({0, 0, 0}));
    pointer::hold(e, screenOf({0, 0, 0}));  // still: nothing more
    EXPECT_EQ(biteCount(), 1u);
    pointer::hold(e, screenOf({3, 0, 0}));  // the plate counts here
    EXPECT_EQ(biteCount(), 2u);
    EXPECT_EQ(next()->calls, 1);
    pointer::hold(e, screenOf({8, 0, 0}));
    EXPECT_EQ(biteCount(), 2u);
}

TEST_F(EatingTest, ToolModeSetsTheToolOnItsHitAndStampsEveryHeldFrame) {
    AudioSource* efx = makeSound();
    loadEater("PeelingTool", 1);
    pointer::press(e, screenOf({2, 2, 0}));
    pointer::hold(e, screenOf({2, 2, 0}));
    EXPECT_EQ(biteCount(), 2u);
    EXPECT_TRUE(near(find("Fork")->position(), {0.5f, 0.5f, 0}));  // put at depth 0
    EXPECT_EQ(next()->calls, 0);
    SoundManager::instance->PlaySingle(pour);  // not its own sound: the release stops it all the same
    pointer::release(e, screenOf({2, 2, 0}));
    EXPECT_FALSE(efx->isPlaying());
}

}  // namespace
