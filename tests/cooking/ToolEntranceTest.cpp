// Stations brought on stage by the hand-over of the tool before them.
#include <gtest/gtest.h>

#include <string>

#include "app/GameTypes.h"
#include "cooking/ToolEntrance.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

constexpr float kStep = 1.f / 60;

// Counts the hand-overs it receives.
struct Counter : Behaviour {
    int initiated = 0, shown = 0;
    void InitiateObject() { ++initiated; }
    void ShowSwipeHint() { ++shown; }
    static void describe(TypeBuilder<Counter>& b) {
        b.name("EntranceCounter").op("InitiateObject", &Counter::InitiateObject).op("ShowSwipeHint", &Counter::ShowSwipeHint);
    }
};

class ToolEntranceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        Registry::add<Counter>();
        e.time().setFixedStep(kStep);
    }
    // Loads the scene of OBJECTS (a JSON list) and runs its first frame.
    void load(const std::string& objects) {
        ASSERT_TRUE(scenetext::load(e, "{\"objects\": " + objects + "}"));
        e.step(kStep);
    }
    void run(float seconds) { testkit::advance(e, seconds); }
    GameObject* find(const char* path) { return e.find(path); }
    Engine e;
};

TEST_F(ToolEntranceTest, WaitsOffStageThenSlidesInWithTheToolOnItsObject) {
    load(R"([
      {"name": "Hint", "components": [{"type": "EntranceCounter"}]},
      {"name": "Flour", "position": [1, 0, 0], "components": [{"type": "ToolEntrance"}]},
      {"name": "Sugar", "position": [2, 3, 0], "components": [
        {"type": "ToolEntrance", "fromOffset": [0, 10, 0], "time": 0.5, "previous": [{"ref": "Flour"}],
         "arrivedTarget": {"ref": "Hint"}, "arrivedEvent": "ShowSwipeHint"},
        {"type": "EntranceCounter"}]}])");
    GameObject *station = find("Sugar"), *first = find("Flour");
    Counter *hintCounter = find("Hint")->getComponent<Counter>(), *tool = station->getComponent<Counter>();
    EXPECT_EQ(station->localPosition(), Vector3(2, 13, 0));
    EXPECT_EQ(first->localPosition(), Vector3(9, 0, 0));

    // One message starts the tool and the entrance alike.
    e.sendMessage(station, "InitiateObject");
    EXPECT_EQ(tool->initiated, 1);
    run(0.45f);
    EXPECT_GT(station->localPosition().y, 3.f);
    EXPECT_EQ(hintCounter->shown, 0);
    run(0.1f);
    EXPECT_EQ(station->localPosition(), Vector3(2, 3, 0));
    EXPECT_EQ(hintCounter->shown, 1);
    // The station before it went off stage again, by its own offset.
    EXPECT_EQ(first->localPosition(), Vector3(9, 0, 0));
}

TEST_F(ToolEntranceTest, StationsBeforeLeaveTheWayTheyCame) {
    load(R"([
      {"name": "Egg", "components": [{"type": "ToolEntrance", "fromOffset": [-8, 0, 0]}]},
      {"name": "Bowl", "position": [0, -1, 0], "components": [
        {"type": "ToolEntrance", "onStage": true, "fromOffset": [0, -9, 0]}]}])");
    GameObject *first = find("Egg"), *bowl = find("Bowl");
    EXPECT_EQ(bowl->localPosition(), Vector3(0, -1, 0));  // on stage from the start
    e.sendMessage(first, "InitiateObject");
    run(0.7f);
    EXPECT_EQ(first->localPosition(), Vector3(0, 0, 0));
    GameObject* next = e.createObject("Flour");
    next->addComponent<ToolEntrance>()->previous = {first, bowl};
    e.step(kStep);
    e.sendMessage(next, "InitiateObject");
    // They leave first; it comes once they have gone.
    run(0.5f);
    EXPECT_EQ(next->localPosition(), Vector3(8, 0, 0));
    run(0.1f);
    EXPECT_EQ(first->localPosition(), Vector3(-8, 0, 0));
    EXPECT_EQ(bowl->localPosition(), Vector3(0, -10, 0));
    run(0.65f);
    EXPECT_EQ(next->localPosition(), Vector3(0, 0, 0));
}

