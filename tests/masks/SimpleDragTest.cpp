// The simple drags: the burner kept in its box with its flame judged where it stood before
// each move, the spoon silencing the effects on release while its gate is open, and the 3D
// spreader visiting areas in list order and stamping only on its target.
#include "masks/SimpleDrag.h"
#include "masks/SimpleDrag3D.h"
#include "platform/render/ParticleSystem.h"
#include "tests/cooking/KitchenFixture.h"

using namespace kitchen;

namespace {

class SimpleDragTest : public KitchenTest {};

TEST_F(SimpleDragTest, BurnerStaysInItsBoxAndLightsOverItsSpotOneMoveLate) {
    ASSERT_TRUE(load(R"({"name": "Spot", "position": [0, 1, 0], "children": [
        {"name": "BL", "position": [-0.5, -0.5, 0]}, {"name": "TR", "position": [0.5, 0.5, 0]}]},
      {"name": "Fire_Burner", "position": [0, 1, 0.5], "components": [
        {"type": "BoxCollider2D", "size": [0.5, 0.5]}, {"type": "SimpleDrag", "area": {"ref": "Spot"}}],
       "children": [{"name": "FlameThrower", "components": [{"type": "ParticleSystem", "rate": 10}]}]})"));
    GameObject* burner = find("Fire_Burner");
    auto* flame = find("Fire_Burner/FlameThrower")->getComponent<ParticleSystem>();
    frame();
    press(burner);
    struct Step {
        Vector3 finger;
        Vector3 at;  // where the burner stands after the frame
        bool burning;
    } steps[] = {
        {{5, 5, 0}, {0.81f, 2.0f, 0}, true},        // judged at (0, 1): over the spot
        {{-5, -5, 0}, {-1.45f, 0.36f, 0}, false},   // judged at the top right corner
        {{0, 1, 0}, {0, 1, 0}, false},              // judged at the bottom left corner
        {{0, 1, 0}, {0, 1, 0}, false},              // the finger stood still: nothing judged
        {{0.2f, 1, 0}, {0.2f, 1, 0}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.finger.x);
        hold(s.finger);
        EXPECT_TRUE(near(burner->position(), s.at));
        EXPECT_EQ(flame->isEmitting(), s.burning);
    }
}

TEST_F(SimpleDragTest, PlainObjectKeepsItsDepthAndMovesOnlyWhenThePointerMoved) {
    ASSERT_TRUE(load(R"({"name": "Spoon", "position": [1, 1, 3], "components": [
        {"type": "BoxCollider2D", "size": [0.5, 0.5]}, {"type": "SimpleDrag"}]})"));
    GameObject* spoon = find("Spoon");
    frame();
    press(spoon);
    hold({2, 1, 0});
    EXPECT_TRUE(near(spoon->position(), {2, 1, 3}));
    spoon->setPosition({0, 0, 3});
    hold({2, 1, 0});  // the same pointer position: the spoon is left where it is
    EXPECT_TRUE(near(spoon->position(), {0, 0, 3}));
}

TEST_F(SimpleDragTest, SpoonSilencesTheEffectsOnReleaseOnlyWithItsGateOpen) {
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        SoundManager::resetForTests();
        AudioSource* efx = makeSound();
        ASSERT_TRUE(load(R"({"name": "Spoon1Parent", "components": [
            {"type": "BoxCollider2D", "size": [0.5, 0.5]}, {"type": "SimpleDrag"}]})"));
        GameObject* spoon = find("Spoon1Parent");
        spoon->getComponent<SimpleDrag>()->IsDragWork = open;
        SoundManager::instance->PlaySingle(pour);
        frame();
        press(spoon);
        hold({1, 1, 0});
        EXPECT_TRUE(efx->isPlaying());
        release({1, 1, 0});
        EXPECT_EQ(efx->isPlaying(), !open);
    }
}

// The spreader: a marker child turned to face the camera casts its ray away from it, along
// +z, onto "Cake" or "Plate" (behind the spreader, so they do not take its press); areas A1
// (x -2..0) and A2 (x -1..2) overlap in -1..0, both y -4..0.
class SimpleDrag3DTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        std::string scene = sceneWith(R"({"name": "Cake", "position": [0, -2, 8], "components": [
            {"type": "BoxCollider", "size": [6, 6, 1]}]},
          {"name": "Plate", "position": [4, -2, 8], "components": [{"type": "BoxCollider", "size": [2, 6, 1]}]},
          {"name": "A1", "children": [{"name": "BL", "position": [-2, -4, 0]}, {"name": "TR", "position": [0, 0, 0]}]},
          {"name": "A2", "children": [{"name": "BL", "position": [-1, -4, 0]}, {"name": "TR", "position": [2, 0, 0]}]},
          {"name": "Stamps"},
          {"name": "Spreader", "position": [-1.5, -2, 4], "components": [
            {"type": "BoxCollider2D", "size": [0.5, 0.5]},
            {"type": "SimpleDrag3D", "raycastObject": {"ref": "Spreader/Tip"}, "targetName": "Cake",
             "mask": {"template": "Smear"}, "maskParent": {"ref": "Stamps"}, "nextTool": {"ref": "Next"},
             "nextToolEvent": "InitiateObject", "listCompltedAreas": [{"ref": "A1"}, {"ref": "A2"}]}],
           "children": [{"name": "Tip", "rotation": [0, 180, 0]}]})");
        ASSERT_TRUE(scenetext::load(e, scene, {{"Smear", smear()}}));
        spreader = find("Spreader");
        a1 = find("A1");
        a2 = find("A2");
        stamps = find("Stamps");
        frame();
        press(spreader);
    }
    virtual std::string smear() const { return R"({"object": {"name": "Smear"}})"; }
    GameObject *spreader = nullptr, *a1 = nullptr, *a2 = nullptr, *stamps = nullptr;
};

