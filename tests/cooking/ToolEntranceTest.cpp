// Stations brought on stage by the hand-over of the tool before them.
#include <gtest/gtest.h>

#include <string>

#include "cooking/ToolEntrance.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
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

void run(Engine& e, float seconds) { testkit::advance(e, seconds); }

TEST(ToolEntrance, WaitsOffStageThenSlidesInWithTheToolOnItsObject) {
    Registry::add<Counter>();
    Engine e;
    e.time().setFixedStep(kStep);
    GameObject *hint, *first, *station;
    Counter *hintCounter, *tool;
    {
        Engine::CreationBatch batch(e);  // hooks run once the fields are set, as for scene data
        hint = e.createObject("Hint");
        hintCounter = hint->addComponent<Counter>();
        first = e.createObject("Flour");
        first->setLocalPosition({1, 0, 0});
        first->addComponent<ToolEntrance>();
        station = e.createObject("Sugar");
        station->setLocalPosition({2, 3, 0});
        auto* entrance = station->addComponent<ToolEntrance>();
        entrance->fromOffset = {0, 10, 0};
        entrance->time = 0.5f;
        entrance->previous = {first};
        entrance->arrivedTarget = hint;
        entrance->arrivedEvent = "ShowSwipeHint";
        tool = station->addComponent<Counter>();
    }
    e.step(kStep);
    EXPECT_EQ(station->localPosition(), Vector3(2, 13, 0));
    EXPECT_EQ(first->localPosition(), Vector3(9, 0, 0));

    // One message starts the tool and the entrance alike.
    e.sendMessage(station, "InitiateObject");
    EXPECT_EQ(tool->initiated, 1);
    run(e, 0.45f);
    EXPECT_GT(station->localPosition().y, 3.f);
    EXPECT_EQ(hintCounter->shown, 0);
    run(e, 0.1f);
    EXPECT_EQ(station->localPosition(), Vector3(2, 3, 0));
    EXPECT_EQ(hintCounter->shown, 1);
    // The station before it went off stage again, by its own offset.
    EXPECT_EQ(first->localPosition(), Vector3(9, 0, 0));
}

TEST(ToolEntrance, StationsBeforeLeaveTheWayTheyCame) {
    Engine e;
    e.time().setFixedStep(kStep);
    GameObject *first, *bowl;
    {
        Engine::CreationBatch batch(e);
        first = e.createObject("Egg");
        first->addComponent<ToolEntrance>()->fromOffset = {-8, 0, 0};
        bowl = e.createObject("Bowl");
        bowl->setLocalPosition({0, -1, 0});
        auto* stays = bowl->addComponent<ToolEntrance>();
        stays->onStage = true;
        stays->fromOffset = {0, -9, 0};
    }
    e.step(kStep);
    EXPECT_EQ(bowl->localPosition(), Vector3(0, -1, 0));  // on stage from the start
    e.sendMessage(first, "InitiateObject");
    run(e, 0.7f);
    EXPECT_EQ(first->localPosition(), Vector3(0, 0, 0));
    GameObject* next = e.createObject("Flour");
    next->addComponent<ToolEntrance>()->previous = {first, bowl};
    e.step(kStep);
    e.sendMessage(next, "InitiateObject");
    run(e, 0.7f);
    EXPECT_EQ(first->localPosition(), Vector3(-8, 0, 0));
    EXPECT_EQ(bowl->localPosition(), Vector3(0, -10, 0));
    EXPECT_EQ(next->localPosition(), Vector3(0, 0, 0));
}

TEST(ToolEntrance, BringsAUiCardByItsAnchoredPosition) {
    Engine e;
    e.time().setFixedStep(kStep);
    RectTransform* rect;
    GameObject* card;
    {
        Engine::CreationBatch batch(e);
        GameObject* canvas = e.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
        card = e.createObject("Card", canvas);
        rect = card->addComponent<RectTransform>();
        rect->anchoredPosition = {0, 40};
        card->addComponent<ToolEntrance>()->fromOffset = {0, 1400, 0};
    }
    e.step(kStep);
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, 1440));
    e.sendMessage(card, "InitiateObject");
    run(e, 0.65f);
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, 40));
}

}  // namespace
