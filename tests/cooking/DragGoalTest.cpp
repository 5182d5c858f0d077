// Goals watched on plain drags: a release over the spot while the flame burns, a stir that
// counts only moved frames inside the pot, showing its stages and its sound, and the relay
// of one hand-over to another receiver.
#include "cooking/DragGoal.h"
#include "cooking/PassOn.h"
#include "masks/SimpleDrag.h"
#include "platform/render/ParticleSystem.h"
#include "tests/cooking/KitchenFixture.h"

using namespace kitchen;

namespace {

// "Spot" spans x -0.5..0.5 and y 0.5..1.5; the tool starts at (3, 1) outside it.
std::string goalScene(const std::string& goalFields) {
    return R"({"name": "Spot", "position": [0, 1, 0], "children": [
        {"name": "BL", "position": [-0.5, -0.5, 0]}, {"name": "TR", "position": [0.5, 0.5, 0]}]},
      {"name": "Tool", "position": [3, 1, 0], "components": [
        {"type": "BoxCollider2D", "size": [0.5, 0.5]}, {"type": "SimpleDrag"}]},
      {"name": "Flame", "components": [{"type": "ParticleSystem", "rate": 10}]},
      {"name": "S1"}, {"name": "S2", "active": false}, {"name": "S3", "active": false},
      {"name": "Goal", "components": [{"type": "DragGoal", "tool": {"ref": "Tool"}, "area": {"ref": "Spot"},
        "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject")" +
           goalFields + "}]}";
}

class DragGoalTest : public KitchenTest {
protected:
    ParticleSystem* flame() { return find("Flame")->getComponent<ParticleSystem>(); }
    // The names of the active stages (an inactive object cannot be found by its name).
    std::string shownStage() {
        std::string shown;
        for (GameObject* stage : find("Goal")->getComponent<DragGoal>()->stages)
            if (stage->activeSelf()) shown += stage->name();
        return shown;
    }
};

TEST_F(DragGoalTest, AReleaseOverTheSpotCountsOnlyWhileTheFlameBurns) {
    ASSERT_TRUE(load(goalScene(R"(, "needsPlaying": {"ref": "Flame"})")));
    GameObject* tool = find("Tool");
    frame();
    dropAt(tool, {0, 1, 0});  // over the spot, no flame
    EXPECT_EQ(next()->calls, 0);
    flame()->Play();
    dropAt(tool, {2, 1, 0});  // burning, but beside the spot
    EXPECT_EQ(next()->calls, 0);
    dropAt(tool, {0.2f, 1, 0});
    EXPECT_EQ(next()->calls, 1);
    dropAt(tool, {0, 1.2f, 0});  // once only
    EXPECT_EQ(next()->calls, 1);
}

TEST_F(DragGoalTest, AStirCountsMovedFramesInsideTheSpotShowingItsStagesAndSound) {
    AudioSource* efx = makeSound();
    ASSERT_TRUE(load(goalScene(R"(, "seconds": 0.29, "clip": "pour",
        "stages": [{"ref": "S1"}, {"ref": "S2"}, {"ref": "S3"}])")));
    GameObject* tool = find("Tool");
    frame();
    EXPECT_EQ(shownStage(), "S1");
    press(tool);
    for (int i = 0; i < 30; ++i) hold({3 + 0.01f * static_cast<float>(i), 1, 0});  // moving outside
    hold({0, 1, 0});  // judged where the tool stood before the move: outside
    for (int i = 0; i < 30; ++i) hold({0, 1, 0});  // standing still inside counts nothing
    EXPECT_EQ(shownStage(), "S1");
    EXPECT_FALSE(efx->isPlaying());
    int strokes = 0;
    auto stir = [&](int frames) {
        for (int i = 0; i < frames; ++i) hold({(++strokes % 2 ? 0.05f : -0.05f), 1, 0});
    };
    stir(6);  // 0.1 s: past a third
    EXPECT_EQ(shownStage(), "S2");
    EXPECT_TRUE(efx->isPlaying());
    stir(6);
    EXPECT_EQ(shownStage(), "S3");
    stir(5);
    EXPECT_EQ(next()->calls, 0);
    stir(1);  // the eighteenth moved frame inside: 0.3 s
    EXPECT_EQ(next()->calls, 1);
    EXPECT_FLOAT_EQ(find("Goal")->getComponent<DragGoal>()->progress(), 1.f);
    stir(10);
    EXPECT_EQ(next()->calls, 1);
    EXPECT_TRUE(efx->isPlaying());  // the sound goes on while the stirring does
    release({0.05f, 1, 0});
    EXPECT_FALSE(efx->isPlaying());
}

TEST_F(DragGoalTest, AGoalWithoutAToolToWatchSaysSo) {
    ASSERT_TRUE(load(R"({"name": "Goal", "components": [{"type": "DragGoal", "tool": {"ref": "Next"}}]})"));
    frame();
    EXPECT_EQ(logCount("DragGoal on \"Goal\": needs a tool with a kitchen tool behaviour and an area"), 1u);
}

TEST_F(DragGoalTest, PassOnSendsItsOwnMessageAndSaysWhenItHasNone) {
    ASSERT_TRUE(load(R"({"name": "Relay", "components": [
        {"type": "PassOn", "nextTool": {"ref": "Next"}, "nextToolEvent": "ResetCount"}]},
      {"name": "Lost", "components": [{"type": "PassOn"}]})"));
    frame();
    e.sendMessage(find("Relay"), "PassOn", MessageArg(find("Relay")));
    EXPECT_EQ(next()->calls, 1);
    e.sendMessage(find("Lost"), "PassOn");
    EXPECT_EQ(logCount("PassOn on \"Lost\": nothing to pass on to (nextTool, nextToolEvent)"), 1u);
}

}  // namespace