// What the finger does, on a tool and as the game reads the pointer.
struct Finger : Behaviour {
    int downs = 0, drags = 0, ups = 0, heldFrames = 0;
    void onPointerDown() override { ++downs; }
    void onPointerDrag() override { ++drags; }
    void onPointerUp() override { ++ups; }
    void onUpdate() override { heldFrames += engine().input().getMouseButton(0); }
};

// A hand-over while the finger still holds the finished tool: the tool gets its release then,
// its station leaves at once, and the rest of that press reaches nothing (the next station's
// tools read no held button); the next press counts again.
TEST_F(ToolEntranceTest, AHandOverEndsThePressUnderWay) {
    e.setScreenSize(720, 1280);
    load(R"([
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 6.4}]},
      {"name": "Pins", "components": [{"type": "ToolEntrance", "onStage": true, "fromOffset": [0, 8, 0]}],
       "children": [{"name": "Pin", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}]},
      {"name": "Oven", "components": [{"type": "ToolEntrance", "previous": [{"ref": "Pins"}]}]}])");
    auto* pin = find("Pins/Pin")->addComponent<Finger>();
    auto* oven = find("Oven")->addComponent<Finger>();
    pointer::press(e, {360, 640});
    for (int i = 0; i < 3; ++i) pointer::hold(e, {360 + 4.f * i, 640});
    EXPECT_EQ(pin->drags, 3);
    e.sendMessage(find("Oven"), "InitiateObject");
    EXPECT_EQ(pin->ups, 1);
    const int held = oven->heldFrames;
    for (int i = 0; i < 40; ++i) pointer::hold(e, {360 + 4.f * i, 640});
    pointer::release(e, {360, 640});
    EXPECT_EQ(pin->drags, 3);
    EXPECT_EQ(pin->ups, 1);
    EXPECT_EQ(oven->heldFrames, held);
    EXPECT_EQ(find("Pins")->localPosition(), Vector3(0, 8, 0));  // gone without waiting for the finger
    run(0.7f);
    EXPECT_EQ(find("Oven")->localPosition(), Vector3(0, 0, 0));
    pointer::press(e, {360, 640});
    EXPECT_EQ(oven->heldFrames, held + 1);
}

// A holder sent off while the finger still holds its tool leaves once the finger lets go:
// sliding it away under the finger would leave the held tool behind, off its holder's place.
TEST_F(ToolEntranceTest, AHeldToolLeavesOnceTheFingerLetsGo) {
    e.setScreenSize(720, 1280);
    load(R"([
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 6.4}]},
      {"name": "Holder", "components": [{"type": "ToolEntrance", "onStage": true, "fromOffset": [6, 0, 0]}],
       "children": [{"name": "Bag", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}]}])");
    GameObject* holder = find("Holder");
    pointer::press(e, {360, 640});
    e.sendMessage(holder, "Leave");
    for (int i = 0; i < 60; ++i) pointer::hold(e, {360, 640});
    EXPECT_EQ(holder->localPosition(), Vector3(0, 0, 0));
    pointer::release(e, {360, 640});
    run(0.7f);
    EXPECT_EQ(holder->localPosition(), Vector3(6, 0, 0));
    // Called again, it comes back and stays.
    e.sendMessage(holder, "InitiateObject");
    run(0.7f);
    EXPECT_EQ(holder->localPosition(), Vector3(0, 0, 0));
}

TEST_F(ToolEntranceTest, BringsAUiCardByItsAnchoredPosition) {
    load(R"([{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Card", "components": [{"type": "RectTransform", "anchoredPosition": [0, 40]},
                                      {"type": "ToolEntrance", "fromOffset": [0, 1400, 0]}]}]}])");
    GameObject* card = find("Canvas/Card");
    auto* rect = card->getComponent<RectTransform>();
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, 1440));
    e.sendMessage(card, "InitiateObject");
    run(0.65f);
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, 40));
}

}  // namespace
