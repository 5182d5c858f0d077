// Pointer routing between the UI and the world: which of overlapping elements takes a
// press, what keeps a press from the colliders behind, and the selected element.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "UITestUtil.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/UIText.h"

using namespace uitest;

namespace {

// Builds small UI scenes on the shared fixture, feeds them pointer gestures and looks at who
// reacted. One table of cases names the button that should click when elements overlap, another
// says whether a UI element keeps a press from a world collider. Clicks are gathered by button
// name through listeners, so those are attached only once the scene's buttons exist. Presses that
// reach the world are counted by a probe on a box collider. Each test runs one frame after
// building its scene and before the first gesture.
const Vector2 kCenter{360, 640};

struct OverlapCase {
    const char* name;
    // Builds buttons "A" and "B" under kCenter.
    std::function<void(UIFixture&)> build;
    const char* winner;  // "" when neither clicks
};

class UIRoutingTest : public UIFixture {
protected:
    // Records the clicks of every button by object name.
    void countAll() {
        // Buttons made after this call get no listener, so call it when the scene is complete.
        for (auto* b : e.findObjectsOfType<UIButton>()) {
            // The listener keeps its own copy of the name, since it runs long after this loop has
            // ended.
            std::string n = b->gameObject()->name();
            b->addListener([this, n] { clicked.push_back(n); });
        }
    }
    std::vector<std::string> clicked;
};

// A 100 px button over kCenter; inside a 100 px parent element it fills the parent.
UIButton* centred(UIFixture& f, const char* name, GameObject* parent = nullptr) {
    // An element's position counts from its parent's corner, so {50, 50} is the middle of a 100 px
    // parent. A parent from canvasOf gets no RectTransform here, so the button takes the screen
    // position instead.
    bool inElement = parent && parent->getComponent<RectTransform>();
    return f.button(name, inElement ? Vector2{50, 50} : kCenter, {100, 100}, parent);
}

GameObject* canvasOf(UIFixture& f, int sortingOrder) {
    GameObject* o = f.e.createObject("Canvas " + std::to_string(sortingOrder));
    o->addComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
}

// GoogleTest finds this by argument type and prints the case name for a failing parameter instead
// of its raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

const OverlapCase kOverlaps[] = {
    {"later sibling on top",
     [](UIFixture& f) {
         centred(f, "A");
         centred(f, "B");
     },
     "B"},
    {"moved to the end of its siblings",
     [](UIFixture& f) {
         UIButton* a = centred(f, "A");
         centred(f, "B");
         // A starts at index 0 and B at 1. Moving A to 1 puts it last, and the last sibling is on
         // top.
         a->gameObject()->setSiblingIndex(1);
     },
     "A"},
    {"child over its parent button",
     [](UIFixture& f) {
         UIButton* a = centred(f, "A");
         centred(f, "B", a->gameObject());
     },
     "B"},
    {"higher canvas wins though made earlier",
     [](UIFixture& f) {
         // A's canvas is made first, so hierarchy order alone would favour B. The sorting order, 5
         // against 1, has to decide.
         centred(f, "A", canvasOf(f, 5));
         centred(f, "B", canvasOf(f, 1));
     },
     "A"},
    {"equal canvases in hierarchy order",
     [](UIFixture& f) {
         centred(f, "A", canvasOf(f, 2));
         centred(f, "B", canvasOf(f, 2));
     },
     "B"},
    {"nested canvas sorts on its own",
     [](UIFixture& f) {
         GameObject* inner = canvasOf(f, 1);
         inner->setParent(canvasOf(f, 3), false);
         // If the inner canvas took its parent's order of 3, A would beat the canvas at 2. With
         // its own order of 1 it loses.
         centred(f, "A", inner);
         centred(f, "B", canvasOf(f, 2));
     },
     "B"},
    {"disabled canvas takes nothing",
     [](UIFixture& f) {
         centred(f, "A");
         GameObject* c = canvasOf(f, 9);
         centred(f, "B", c);
         // At order 9 this canvas would beat the fixture's own, so A can win only because the
         // disabled canvas is left out.
         c->getComponent<Canvas>()->setEnabled(false);
     },
     "A"},
    {"plain image on top blocks the button below",
     [](UIFixture& f) {
         centred(f, "A");
         // Cover is a sibling of A, not its child, so there is no button above it in the hierarchy
         // to receive the click.
         f.image("Cover", kCenter, {300, 300});
     },
     ""},
    {"image that is no raycast target lets the press through",
     [](UIFixture& f) {
         centred(f, "A");
         f.image("Glow", kCenter, {300, 300})->raycastTarget = false;
     },
     "A"},
    {"text on top lets the press through",
     [](UIFixture& f) {
         centred(f, "A");
         f.element("Label", kCenter, {300, 300})->addComponent<UIText>()->text = "Play";
     },
     "A"},
    {"icon without a button clicks the button above it",
     [](UIFixture& f) {
         UIButton* a = centred(f, "A");
         f.image("Icon", {50, 50}, {60, 60}, a->gameObject());
     },
     "A"},
    {"non-interactable child swallows the press",
     [](UIFixture& f) {
         UIButton* a = centred(f, "A");
         // The child still takes the press although it cannot click, so the parent gets nothing.
         // Disabling the component, as in the next case, lets the parent have it.
         centred(f, "B", a->gameObject())->interactable = false;
     },
     ""},
    {"disabled button component passes the press to the button above",
     [](UIFixture& f) {
         UIButton* a = centred(f, "A");
         centred(f, "B", a->gameObject())->setEnabled(false);
     },
     "A"},
};

class OverlapTest : public UIRoutingTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapTest, TopMostElementTakesThePress) {
    GetParam().build(*this);
    countAll();
    e.step(0);
    tap(kCenter);
    // An empty winner begins with the terminating zero, which reads as false. Otherwise the whole
    // list is compared, so a second click or one from the other button fails too.
    if (*GetParam().winner) EXPECT_EQ(clicked, std::vector<std::string>{GetParam().winner});
    else EXPECT_TRUE(clicked.empty());
}