// Smears carrying colliders (radius 0.3): a spot an earlier smear covers takes none.
class CoveringSimpleDrag3DTest : public SimpleDrag3DTest {
    std::string smear() const override {
        return R"({"object": {"name": "Smear", "components": [{"type": "CircleCollider2D", "radius": 0.3}]}})";
    }
};

TEST_F(CoveringSimpleDrag3DTest, RubbingOneSpotLeavesOneSmear) {
    for (int i = 0; i < 200; ++i) hold({i % 2 ? -1.4f : -1.6f, -2, 0});  // to and fro about (-1.5, -2)
    EXPECT_EQ(stamps->childCount(), 1u);
    EXPECT_EQ(logCount("Did Hit Cake"), 200u);
    hold({-0.5f, -2, 0});
    hold({0.5f, -2, 0});  // from (-0.5, -2), off the first smear
    EXPECT_EQ(stamps->childCount(), 2u);
}

TEST_F(SimpleDrag3DTest, VisitsAreasInListOrderWhereItStoodBeforeTheMove) {
    hold({-0.5f, -2, 0});  // judged at (-1.5, -2): only A1
    EXPECT_FALSE(a1->activeSelf());
    EXPECT_TRUE(a2->activeSelf());
    hold({-0.5f, -2, 0});  // in the overlap: the hidden A1 comes first and blocks A2
    hold({1.5f, -2, 0});
    EXPECT_TRUE(a2->activeSelf());
    EXPECT_EQ(next()->calls, 0);
    hold({1.5f, -2, 0});  // only A2 holds it now, though the pointer stood still
    EXPECT_FALSE(a2->activeSelf());
    EXPECT_EQ(logCount("Complted"), 1u);
    EXPECT_EQ(next()->calls, 1);
    hold({-1.5f, -2, 0});
    hold({1.5f, -2, 0});
    EXPECT_EQ(next()->calls, 1);  // the hidden areas count no more
}

TEST_F(SimpleDrag3DTest, StampsOnlyWhereTheRayMeetsTheTarget) {
    hold({-0.5f, -2, 0});  // the ray from where it stood: (-1.5, -2) on the cake
    ASSERT_EQ(stamps->childCount(), 1u);
    EXPECT_TRUE(near(stamps->child(0)->position(), {-1.5f, -2, 0}));
    EXPECT_EQ(stamps->child(0)->name(), "Smear(Clone)");
    EXPECT_EQ(logCount("Did Hit Cake"), 1u);
    hold({-0.5f, -2, 0});  // the pointer stood still: no ray
    EXPECT_EQ(logCount("Did Hit Cake"), 1u);
    hold({4, -2, 0});
    hold({4.2f, -2, 0});  // from (4, -2): the plate
    EXPECT_EQ(logCount("Did Hit Plate"), 1u);
    EXPECT_EQ(stamps->childCount(), 2u);
    hold({20, -2, 0});
    hold({20.2f, -2, 0});  // over nothing
    EXPECT_EQ(stamps->childCount(), 2u);

    e.sendMessage(spreader, "ResetPeeling");
    frame();
    EXPECT_EQ(stamps->childCount(), 0u);
}

TEST_F(SimpleDrag3DTest, ClosedGateNeitherMovesVisitsNorStamps) {
    spreader->getComponent<SimpleDrag3D>()->IsDragWork = false;
    hold({-0.5f, -2, 0});
    hold({1, -2, 0});
    EXPECT_TRUE(a1->activeSelf());
    EXPECT_EQ(stamps->childCount(), 0u);
    EXPECT_TRUE(near(spreader->position(), {-1.5f, -2, 4}));
}

}  // namespace

namespace {

// With no area to visit every frame would count as all visited and hand over each time.
TEST_F(SimpleDragTest, SpreaderWithoutAreasIsReportedAndNeverHandsOver) {
    ASSERT_TRUE(load(R"({"name": "Spreader", "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5]},
        {"type": "SimpleDrag3D", "raycastObject": {"ref": "Spreader"}, "mask": {"ref": "Next"},
         "maskParent": {"ref": "Next"}, "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject"}]})"));
    EXPECT_TRUE(Log::contains("SimpleDrag3D on \"Spreader\": listCompltedAreas holds no area"));
    frame();
    press(find("Spreader"));
    hold({1, 1, 0});
    hold({1, 1, 0});
    EXPECT_EQ(next()->calls, 0);
    EXPECT_EQ(logCount("Complted"), 0u);
}

}  // namespace
