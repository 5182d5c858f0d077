// The toppings screen: panels slide in and out, one handler places the tapped button's
// picture, each topping drawn above the last; the seventh (or Next) slides the bar away
// and hands over, and later toppings slide nothing. Each falls onto its own spot.
#include "cooking/SetToppings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "tests/cooking/KitchenFixture.h"

using namespace kitchen;

namespace {

// A pixel canvas with two panels off to the left (each with two topping buttons), a button
// per panel to show it, Next, and the bar (a world object) that hands over when slid out.
const char* kObjects = R"(
  {"name": "Toppings", "components": [{"type": "SetToppings", "toppingTemplate": {"template": "Topping"},
    "toppingParent": {"ref": "Cake"}, "mainToppingBar": {"ref": "Bar"}}]},
  {"name": "Cake", "position": [1, -2, 0]},
  {"name": "Bar", "components": [{"type": "HorizonBarManager", "barInY": 0, "barOutY": -9},
    {"type": "SlideOutHandOver", "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "scaleWithScreen": false}, {"type": "RectTransform"}], "children": [
    {"name": "ShowA", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 400]}, {"type": "UIImage"},
      {"type": "UIButton", "onClick": [{"target": {"ref": "Toppings"}, "method": "OnClickShowPanel",
                                        "objectArgument": {"ref": "Canvas/PanelA"}}]}]},
    {"name": "ShowB", "components": [{"type": "RectTransform", "anchoredPosition": [200, 400]}, {"type": "UIImage"},
      {"type": "UIButton", "onClick": [{"target": {"ref": "Toppings"}, "method": "OnClickShowPanel",
                                        "objectArgument": {"ref": "Canvas/PanelB"}}]}]},
    {"name": "NextButton", "components": [{"type": "RectTransform", "anchoredPosition": [0, -400]}, {"type": "UIImage"},
      {"type": "UIButton", "onClick": [{"target": {"ref": "Toppings"}, "method": "OnClickBtnNext"}]}]},
    {"name": "PanelA", "components": [{"type": "RectTransform", "anchoredPosition": [-800, 0], "sizeDelta": [400, 200]},
      {"type": "UIImage"}, {"type": "HorizonBarManager", "barInX": 0, "barOutX": -800}], "children": [
      {"name": "Cherry", "components": [{"type": "RectTransform", "anchoredPosition": [-100, 0]},
        {"type": "UIImage", "sprite": "cherry"},
        {"type": "UIButton", "onClick": [{"target": {"ref": "Toppings"}, "method": "OnClickSetCheese"}]}]},
      {"name": "Kiwi", "components": [{"type": "RectTransform", "anchoredPosition": [100, 0]},
        {"type": "UIImage", "sprite": "kiwi"},
        {"type": "UIButton", "onClick": [{"target": {"ref": "Toppings"}, "method": "OnClickSetCheese"}]}]}]},
    {"name": "PanelB", "components": [{"type": "RectTransform", "anchoredPosition": [-800, 0], "sizeDelta": [400, 200]},
      {"type": "UIImage"}, {"type": "HorizonBarManager", "barInX": 0, "barOutX": -800}], "children": [
      {"name": "Mint", "components": [{"type": "RectTransform", "anchoredPosition": [-100, 0]},
        {"type": "UIImage", "sprite": "mint"},
        {"type": "UIButton", "onClick": [{"target": {"ref": "Toppings"}, "method": "OnClickSetCheese"}]}]}]}]}
)";

// The template each topping is made from. The three spots are used in turn, and each full round
// lands one lift, 0.2, higher. Picture has to stay the first child, since picture() takes child 0,
// and its sorting order of 50 is the base the tests count up from. The "egg" sprite should never
// survive placing, as the tapped button's picture replaces it.
const char* kTopping = R"({"object": {"name": "Topping", "components": [
  {"type": "FallToSpot", "spots": [[-1, 0, 0], [1, 0, 0], [0, 0.5, 0]], "lift": [0, 0.2, 0], "time": 0.3}], "children": [
  {"name": "Picture", "components": [{"type": "SpriteRenderer", "sprite": "egg", "sortingOrder": 50}]}]}})";

// Loads the canvas scene anew for each test and offers taps on its buttons, the panels' positions
// and the toppings placed so far.
class SetToppingsTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        // The sprites the buttons show are added before the load, because the scene text refers to
        // them by name.
        for (const char* s : {"cherry", "kiwi", "mint"}) e.assets().addSprite({s, "", 10, 10});
        // The template goes in under "Topping", the name that toppingTemplate asks for in the
        // scene.
        ASSERT_TRUE(scenetext::load(e, sceneWith(kObjects), {{"Topping", kTopping}}));
        frame();
    }
    // A tap on the UI element PATH where it stands now.
    void tap(const char* path) {
        // The centre is read anew for each tap, as the buttons move with their sliding panel.
        Vector2 at = find(path)->getComponent<RectTransform>()->screenRect().center();
        pointer::press(e, at);
        pointer::release(e, at);
        // The press and the release count as two frames in the counter the receivers share.
        Receiver::frame += 2;
    }
    // A panel stands at 0 when it is in and at -800 when it is out, the barInX and barOutX of its
    // HorizonBarManager.
    float panelX(const char* path) { return find(path)->getComponent<RectTransform>()->anchoredPosition.x; }
    // The cake is the toppingParent, so its children are the toppings, in the order they were
    // placed. The list is a snapshot and has to be fetched again after later taps.
    std::vector<GameObject*> toppings() {
        std::vector<GameObject*> out;
        GameObject* cake = find("Cake");
        for (size_t i = 0; i < cake->childCount(); ++i) out.push_back(cake->child(i));
        return out;
    }
    static SpriteRenderer* picture(GameObject* topping) { return topping->child(0)->getComponent<SpriteRenderer>(); }
};

