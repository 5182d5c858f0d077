// Peeling by stamping: the finger stamps only where it moved and off earlier stamps, counts
// to its total once per round and hands over then; a tool stamps on every held frame; the
// trigger volume counts each object once.
#include "masks/CreatePeelingMasks.h"
#include "masks/PeelingCompleteCheck.h"
#include "tests/cooking/KitchenFixture.h"

using namespace kitchen;

namespace {

// "Cake" (x and y -2..2) to rub on; "Dab(Clone)", an earlier stamp lying on the cake (enabled
// after it, so the point query finds it on top), at (-1.5, 1.5) on the cake's top left; the
// stamps, which carry colliders of radius 0.25 like it, go under "Stamps".
class PeelingTest : public KitchenTest {
protected:
    void loadPeeler(const char* type, int total) {
        std::string scene = sceneWith(R"j({"name": "Cake", "components": [{"type": "BoxCollider2D", "size": [4, 4]}]},
          {"name": "Dab(Clone)", "position": [-1.5, 1.5, 0], "components": [
            {"type": "CircleCollider2D", "radius": 0.4}]},
          {"name": "Stamps"},
          {"name": "Tool", "position": [1, 1, 0]},
          {"name": "Peeler", "components": [{"component": "CreatePeelingMasks", "mask": {"template": "Dab"},
            "maskParent": {"ref": "Stamps"}, "efxSounds": "pour", "tool": {"ref": "Tool"}, "type": ")j" +
                                    std::string(type) + R"(", "totalMask": )" + std::to_string(total) +
                                    R"(, "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject"}]})");
        ASSERT_TRUE(scenetext::load(e, scene, {{"Dab", R"({"object": {"name": "Dab", "components": [
            {"type": "CircleCollider2D", "radius": 0.25}]}})"}}));
        stamps = find("Stamps");
        frame();
    }
    void pressAt(Vector3 at) {
        pointer::press(e, screenOf(at));
        ++Receiver::frame;
    }
    size_t stampCount() { return stamps->children().size(); }
    GameObject* stamps = nullptr;
};

TEST_F(PeelingTest, FingerStampsWhereItMovedOffEarlierStampsAndHandsOverAtItsTotal) {
    loadPeeler("Peeling", 3);
    struct Step {
        Vector3 finger;
        size_t stamps;
        int handOvers;
    } steps[] = {
        {{0, 0, 0}, 1, 0},        // the press stamps
        {{0, 0, 0}, 1, 0},        // held still: nothing
        {{0.5f, 0, 0}, 2, 0},
        {{0.1f, 0, 0}, 2, 0},      // back on the first stamp: covered, so nothing
        {{-1.5f, 1.5f, 0}, 2, 0},  // on an earlier stamp: the frame's work ends, the position is not kept
        {{0.5f, 0, 0}, 2, 0},      // so this is no move
        {{5, 5, 0}, 2, 0},         // over nothing: no stamp, but the position is kept
        {{0, 0.5f, 0}, 3, 1},      // the third stamp hands over, once
        {{1, 0, 0}, 4, 1},         // counting starts again
        {{1, -1, 0}, 5, 1},
        {{1, -1.5f, 0}, 6, 2},
    };
    pressAt(steps[0].finger);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.finger.x * 10 + s.finger.y);
        if (&s != steps) hold(s.finger);
        EXPECT_EQ(stampCount(), s.stamps);
        EXPECT_EQ(next()->calls, s.handOvers);
    }
    EXPECT_EQ(logCount("Masking Complted"), 2u);
    EXPECT_EQ(logCount("Dab(Clone)"), 2u);
    GameObject* first = stamps->children().front();
    EXPECT_EQ(first->name(), "Dab(Clone)");
    EXPECT_TRUE(near(first->position(), {0, 0, 0}));
    release({1, -1.5f, 0});
    EXPECT_EQ(logCount("mouse up"), 1u);
}

TEST_F(PeelingTest, ResetPeelingDestroysTheStampsAndCountsAfresh) {
    loadPeeler("Peeling", 3);
    pressAt({0, 0, 0});
    hold({0.5f, 0, 0});
    ASSERT_EQ(stampCount(), 2u);
    e.sendMessage(find("Peeler"), "ResetPeeling");
    frame();
    EXPECT_EQ(stampCount(), 0u);
    hold({1, 0, 0});
    hold({1.5f, 0, 0});
    EXPECT_EQ(next()->calls, 0);  // two stamps since the reset, not four
    hold({1.5f, -1, 0});
    EXPECT_EQ(next()->calls, 1);
}

TEST_F(PeelingTest, ToolStampsUnderItselfOnEveryHeldFrameWithoutCounting) {
    loadPeeler("PeelingTool", 1);
    pressAt({0.5f, 0.5f, 0});
    hold({0.5f, 0.5f, 0});
    hold({0.5f, 0.5f, 0});
    ASSERT_EQ(stampCount(), 3u);  // the finger stood still, and the tool stamps anyway
    for (GameObject* s : stamps->children()) EXPECT_TRUE(near(s->position(), {1, 1, 0}));
    find("Tool")->setPosition({-1.5f, 1.5f, 0});
    hold({0.5f, 0.5f, 0});
    EXPECT_EQ(stampCount(), 4u);  // earlier stamps are no bar to the tool
    find("Tool")->setPosition({8, 0, 0});
    hold({0.5f, 0.5f, 0});
    EXPECT_EQ(stampCount(), 4u);
    EXPECT_EQ(next()->calls, 0);
}

TEST_F(PeelingTest, ModeNoneStampsNothingButAReleaseStillSilencesTheEffects) {
    AudioSource* efx = makeSound();
    loadPeeler("None", 1);
    pressAt({0, 0, 0});
    hold({1, 0, 0});
    EXPECT_EQ(stampCount(), 0u);
    SoundManager::instance->PlaySingle(pour);
    release({1, 0, 0});
    EXPECT_FALSE(efx->isPlaying());
}

// The volume at the origin counts two; "A" and "B" carry box colliders, "Ball" only a sphere.
TEST_F(PeelingTest, TriggerCountsEachBoxOnceAndHandsOverWhenTheListIsFull) {
    ASSERT_TRUE(load(R"({"name": "Volume", "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true},
        {"type": "PeelingCompleteCheck", "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject",
         "collionCheckObjs": [{"ref": "A"}, {"ref": "B"}]}]},
      {"name": "A", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]},
      {"name": "B", "position": [-5, 0, 0], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]},
      {"name": "Ball", "position": [0, 5, 0], "components": [{"type": "SphereCollider", "radius": 0.1}]})"));
    auto* check = find("Volume")->getComponent<PeelingCompleteCheck>();
    GameObject *a = find("A"), *b = find("B"), *ball = find("Ball");
    frame();
    struct Step {
        GameObject* moved;
        Vector3 to;
        int count;
        int handOvers;
    } steps[] = {
        {a, {0, 0, 0}, 1, 0},
        {a, {5, 0, 0}, 1, 0},  // leaving changes nothing
        {a, {0, 0, 0}, 1, 0},  // its box was switched off: it cannot enter again
        {ball, {0, 0, 0}, 1, 0},  // no box collider: not counted
        {b, {0, 0, 0}, 2, 1},
        {b, {-5, 0, 0}, 2, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.moved->name() + " " + std::to_string(s.to.x));
        s.moved->setPosition(s.to);
        frame();
        EXPECT_EQ(check->collisionCount, s.count);
        EXPECT_EQ(next()->calls, s.handOvers);
    }
    EXPECT_EQ(logCount("A"), 1u);
    EXPECT_EQ(logCount("Ball"), 1u);
}

}  // namespace
