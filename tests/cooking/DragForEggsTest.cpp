// The drag-tool protocol as the egg runs it: the strict drop test, the gate, the pulse
// with its text id, the return after a failed drop, the crack sequence and the hand-over.
#include <string>
#include <vector>

#include "cooking/DragForEggs.h"
#include "KitchenFixture.h"

using namespace kitchen;

namespace {

// The egg rests at (2, 2, 1); its home is there too. Its contents start small. EXTRA adds
// fields; "isIAmFirst" there replaces the default (a key is given once).
std::string eggScene(const std::string& extra = "", int layers = 3) {
    std::string first = extra.find("\"isIAmFirst\"") == std::string::npos ? R"("isIAmFirst": true, )" : "";
    std::string refs, children;
    for (int i = 0; i < layers; ++i) {
        refs += std::string(i ? ", " : "") + R"({"ref": "Layers/L)" + std::to_string(i) + "\"}";
        children += std::string(i ? ", " : "") + R"({"name": "L)" + std::to_string(i) + "\"}";
    }
    return R"({"name": "Contents", "position": [0, -2, 0], "scale": [0.2, 0.2, 0.2]},
      {"name": "Layers", "children": [)" + children + R"(]},
      {"name": "Egg", "position": [2, 2, 1], "components": [
        {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "DragForEggs", "bowlPostionParent": {"ref": "Bowl"}, "oldPosInScene": [2, 2, 1],
         )" + first + R"("materialInBowl": {"ref": "Contents"}, "toolUpBowlPos": [0, -1, 0],
         "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject", "eggLayers": [)" + refs + "]" + extra + "}]}";
}

class DragForEggsTest : public KitchenTest {
protected:
    void loadEgg(const std::string& extra = "", int layers = 3) {
        ASSERT_TRUE(load(eggScene(extra, layers)));
        egg = find("Egg");
        tool = egg->getComponent<DragForEggs>();
        frame();  // first frame: the egg starts itself
    }
    std::vector<bool> layersShown() {
        std::vector<bool> out;
        for (GameObject* l : find("Layers")->children()) out.push_back(l->activeSelf());
        return out;
    }
    GameObject* egg = nullptr;
    DragForEggs* tool = nullptr;
};