TEST_F(SetToppingsTest, SeventhToppingSlidesTheBarAwayAndHandsOverAndTheEighthSlidesNothing) {
    // The panel has to be in before its buttons can be tapped, hence the wait for the slide.
    tap("Canvas/ShowA");
    advance(0.6f);
    EXPECT_FLOAT_EQ(panelX("Canvas/PanelA"), 0);
    EXPECT_EQ(logCount("SetIn"), 1u);

    // The order repeats kiwi and cherry back to back and also alternates them, so a picture taken
    // from the wrong tap would show up in the list.
    const char* taps[] = {"Canvas/PanelA/Cherry", "Canvas/PanelA/Kiwi", "Canvas/PanelA/Kiwi", "Canvas/PanelA/Cherry",
                          "Canvas/PanelA/Cherry", "Canvas/PanelA/Kiwi", "Canvas/PanelA/Cherry"};
    tap(taps[0]);
    // This is a world position: the start of the fall does not depend on the cake, which stands at
    // (1, -2, 0).
    EXPECT_TRUE(near(toppings()[0]->position(), {0, 11, 0})) << "placed high above, then falls";
    // Taps 1 to 5 join tap 0 to make six, one short of the number that ends the screen.
    for (int i = 1; i < 6; ++i) tap(taps[i]);
    // Long enough for a slide to finish, so one that had started too early would be seen in the
    // two checks below.
    advance(0.6f);
    EXPECT_FLOAT_EQ(panelX("Canvas/PanelA"), 0) << "six toppings leave the panel in";
    EXPECT_FLOAT_EQ(find("Bar")->localPosition().y, 0);
    // The seventh topping sends the open panel and the bar out together, and the hand-over has
    // come by the time both have arrived.
    tap(taps[6]);
    advance(0.6f);
    EXPECT_FLOAT_EQ(panelX("Canvas/PanelA"), -800);
    EXPECT_FLOAT_EQ(find("Bar")->localPosition().y, -9);
    EXPECT_EQ(next()->calls, 1);

    // The last wait of 0.6 s is twice the fall time of 0.3 s, so by now every topping has landed.
    auto placed = toppings();
    ASSERT_EQ(placed.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        std::string expected = std::string(taps[i]).ends_with("Cherry") ? "cherry" : "kiwi";
        EXPECT_EQ(picture(placed[i])->sprite, expected);
        // Each topping is drawn one step above the one before it: the first at 50, the seventh at
        // 56.
        EXPECT_EQ(picture(placed[i])->sortingOrder, 50 + i);
        EXPECT_EQ(logCount("Topping order " + std::to_string(50 + i)), 1u);
        const Vector3 spots[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}};
        // The remainder picks the spot and the whole quotient the round. Topping 4 lands on spot
        // 1, one round up, at (1, 0.2, 0); topping 6 on spot 0, two rounds up, at (-1, 0.4, 0).
        EXPECT_TRUE(near(placed[i]->localPosition(), spots[i % 3] + Vector3{0, 0.2f, 0} * static_cast<float>(i / 3)))
            << "each lands on its spot, a round higher each time round";
    }

    // Another panel can still be shown; its topping is placed, nothing slides away.
    tap("Canvas/ShowB");
    advance(0.6f);
    tap("Canvas/PanelB/Mint");
    advance(0.6f);
    ASSERT_EQ(toppings().size(), 8u);
    EXPECT_EQ(picture(toppings()[7])->sprite, "mint");
    // The count runs on past the seventh and across panels: 50 + 7.
    EXPECT_EQ(picture(toppings()[7])->sortingOrder, 57);
    EXPECT_FLOAT_EQ(panelX("Canvas/PanelB"), 0);
    EXPECT_EQ(next()->calls, 1);
}

// One topping is enough for Next to end the screen.
TEST_F(SetToppingsTest, NextEndsEarlyAndShowingAPanelSlidesThePreviousOut) {
    tap("Canvas/ShowA");
    advance(0.6f);
    tap("Canvas/ShowB");
    advance(0.6f);
    // Only one panel is in at a time: showing B has sent A back to its place outside.
    EXPECT_FLOAT_EQ(panelX("Canvas/PanelA"), -800);
    EXPECT_FLOAT_EQ(panelX("Canvas/PanelB"), 0);
    tap("Canvas/PanelB/Mint");
    tap("Canvas/NextButton");
    // The slide is still under way after 0.4 s and over by 0.6 s, so these two checks bracket the
    // moment of the hand-over.
    advance(0.4f);
    EXPECT_EQ(next()->calls, 0) << "the hand-over waits for the slide";
    advance(0.2f);
    EXPECT_EQ(next()->calls, 1);
    EXPECT_FLOAT_EQ(panelX("Canvas/PanelB"), -800);
    EXPECT_FLOAT_EQ(find("Bar")->localPosition().y, -9);
    EXPECT_EQ(toppings().size(), 1u);
    // A second Next gets the full time of a slide, so a repeated hand-over would have arrived
    // before the check.
    tap("Canvas/NextButton");
    advance(0.6f);
    EXPECT_EQ(next()->calls, 1) << "the bar hands over once";
}

}  // namespace