// GoogleTest allows only letters, digits and underscores in these names, and they must stay
// distinct after the conversion.
INSTANTIATE_TEST_SUITE_P(Overlaps, OverlapTest, ::testing::ValuesIn(kOverlaps),
                         [](const auto& info) { return caseName(info.param.name); });

class PointerProbe : public Behaviour {
public:
    int downs = 0, drags = 0, ups = 0;
    void onPointerDown() override { ++downs; }
    void onPointerDrag() override { ++drags; }
    void onPointerUp() override { ++ups; }
};

// A world collider one unit wide (128 px) at the screen centre, behind the UI.
class UIOverWorldTest : public UIRoutingTest {
protected:
    // The camera shows 10 units over 1280 px, which gives 128 px a unit, so the collider covers x
    // from 296 to 424.
    UIOverWorldTest() {
        orthographicCamera();
        GameObject* box = e.createObject("Box");
        box->addComponent<BoxCollider2D>();
        probe = box->addComponent<PointerProbe>();
    }
    std::vector<int> world() const { return {probe->downs, probe->drags, probe->ups}; }
    PointerProbe* probe = nullptr;
};

struct BlockCase {
    const char* name;
    std::function<void(UIButton*)> change;  // applied to a 100 px button over the collider
    bool blocks;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// What blocks is the button's graphic: it must be active, enabled and a raycast target. Whether
// the button is interactable makes no difference.
const BlockCase kBlocks[] = {
    {"interactable button", [](UIButton*) {}, true},
    {"non-interactable button", [](UIButton* b) { b->interactable = false; }, true},
    {"image that is no raycast target", [](UIButton* b) { b->graphic()->raycastTarget = false; }, false},
    {"disabled image", [](UIButton* b) { b->graphic()->setEnabled(false); }, false},
    {"inactive button", [](UIButton* b) { b->gameObject()->setActive(false); }, false},
};

class BlockTest : public UIOverWorldTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockTest, PressOnAUITargetNeverReachesTheWorld) {
    UIButton* b = button("Button", kCenter);
    GetParam().change(b);
    e.step(0);
    press(kCenter);
    hold(kCenter);
    release(kCenter);
    // The world gets the whole gesture or none of it, so a lone drag or up leaking through would
    // fail as well.
    EXPECT_EQ(world(), GetParam().blocks ? (std::vector<int>{0, 0, 0}) : (std::vector<int>{1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Blockers, BlockTest, ::testing::ValuesIn(kBlocks),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(UIOverWorldTest, EachPressKeepsToWhereItWentDown) {
    UIButton* b = button("Button", kCenter);
    countAll();
    e.step(0);
    // 360 + 58 is 418, past the button's edge at 410 and short of the collider's at 424.
    const Vector2 beside{kCenter.x + 58, kCenter.y};  // off the button, on the collider

    press(beside);
    // The pointer is now over the button, but the gesture began on the collider and its drag and
    // release still go there.
    hold(kCenter);
    release(kCenter);
    EXPECT_EQ(world(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(b->showsPressed());

    press(kCenter);
    hold(beside);
    release(beside);
    // The counts stay at the first gesture's values, since a press begun on the button gives the
    // world nothing even when it ends over the collider.
    EXPECT_EQ(world(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(clicked.empty());

    tap(kCenter);
    EXPECT_EQ(world(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(clicked, std::vector<std::string>{"Button"});
}

TEST_F(UIRoutingTest, SelectedIsTheLastPressedButtonUntilItGoesAway) {
    UIButton* a = button("A", {200, 400});
    UIButton* b = button("B", {500, 400});
    UIButton* off = button("Off", {500, 800});
    off->interactable = false;
    GameObject* seenInClick = nullptr;
    // Reads the selection from inside the click, to show that it is already set when listeners
    // run.
    b->addListener([&] { seenInClick = e.ui().selected(); });
    e.step(0);
    EXPECT_EQ(e.ui().selected(), nullptr);

    press({200, 400});
    EXPECT_EQ(e.ui().selected(), a->gameObject());  // from the press on
    // Released over empty screen, so A never clicks, yet it stays selected.
    release({360, 1000});
    EXPECT_EQ(e.ui().selected(), a->gameObject());

    tap({500, 400});
    EXPECT_EQ(seenInClick, b->gameObject());
    // Neither a press on a non-interactable button nor one on empty screen changes the selection.
    tap({500, 800});
    tap({360, 1000});
    EXPECT_EQ(e.ui().selected(), b->gameObject());

    b->gameObject()->setActive(false);
    // Switching the object back on must not bring the selection back.
    b->gameObject()->setActive(true);
    EXPECT_EQ(e.ui().selected(), nullptr);

    e.ui().setSelected(a->gameObject());
    EXPECT_EQ(e.ui().selected(), a->gameObject());
    e.destroy(a->gameObject());
    e.step(0);
    EXPECT_EQ(e.ui().selected(), nullptr);

    // An object with no button or RectTransform can be selected from code, and loses the selection
    // by the same rule.
    GameObject* plain = e.createObject("Plain");
    e.ui().setSelected(plain);
    plain->setActive(false);
    plain->setActive(true);
    EXPECT_EQ(e.ui().selected(), nullptr);
}

}  // namespace