TEST(DropArea, StrictInXAndYAndBlindToDepth) {
    Engine e;
    GameObject* bl = e.createObject("BL");
    GameObject* tr = e.createObject("TR");
    bl->setPosition({-1, -3, -3});
    tr->setPosition({1, -1, 7});
    struct Case {
        const char* name;
        Vector3 p;
        bool inside;
    } cases[] = {
        {"middle", {0, -2, 0}, true},
        {"middle far in front", {0, -2, -500}, true},
        {"middle far behind", {0, -2, 500}, true},
        {"on BL's x", {-1, -2, 0}, false},
        {"on BL's y", {0, -3, 0}, false},
        {"on TR's x", {1, -2, 0}, false},
        {"on TR's y", {0, -1, 0}, false},
        {"just inside BL", {-0.999f, -2.999f, 0}, true},
        {"left of BL", {-1.5f, -2, 0}, false},
        {"above TR", {0, -0.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DragTool::insideArea(c.p, bl, tr), c.inside);
    }
    EXPECT_FALSE(DragTool::insideArea({0, -2, 0}, nullptr, tr));
}

TEST_F(DragForEggsTest, DropInsideCracksReturnsAndHandsOverOnTime) {
    loadEgg();
    EXPECT_EQ(logCount("InitiateObject"), 1u);
    EXPECT_TRUE(tool->isDragWork);
    press(egg);
    hold({0.3f, -2.2f, 0});
    EXPECT_TRUE(near(egg->position(), {0.3f, -2.2f, 4}));  // dragged at depth 4
    release({0.3f, -2.2f, 0});
    mark();
    EXPECT_FALSE(tool->isDragWork);

    // Up over the bowl in 1 s; the first crack frame shows as it arrives.
    advanceTo(1.0f - kStep);
    EXPECT_FALSE(near(egg->localPosition(), {0, -1, 0}));
    EXPECT_EQ(layersShown(), (std::vector<bool>{true, true, true}));
    advanceTo(1.0f + kStep);
    EXPECT_TRUE(near(egg->localPosition(), {0, -1, 0}));
    EXPECT_EQ(layersShown(), (std::vector<bool>{true, false, false}));
    advanceTo(1.2f + kStep);
    EXPECT_EQ(layersShown(), (std::vector<bool>{false, true, false}));
    advanceTo(1.4f + kStep);
    EXPECT_EQ(layersShown(), (std::vector<bool>{false, false, true}));
    advanceTo(1.6f + kStep);
    EXPECT_EQ(layersShown(), (std::vector<bool>{false, false, false}));
    advanceTo(1.8f - kStep);
    EXPECT_TRUE(near(find("Contents")->localScale(), {0.2f, 0.2f, 0.2f}));

    // 0.8 s of cracking, then home in 0.5 s while the contents grow; the message goes
    // first and the egg then leaves for (50, 50, 50).
    // (A tween made by a sequence advances in its first frame: ends up to a frame early.)
    advanceTo(2.05f);
    EXPECT_GT(find("Contents")->localScale().x, 0.3f);
    EXPECT_LT(find("Contents")->localScale().x, 0.99f);
    advanceTo(2.3f - 2 * kStep);
    EXPECT_EQ(next()->calls, 0);
    advanceTo(2.3f + kStep);
    EXPECT_EQ(next()->calls, 1);
    EXPECT_TRUE(near(find("Contents")->localScale(), {1, 1, 1}));
    EXPECT_FALSE(near(egg->localPosition(), {50, 50, 50}));
    advanceTo(2.8f + kStep);
    EXPECT_TRUE(near(egg->localPosition(), {50, 50, 50}));
    EXPECT_EQ(next()->calls, 1);

    // Gone: its gate stays closed.
    press(egg);
    release({0, -2, 0});
    EXPECT_TRUE(near(egg->localPosition(), {50, 50, 50}));
}

TEST_F(DragForEggsTest, FailedDropGoesHomeWithItsDepthAndPulsesAgain) {
    loadEgg();
    dropAt(egg, {-2, -2, 0});  // left of the bowl
    mark();
    EXPECT_TRUE(tool->isDragWork);
    advanceTo(0.5f - kStep);
    EXPECT_FALSE(near(egg->localPosition(), {2, 2, 1}));
    advanceTo(0.5f + kStep);
    EXPECT_TRUE(near(egg->localPosition(), {2, 2, 1}));
    EXPECT_EQ(next()->calls, 0);
    // Pulsing again.
    EXPECT_GT(scaleRange(egg, 1).second, 1.05f);
}

TEST_F(DragForEggsTest, OnePressPausesEveryPulseOfTheThreeFailedDrops) {
    loadEgg();
    for (int i = 0; i < 3; ++i) {
        dropAt(egg, {-2, -2, 0});
        advance(0.6f);
    }
    // The first pulse and one for each failed drop, all under "salt".
    EXPECT_EQ(e.tweens().pause(DragForEggs::kPulseId), 4);
    e.tweens().play(DragForEggs::kPulseId);
    press(egg);
    advance(0.25f);
    auto [lo, hi] = scaleRange(egg, 1);
    EXPECT_FLOAT_EQ(lo, 1);
    EXPECT_FLOAT_EQ(hi, 1);
}

TEST_F(DragForEggsTest, ClosedGateRaisesEventsAndMovesNothing) {
    loadEgg(R"(, "isIAmFirst": false)");
    EXPECT_FALSE(tool->isDragWork);
    EXPECT_EQ(logCount("InitiateObject"), 0u);
    int downs = 0, moves = 0, ups = 0;
    tool->addActionDownEvent([&] { ++downs; });
    int moveSub = tool->addActionMoveEvent([&] { ++moves; });
    tool->addActionUpEvent([&] { ++ups; });
    dropAt(egg, {0, -2, 0});
    EXPECT_EQ((std::vector<int>{downs, moves, ups}), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(near(egg->position(), {2, 2, 1}));
    advance(1.5f);
    EXPECT_TRUE(near(egg->position(), {2, 2, 1}));

    // The hand-over message opens it.
    bool hooked = false;
    tool->initDelegate = [&] { hooked = true; };
    e.sendMessage(egg, "InitiateObject");
    EXPECT_TRUE(tool->isDragWork);
    EXPECT_TRUE(hooked);
    tool->removeActionMoveEvent(moveSub);
    press(egg);
    hold({0, -2, 0});
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(near(egg->position(), {0, -2, 4}));
}

TEST_F(DragForEggsTest, LastEggSendsNothingButStillLeaves) {
    loadEgg(R"(, "isThisLast": true)");
    dropAt(egg, {0, -2, 0});
    advance(1.0f + 0.8f + 0.5f + 0.5f + 0.1f);
    EXPECT_EQ(next()->calls, 0);
    EXPECT_TRUE(near(egg->localPosition(), {50, 50, 50}));
}

TEST_F(DragForEggsTest, LayersPastTheThirdAreNeverShown) {
    loadEgg("", 5);
    dropAt(egg, {0, -2, 0});
    advance(1.0f + kStep);
    std::vector<std::vector<bool>> seen;
    for (int step = 0; step < 4; ++step) {
        seen.push_back(layersShown());
        advance(0.2f);
    }
    EXPECT_EQ(seen[0], (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(seen[1], (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(seen[2], (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(seen[3], (std::vector<bool>{false, false, false, false, false}));
}

TEST_F(DragForEggsTest, MissingWiringIsReportedByField) {
    ASSERT_TRUE(load(R"({"name": "Egg", "components": [{"type": "DragForEggs", "eggLayers": []}]})"));
    EXPECT_TRUE(Log::contains("DragForEggs on \"Egg\": bowlPostionParent is not set"));
    EXPECT_TRUE(Log::contains("DragForEggs on \"Egg\": materialInBowl is not set"));
    EXPECT_TRUE(Log::contains("eggLayers holds 0 crack frames"));
}

}  // namespace
