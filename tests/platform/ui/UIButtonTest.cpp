// UI buttons: when a click fires, the press feedback, the scene's calls and code listeners.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "UITestUtil.h"

using namespace uitest;

namespace {

// A receiver of the scene's calls; CALLS records what arrived, in order.
class Receiver : public Behaviour {
public:
    // It isn't registered in describe(), and the operations write through it unchecked, so a test
    // must point it at a vector before a click can reach the receiver. The clone test does so for
    // the copy as well.
    std::vector<std::string>* calls = nullptr;
    void Ping() { calls->push_back("Ping"); }
    void TakeNumber(float v) { calls->push_back("TakeNumber " + std::to_string(v)); }
    void TakeInt(int v) { calls->push_back("TakeInt " + std::to_string(v)); }
    void TakeText(std::string t) { calls->push_back("TakeText " + t); }
    void TakeObject(GameObject* o) { calls->push_back("TakeObject " + (o ? o->name() : std::string("null"))); }

    // The names registered here are what onClick gives as its method. The parameter type decides
    // how the argument text is read: digits become a number for TakeInt and stay text for
    // TakeText.
    static void describe(TypeBuilder<Receiver>& b) {
        b.name("Receiver")
            .op("Ping", &Receiver::Ping)
            .op("TakeNumber", &Receiver::TakeNumber)
            .op("TakeInt", &Receiver::TakeInt)
            .op("TakeText", &Receiver::TakeText)
            .op("TakeObject", &Receiver::TakeObject);
    }
};

FieldValue value(FieldValue::Kind kind) {
    FieldValue v;
    v.kind = kind;
    return v;
}
FieldValue text(const char* t) {
    FieldValue v = value(FieldValue::Kind::String);
    v.text = t;
    return v;
}
FieldValue object(GameObject* o) {
    FieldValue v = value(FieldValue::Kind::Object);
    v.object = o;
    return v;
}

// Buttons at kA and kB are 100 wide and so don't overlap; kNowhere lies on neither.
const Vector2 kA{200, 400}, kB{500, 400}, kNowhere{360, 1000};

class UIButtonTest : public UIFixture {
protected:
    // Receivers made here share the fixture's CALLS. Listeners can write to it too, so one vector
    // shows the order across both.
    Receiver* receiver(const std::string& name, GameObject* parent = nullptr) {
        auto* r = e.createObject(name, parent)->addComponent<Receiver>();
        r->calls = &calls;
        return r;
    }
    std::vector<std::string> calls;
};

// Steps of a gesture: where the pointer goes down, is held, comes up.
enum class Act { Press, Hold, Release, QuickTap };
struct Step {
    Act act;
    Vector2 at;
};
struct GestureCase {
    const char* name;
    std::vector<Step> steps;
    int clicksA, clicksB;
};

void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

// The edge case shows which rectangle counts: a button at {200, 400} starts at 150 on both the x
// side and, at 350, the y side, and shrunk to 0.95 it starts at 152.5 and 352.5. A release at
// {151, 351} is outside the shrunk look and must still click. Dragging off doesn't give the press
// up, and a press that began beside the button never becomes its click.
const GestureCase kGestures[] = {
    {"tap", {{Act::Press, kA}, {Act::Release, kA}}, 1, 0},
    {"held still, then released", {{Act::Press, kA}, {Act::Hold, kA}, {Act::Hold, kA}, {Act::Release, kA}}, 1, 0},
    {"released outside", {{Act::Press, kA}, {Act::Release, kNowhere}}, 0, 0},
    {"dragged out and back", {{Act::Press, kA}, {Act::Hold, kNowhere}, {Act::Hold, kA}, {Act::Release, kA}}, 1, 0},
    {"released over another button", {{Act::Press, kA}, {Act::Hold, kB}, {Act::Release, kB}}, 0, 0},
    {"pressed beside, released on it", {{Act::Press, kNowhere}, {Act::Hold, kA}, {Act::Release, kA}}, 0, 0},
    {"at the very edge, which the pressed look shrinks away", {{Act::Press, {151, 351}}, {Act::Release, {151, 351}}}, 1, 0},
    {"down and up within one frame", {{Act::QuickTap, kB}}, 0, 1},
    {"two taps", {{Act::Press, kA}, {Act::Release, kA}, {Act::QuickTap, kA}}, 2, 0},
};

class ButtonGestureTest : public UIButtonTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(ButtonGestureTest, ClicksOnlyWhenReleasedOverTheButtonPressed) {
    int a = 0, b = 0;
    count(button("A", kA), a);
    count(button("B", kB), b);
    e.step(0);
    for (const Step& s : GetParam().steps) {
        switch (s.act) {
            case Act::Press: press(s.at); break;
            case Act::Hold: hold(s.at); break;
            case Act::Release: release(s.at); break;
            case Act::QuickTap:
                // Down and up both arrive before the step, so the pointer is already up again when
                // the frame runs. Looking at the current state alone would miss the tap.
                e.input().setPointerPosition(s.at);
                e.input().setButton(0, true);
                e.input().setButton(0, false);
                e.step(0);
                break;
        }
    }
    EXPECT_EQ(a, GetParam().clicksA);
    EXPECT_EQ(b, GetParam().clicksB);
}

INSTANTIATE_TEST_SUITE_P(Gestures, ButtonGestureTest, ::testing::ValuesIn(kGestures),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(UIButtonTest, NonInteractableButtonNeitherClicksNorShowsThePress) {
    int clicks = 0;
    UIButton* b = button("A", kA);
    count(b, clicks);
    b->interactable = false;
    e.step(0);
    press(kA);
    EXPECT_EQ(b->gameObject()->localScale(), Vector3::one());
    EXPECT_EQ(b->graphic()->color, Color());
    release(kA);
    EXPECT_EQ(clicks, 0);
    // click() from code is refused as well and runs no listener.
    EXPECT_FALSE(b->click());
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIButtonTest, TurningNonInteractableDuringThePressCancelsTheClick) {
    int clicks = 0;
    UIButton* b = button("A", kA);
    count(b, clicks);
    e.step(0);
    press(kA);
    b->interactable = false;
    // By the end of this step the pressed look must be gone, though the pointer is still down on
    // the button.
    hold(kA);
    EXPECT_FALSE(b->showsPressed());
    EXPECT_EQ(b->gameObject()->localScale(), Vector3::one());
    release(kA);
    EXPECT_EQ(clicks, 0);
    // The cancelled press leaves nothing behind: a new tap clicks again.
    b->interactable = true;
    tap(kA);
    EXPECT_EQ(clicks, 1);
}

// The tint multiplies the image's own colour channel by channel: {1, 0.5, 1} by 0.5 gives {0.5,
// 0.25, 0.5}. The scale of 0.95 makes the width of 100 into 95. Both are there after one step with
// the time scale at 0, so they can't depend on scaled time.
TEST_F(UIButtonTest, PressFeedbackTintsAndShrinksAboutThePivotAndWorksWhileTimeIsFrozen) {
    e.time().setTimeScale(0);
    UIButton* b = button("A", kA);
    // With its pivot at the corner the button begins at {200, 400}, so {210, 410} is inside it
    // both at rest and shrunk.
    b->gameObject()->getComponent<RectTransform>()->pivot = {0, 0};
    UIImage* img = b->graphic();
    img->color = {1, 0.5f, 1, 1};
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    auto rect = [&] { return b->gameObject()->getComponent<RectTransform>()->screenRect(); };
    const Rect rest = rect();
    int clicks = 0;
    count(b, clicks);
    e.step(0);

    press({210, 410});
    EXPECT_EQ(img->color, Color(0.5f, 0.25f, 0.5f, 1));
    EXPECT_NEAR(b->gameObject()->localScale().x, 0.95f, 1e-6f);
    EXPECT_EQ(rect().min(), rest.min());  // the pivot corner stays put
    EXPECT_NEAR(rect().width, 95, 1e-3f);

    // Leaving with the pointer down drops the look but not the press: coming back shows it again,
    // and the release still clicks.
    hold(kNowhere);
    EXPECT_EQ(img->color, Color(1, 0.5f, 1, 1));
    EXPECT_EQ(rect(), rest);
    hold({210, 410});
    EXPECT_TRUE(b->showsPressed());

    release({210, 410});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->color, Color(1, 0.5f, 1, 1));
    EXPECT_EQ(b->gameObject()->localScale(), Vector3::one());
    EXPECT_EQ(rect(), rest);
}

TEST_F(UIButtonTest, ReleaseLeavesColourAndScaleOthersSetDuringThePress) {
    UIButton* b = button("A", kA);
    e.step(0);
    press(kA);
    // A release that put back the saved colour and scale without checking would wipe out these
    // changes. The hold step shows that the pressed look isn't written again in each frame either.
    b->graphic()->color = {1, 0, 0, 1};
    b->gameObject()->setLocalScale({2, 2, 1});
    hold(kA);
    release(kA);
    EXPECT_EQ(b->graphic()->color, Color(1, 0, 0, 1));
    EXPECT_EQ(b->gameObject()->localScale(), Vector3(2, 2, 1));
}

TEST_F(UIButtonTest, TargetGraphicIsTheImageTinted) {
    UIButton* b = button("A", kA);
    UIImage* icon = image("Icon", {50, 50}, {40, 40}, b->gameObject());
    // Otherwise the icon, a child drawn over the button, could take the press itself.
    icon->raycastTarget = false;
    b->targetGraphic = icon;
    e.step(0);
    press(kA);
    EXPECT_EQ(icon->color, b->pressedColor);
    EXPECT_EQ(b->gameObject()->getComponent<UIImage>()->color, Color());
    release(kA);
    EXPECT_EQ(icon->color, Color());
}

TEST_F(UIButtonTest, ButtonGoingAwayDuringThePressRestoresItsLookAndNeverClicks) {
    int clicks = 0;
    UIButton* b = button("A", kA);
    count(b, clicks);
    e.step(0);
    press(kA);
    // Deactivating restores the look at once, with no step between, and drops the press.
    // Activating again doesn't bring the press back, so the release is no click.
    b->gameObject()->setActive(false);
    EXPECT_EQ(b->gameObject()->localScale(), Vector3::one());
    EXPECT_EQ(b->graphic()->color, Color());
    EXPECT_EQ(e.ui().pressed(), nullptr);
    b->gameObject()->setActive(true);
    release(kA);
    EXPECT_EQ(clicks, 0);

    press(kA);
    // The UI must let go of a pressed button that is destroyed, or the next steps would follow a
    // pointer to an object that is gone. From here on the test doesn't use B either.
    e.destroy(b->gameObject());
    hold(kA);
    release(kA);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(e.ui().pressed(), nullptr);
}

struct ArgumentCase {
    const char* method;
    const char* argument;
    const char* received;  // "" when nothing may arrive
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.method << " \"" << c.argument << "\""; }

// The text "-1" stands for no argument: Ping accepts it, a text operation refuses it. Numbers are
// recorded through std::to_string with six decimals, hence 2.500000. "inf" is refused although the
// C library's own number parsing would take it.
const ArgumentCase kArguments[] = {
    {"Ping", "-1", "Ping"},
    {"Ping", "", "Ping"},
    {"TakeNumber", "2.5", "TakeNumber 2.500000"},
    {"TakeNumber", "-3", "TakeNumber -3.000000"},
    {"TakeInt", "7", "TakeInt 7"},
    {"TakeText", "CusLevel_2", "TakeText CusLevel_2"},
    {"TakeText", "12", "TakeText 12"},  // a text operation gets the digits as text
    {"TakeText", "3 apples", "TakeText 3 apples"},
    {"TakeNumber", "3 apples", ""},  // wrong kind: an error, no call
    {"TakeNumber", "inf", ""},
    {"TakeText", "-1", ""},  // "no argument" cannot reach a text operation
};

class ButtonArgumentTest : public UIButtonTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ButtonArgumentTest, SceneCallPassesItsArgumentText) {
    const ArgumentCase& c = GetParam();
    UIButton* b = button("A", kA);
    b->onClick = {{receiver("Receiver")->gameObject(), c.method, c.argument}};
    e.step(0);
    tap(kA);
    if (*c.received) {
        EXPECT_EQ(calls, std::vector<std::string>{c.received});
        EXPECT_EQ(Log::count(LogLevel::Error), 0u);
    } else {
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(Log::contains("wrong kind of argument"));
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, ButtonArgumentTest, ::testing::ValuesIn(kArguments), [](const auto& info) {
    return caseName(std::string(info.param.method) + "_" + info.param.argument + "_" + std::to_string(info.index));
});

TEST_F(UIButtonTest, SceneCallsRunInOrderBeforeListenersAndABrokenOneIsSkipped) {
    GameObject* target = receiver("Receiver")->gameObject();
    GameObject* panel = e.createObject("Panel");
    UIButton* b = button("A", kA);
    // The second call has no target: it is logged with its zero-based index 1 and the button's
    // path, and the calls after it still run. An object argument goes in a fourth member, beside
    // the argument text.
    b->onClick = {{target, "TakeText", "first"},
                  {nullptr, "Ping", "-1"},
                  {target, "TakeObject", "-1", panel},
                  {target, "Ping", "-1"}};
    b->addListener([&] { calls.push_back("listener"); });
    e.step(0);
    tap(kA);
    EXPECT_EQ(calls, (std::vector<std::string>{"TakeText first", "TakeObject Panel", "Ping", "listener"}));
    EXPECT_TRUE(Log::contains("Button \"Canvas/A\" onClick 1 has no target"));
}

TEST_F(UIButtonTest, OnClickIsSetFromSceneData) {
    GameObject* target = receiver("Receiver")->gameObject();
    UIButton* b = button("A", kA);
    const FieldInfo* f = b->type().field("onClick");
    ASSERT_NE(f, nullptr);

    FieldValue call = value(FieldValue::Kind::Struct);
    call.names = {"target", "method", "argument"};
    call.list = {object(target), text("TakeInt"), text("4")};
    FieldValue noArgument = value(FieldValue::Kind::Struct);
    // Members are matched by name, so they may come in another order as long as NAMES and LIST
    // agree.
    noArgument.names = {"method", "target"};  // the argument left out means none
    noArgument.list = {text("Ping"), object(target)};
    FieldValue list = value(FieldValue::Kind::List);
    list.list = {call, noArgument};
    // set() returns an empty string on success and a message on failure.
    EXPECT_EQ(f->set(*b, list), "");

    FieldValue bad = call;
    bad.names[2] = "arg";
    FieldValue badList = value(FieldValue::Kind::List);
    badList.list = {bad};
    // The refused value leaves the earlier list in place: the tap below still makes both of its
    // calls.
    EXPECT_NE(f->set(*b, badList).find("unknown member \"arg\""), std::string::npos);

    e.step(0);
    tap(kA);
    EXPECT_EQ(calls, (std::vector<std::string>{"TakeInt 4", "Ping"}));
}

// The button and its receiver are both inside the cloned panel, so the copied call must point at
// the copied receiver. Listeners added from code stay with the original. Each receiver gets its
// own vector, which tells the two apart after the tap.
TEST_F(UIButtonTest, CloneCallsItsOwnCopiesAndLeavesListenersBehind) {
    GameObject* panel = element("Panel", {360, 640}, {720, 1280});
    receiver("Receiver", panel);
    std::vector<std::string> originalCalls;
    panel->findChild("Receiver")->getComponent<Receiver>()->calls = &originalCalls;
    UIButton* b = button("A", kA, {100, 100}, panel);
    b->onClick = {{panel->findChild("Receiver"), "Ping", "-1"}};
    int clicks = 0;
    count(b, clicks);

    GameObject* copy = e.instantiate(*panel, canvasObject);
    copy->findChild("Receiver")->getComponent<Receiver>()->calls = &calls;
    UIButton* copied = copy->findChild("A")->getComponent<UIButton>();
    EXPECT_EQ(copied->listenerCount(), 0u);
    e.step(0);
    tap(kA);  // the copy is drawn over the original
    EXPECT_EQ(calls, std::vector<std::string>{"Ping"});
    EXPECT_TRUE(originalCalls.empty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIButtonTest, ListenersAreAddedAndRemovedByHandle) {
    UIButton* b = button("A", kA);
    std::vector<std::string> heard;
    int first = b->addListener([&] { heard.push_back("first"); });
    int second = b->addListener([&] { heard.push_back("second"); });
    EXPECT_NE(first, second);
    e.step(0);
    tap(kA);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));

