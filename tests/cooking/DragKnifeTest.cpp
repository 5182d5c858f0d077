// The knife: its gate over all three handlers, the cut running on every drag frame inside
// the area and holding outside, every release home without an event, and the clip length
// look-up.
#include "KitchenFixture.h"
#include "cooking/DragKnife.h"
#include "platform/render/Animator.h"

using namespace kitchen;

namespace {

class DragKnifeTest : public KitchenTest {
protected:
    void loadKnife(const char* extra, const std::string& trigger = "Cut") {
        ASSERT_TRUE(load(std::string(R"({"name": "Fondant", "components": [{"type": "Animator", "speed": 0,
            "controller": {"clips": [{"name": "cut", "length": 2}, {"name": "roll", "length": 1}],
                           "states": [{"name": "Idle"}]}}]},
          {"name": "Knife", "position": [3, 3, 0], "components": [
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "DragKnife", "oldPos": [3, 3, 0], "area": {"ref": "Bowl"},
             "targetMaterial": {"ref": "Fondant"}, "triggerName": ")") + trigger + "\"" + extra + "}]}"));
        knife = find("Knife");
        tool = knife->getComponent<DragKnife>();
        cut = find("Fondant")->getComponent<Animator>();
        tool->addActionDownEvent([this] { ++events; });
        tool->addActionMoveEvent([this] { ++events; });
        tool->addActionUpEvent([this] { ++ups; });
        frame();
    }
    GameObject* knife = nullptr;
    DragKnife* tool = nullptr;
    Animator* cut = nullptr;
    int events = 0, ups = 0;
};

TEST_F(DragKnifeTest, ClosedGateIgnoresEveryHandler) {
    loadKnife(R"(, "isInstantiate": false)");
    e.input().setCursorVisible(false);
    press(knife);
    hold({0, -2, 0});
    release({0, -2, 0});
    advance(1);
    EXPECT_EQ(events + ups, 0);
    EXPECT_FALSE(e.input().cursorVisible());
    EXPECT_TRUE(near(knife->position(), {3, 3, 0}));
    EXPECT_EQ(cut->speed, 0);
    EXPECT_FALSE(cut->isTriggerSet("Cut"));

    e.sendMessage(knife, "InitiateObject");
    press(knife);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(e.input().cursorVisible());
}

TEST_F(DragKnifeTest, CutsOnEveryFrameInsideAndHoldsOutside) {
    loadKnife(R"(, "isInstantiate": true)");
    press(knife);
    hold({0, -2, 0});
    EXPECT_TRUE(near(knife->position(), {0, -2, 15}));
    EXPECT_EQ(cut->speed, 1);
    EXPECT_TRUE(cut->isTriggerSet("Cut"));
    cut->ResetTrigger("Cut");
    hold({0, -2, 0});  // held still inside: the cut goes on
    EXPECT_TRUE(cut->isTriggerSet("Cut"));
    hold({-3, 0, 0});
    EXPECT_EQ(cut->speed, 0);
    EXPECT_EQ(events, 4);  // the press and three drag frames
}

TEST_F(DragKnifeTest, EveryReleaseGoesHomeWithoutAnEvent) {
    loadKnife(R"(, "isInstantiate": true)");
    press(knife);
    hold({0, -2, 0});
    release({0, -2, 0});  // inside, and still home like any release
    mark();
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(cut->speed, 0);
    advanceTo(0.5f - kStep);
    EXPECT_FALSE(near(knife->localPosition(), {3, 3, 0}, 1e-4f));
    advanceTo(0.5f + kStep);
    EXPECT_TRUE(near(knife->localPosition(), {3, 3, 0}));
    EXPECT_TRUE(near(knife->localScale(), {1, 1, 1}));  // the pulse stays off
    advance(1);
    EXPECT_TRUE(near(knife->localScale(), {1, 1, 1}));
}

TEST_F(DragKnifeTest, EmptyTriggerNeverStartsTheCut) {
    loadKnife(R"(, "isInstantiate": true)", "");
    cut->speed = 0.5f;
    press(knife);
    hold({0, -2, 0});
    EXPECT_EQ(cut->speed, 0.5f);
    hold({-3, 0, 0});
    EXPECT_EQ(cut->speed, 0);
}

TEST_F(DragKnifeTest, ClipLengthIsTheLastClipOfThatName) {
    loadKnife(R"(, "isInstantiate": false)");
    EXPECT_EQ(tool->GetAnimLenghtTime(find("Fondant"), "cut"), 2);
    // Scene data refuses two clips of one name; code can still make them.
    AnimationClip again;
    again.name = "cut";
    again.length = 3;
    cut->controller.clips.push_back(again);
    EXPECT_EQ(tool->GetAnimLenghtTime(find("Fondant"), "cut"), 3);
    EXPECT_EQ(tool->GetAnimLenghtTime(find("Fondant"), "roll"), 1);
    EXPECT_EQ(tool->GetAnimLenghtTime(find("Fondant"), "bake"), 0);
    EXPECT_EQ(tool->GetAnimLenghtTime(knife, "cut"), 0);  // no animator there
}

}  // namespace