    heard.clear();
    b->removeListener(first);
    // A handle that was never given out is ignored.
    b->removeListener(12345);
    tap(kA);
    EXPECT_EQ(heard, std::vector<std::string>{"second"});

    heard.clear();
    b->removeAllListeners();
    tap(kA);
    EXPECT_TRUE(heard.empty());
}

TEST_F(UIButtonTest, ListenersChangedDuringAClickTakeEffectAtOnceForRemovalsAndNextClickForAdditions) {
    UIButton* b = button("A", kA);
    std::vector<std::string> heard;
    // The lambda captures these by reference, since a handle is known only once addListener has
    // returned.
    int self = 0, later = 0;
    self = b->addListener([&] {
        heard.push_back("self");
        // The listener removes itself while it runs and goes on using its captures, so the button
        // must keep the callable alive until it returns. LATER is removed before its turn and
        // never runs; the added one waits for the next click.
        b->removeListener(self);
        b->removeListener(later);
        b->addListener([&] { heard.push_back("added"); });
    });
    later = b->addListener([&] { heard.push_back("later"); });
    e.step(0);
    tap(kA);
    EXPECT_EQ(heard, std::vector<std::string>{"self"});

    heard.clear();
    tap(kA);
    EXPECT_EQ(heard, std::vector<std::string>{"added"});
}

// click() does its work before it returns, with no step needed. A disabled component and an
// inactive object each refuse it, so the component is enabled again before the object is turned
// off to test the second alone.
TEST_F(UIButtonTest, ClickFromCodeNeedsAnInteractableActiveButton) {
    UIButton* b = button("A", kA);
    b->onClick = {{receiver("Receiver")->gameObject(), "Ping", "-1"}};
    int clicks = 0;
    count(b, clicks);

    EXPECT_TRUE(b->click());
    EXPECT_EQ(calls, std::vector<std::string>{"Ping"});
    EXPECT_EQ(clicks, 1);

    b->setEnabled(false);
    EXPECT_FALSE(b->click());
    b->setEnabled(true);
    b->gameObject()->setActive(false);
    EXPECT_FALSE(b->click());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
