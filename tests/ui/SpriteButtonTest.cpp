// The sprite button: scale, sprites, sounds, message and events of a press, in real time
// (the same at time scale 0); a press that leaves before release; touches with multi-touch
// on and off; auto-fire; the "-1" marker; a covered button.
#include "platform/audio/Audio.h"
#include "platform/render/SpriteKit.h"
#include "tests/cooking/KitchenFixture.h"
#include "ui/SpriteButton.h"

using namespace kitchen;

namespace {

// Receives the button's message. Both handlers only append, so a test can check what was sent as
// well as how often, and a message to the wrong handler shows up in the other list.
struct Got : Behaviour {
    std::vector<std::string> texts;
    std::vector<GameObject*> objects;
    void OnText(std::string t) { texts.push_back(t); }
    void OnObject(GameObject* o) { objects.push_back(o); }
    static void describe(TypeBuilder<Got>& b) { b.name("Got").op("OnText", &Got::OnText).op("OnObject", &Got::OnObject); }
};

// The button at the origin, 2 x 1 units, scale 2; PARAM and TARGETSCALE as given.
std::string buttonScene(const std::string& param, float targetScale = 1.1f, const std::string& extra = "") {
    // The scene is spliced from raw strings, so PARAM must need no JSON escaping, and EXTRA,
    // placed after the button's closing brace, has to begin with a comma. The marker "-1" selects
    // OnObject, because the button then sends an object instead of text.
    return R"(
  {"name": "Sprites", "components": [{"type": "SpriteCollection", "sprites": ["b_up", "b_down", "b_done"]}]},
  {"name": "Got", "components": [{"type": "Got"}]},
  {"name": "Button", "scale": [2, 2, 2], "components": [{"type": "SpriteRenderer", "sprite": "b_up", "size": [2, 1]},
    {"type": "KitSprite", "collection": {"ref": "Sprites"}},
    {"type": "SpriteButton", "buttonDownSprite": "b_down", "buttonUpSprite": "b_up", "buttonPressedSprite": "b_done",
     "buttonDownSound": "down", "buttonUpSound": "up", "buttonPressedSound": "done",
     "targetObject": {"ref": "Got"}, "messageName": ")" +
           std::string(param == "-1" ? "OnObject" : "OnText") + R"(", "messageParam": ")" + param +
           R"(", "targetScale": )" + std::to_string(targetScale) + "}]}" + extra;
}

class SpriteButtonTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        Registry::add<Got>();
        for (const char* s : {"b_up", "b_down", "b_done"}) e.assets().addSprite({s, "", 10, 10});
        // At 0.1 s a clip outlasts a few frames but is over after a 0.2 s advance;
        // SoundsPlayAlongsideEachOnce relies on both.
        for (const char* c : {"down", "up", "done"}) clips[c] = e.assets().addClip(e.audio(), c, 0.1f);
    }
    // A failed ASSERT leaves only this helper, not the calling test, and `button` then stays null.
    void loadButton(const std::string& param, float targetScale = 1.1f, const std::string& extra = "") {
        ASSERT_TRUE(load(buttonScene(param, targetScale, extra)));
        frame();
        button = find("Button")->getComponent<SpriteButton>();
        // The three kinds of event go into one list, so the tests can check their order across
        // kinds. Each handler keeps its own copy of the name, as the loop's variables are gone
        // when it runs.
        for (auto [name, add] : {std::pair{"down", &SpriteButton::addButtonDownEvent},
                                 std::pair{"up", &SpriteButton::addButtonUpEvent},
                                 std::pair{"pressed", &SpriteButton::addButtonPressedEvent}})
            (button->*add)([this, n = std::string(name)](SpriteButton*) { events.push_back(n); });
        // Counted apart from `events`: it comes once a frame while the button is held and would
        // swamp the list.
        button->addButtonAutoFireEvent([this](SpriteButton*) { ++autoFires; });
    }
    std::string shown() { return find("Button")->getComponent<KitSprite>()->spriteName(); }
    float scale() { return find("Button")->localScale().x; }
    // Whether the clip named NAME plays now on one of the button's audio sources, and how
    // many sounds they started.
    bool playing(const std::string& name) {
        // The button may hold several sources, so all are searched. NAME has to be one of the
        // clips from SetUp, since the map's [] would add a null entry for another.
        for (auto* source : find("Button")->getComponents<AudioSource>())
            if (source->clip == clips[name] && source->isPlaying()) return true;
        return false;
    }
    // A running total that includes sounds already finished, so a test expects 1 after the down
    // sound and 2 after the next.
    int sounds() {
        int n = 0;
        for (auto* source : find("Button")->getComponents<AudioSource>()) n += source->playCount();
        return n;
    }
    Got* got() { return find("Got")->getComponent<Got>(); }
    // The list is the complete set of fingers for one frame: a finger left out of the next call is
    // gone, and an empty list lifts them all.
    void touches(std::vector<Touch> t) {
        e.input().setTouches(std::move(t));
        frame();
    }

    SpriteButton* button = nullptr;
    std::map<std::string, AudioClip*> clips;
    std::vector<std::string> events;
    int autoFires = 0;
    // At scale 2 the button measures 4 x 2 units, so `on` lies over it and `off` clears it even
    // when enlarged 1.1 times.
    const Vector3 on{0.5f, 0.5f, 0}, off{3, 3, 0};
};

class SpriteButtonTimeScale : public SpriteButtonTest, public ::testing::WithParamInterface<float> {};

TEST_P(SpriteButtonTimeScale, APressScalesUpAndAReleaseOverItSendsTheMessageThenRestsAfterTheWait) {
    e.time().setTimeScale(GetParam());
    loadButton("hello");
    press(find("Button"));
    EXPECT_FLOAT_EQ(scale(), 2) << "the first step shows the default scale";
    EXPECT_TRUE(events.empty());
    // The scaling ends within this time at 2 x 1.1 = 2.2, and only then do the down sprite, sound
    // and event appear.
    advance(0.06f);
    EXPECT_FLOAT_EQ(scale(), 2.2f);
    EXPECT_EQ(shown(), "b_down");
    EXPECT_TRUE(playing("down"));
    EXPECT_EQ(sounds(), 1);
    EXPECT_EQ(events, std::vector<std::string>{"down"});
    EXPECT_GE(autoFires, 1);

    release(on);
    advance(0.06f);
    EXPECT_FLOAT_EQ(scale(), 2) << "back to exactly the default scale";
    EXPECT_EQ(shown(), "b_done");
    EXPECT_TRUE(playing("done"));
    // Down and done make two: a completed press raises the "up" event but does not play the up
    // sound.
    EXPECT_EQ(sounds(), 2);
    EXPECT_EQ(got()->texts, std::vector<std::string>{"hello"});
    EXPECT_EQ((events), (std::vector<std::string>{"down", "up", "pressed"}));

    press(find("Button"));  // still in the pressed wait: no new press
    release(on);
    // Some 0.21 s after the first release the pressed sprite still shows, and after 0.36 s it is
    // gone, so the wait ends in between. The press made meanwhile is dropped, not queued: the text
    // count stays 1.
    advance(0.15f);
    EXPECT_EQ(shown(), "b_done");
    advance(0.15f);
    EXPECT_EQ(shown(), "b_up");
    EXPECT_EQ(got()->texts.size(), 1u);
    press(find("Button"));
    release(on);
    advance(0.2f);
    EXPECT_EQ(got()->texts.size(), 2u) << "a new press is taken after the wait";
}

// At time scale 0 scaled time stands still, so the same advances give the same results only if the
// button runs on real time.
INSTANTIATE_TEST_SUITE_P(, SpriteButtonTimeScale, ::testing::Values(1.f, 0.f),
                         [](const auto& info) { return info.param == 0 ? "Frozen" : "Running"; });

TEST_F(SpriteButtonTest, LeavingBeforeReleaseSendsNothingAndComingBackCompletesThePress) {
    loadButton("hello");
    press(find("Button"));
    advance(0.1f);
    // The pointer stays down but leaves the button, which undoes the down state with the up sound
    // and event, without a message.
    hold(off);
    advance(0.1f);
    EXPECT_FLOAT_EQ(scale(), 2);
    EXPECT_EQ(shown(), "b_up");
    EXPECT_TRUE(playing("up"));
    EXPECT_EQ(sounds(), 2);
    const int firesWhileOver = autoFires;
    advance(0.2f);
    EXPECT_EQ(autoFires, firesWhileOver) << "no auto-fire away from the button";
    release(off);
    advance(0.5f);
    EXPECT_EQ((events), (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(got()->texts.empty());
    EXPECT_EQ(sounds(), 2) << "no pressed sound";

    // Only `events` starts afresh; the auto-fire, sound and text counts run on from the first
    // half.
    events.clear();
    press(find("Button"));
    advance(0.1f);
    hold(off);
    advance(0.1f);
    hold(on);
    advance(0.1f);
    // Taken once the button is fully down again, so the next 0.1 s, six frames, gives exactly six
    // auto-fires.
    const int before = autoFires;
    advance(0.1f);
    EXPECT_EQ(autoFires - before, 6) << "one auto-fire a frame while over it";
    release(on);
    advance(0.1f);
    // The first down and up are the press and the leaving, the second down is the return, and the
    // last two come from the release.
    EXPECT_EQ((events), (std::vector<std::string>{"down", "up", "down", "up", "pressed"}));
    EXPECT_EQ(got()->texts.size(), 1u);
}

TEST_F(SpriteButtonTest, TouchesStartAPressOnlyWithMultiTouchOnAndTheFirstFingerOnTheButtonWins) {
    loadButton("hello", 1);
    const Vector2 onScreen = screenOf(on), offScreen = screenOf(off);

    e.input().setMultiTouchEnabled(false);
    touches({{3, TouchPhase::Began, onScreen}});
    touches({{3, TouchPhase::Ended, onScreen}});
    // Clears the finger before multi-touch goes on, so that the next touches start from none.
    touches({});
    EXPECT_TRUE(events.empty()) << "with multi-touch off only the mouse presses";

    e.input().setMultiTouchEnabled(true);
    // Finger 5 comes first in the list but begins beside the button, so finger 7 becomes the
    // press.
    touches({{5, TouchPhase::Began, offScreen}, {7, TouchPhase::Began, onScreen}});
    EXPECT_EQ(events, std::vector<std::string>{"down"}) << "targetScale 1: down in the frame of the press";
    // The fingers swap places. The press follows finger 7 by its id, so its leaving raises "up"
    // although finger 5 is now on the button.
    touches({{5, TouchPhase::Moved, onScreen}, {7, TouchPhase::Moved, offScreen}});
    EXPECT_EQ((events), (std::vector<std::string>{"down", "up"})) << "finger 5 is not the press";
    touches({{5, TouchPhase::Stationary, onScreen}, {7, TouchPhase::Moved, onScreen}});
    touches({{5, TouchPhase::Stationary, onScreen}, {7, TouchPhase::Ended, onScreen}});
    EXPECT_EQ((events), (std::vector<std::string>{"down", "up", "down", "up", "pressed"}));
    EXPECT_EQ(got()->texts.size(), 1u);

    // Outlasts the pressed wait, during which the next touch would be ignored.
    advance(0.4f);
    events.clear();
    touches({{9, TouchPhase::Began, onScreen}});
    touches({{9, TouchPhase::Canceled, onScreen}});
    EXPECT_EQ((events), (std::vector<std::string>{"down", "up", "pressed"})) << "a cancelled finger counts as lifted";
    touches({});
    advance(0.4f);
    events.clear();
    touches({{11, TouchPhase::Began, onScreen}});
    // Finger 11 vanishes without an Ended or Canceled phase.
    touches({});
    EXPECT_EQ((events), (std::vector<std::string>{"down", "up", "pressed"})) << "a finger gone counts as lifted";
}

TEST_F(SpriteButtonTest, TheNoParameterMarkerSendsTheButtonsOwnObject) {
    loadButton("-1");
    press(find("Button"));
    release(on);
    advance(0.1f);
    EXPECT_EQ(got()->objects, std::vector<GameObject*>{find("Button")});
    EXPECT_TRUE(got()->texts.empty());
}

// A 3D collider nearer on the ray or a UI graphic over the button covers it; a flat 2D
// collider in front does not.
struct Cover {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // JSON for one scene object, which must be named "Cover" for the test to find it.
    const char* object;
    bool covers;
};
class SpriteButtonCover : public SpriteButtonTest, public ::testing::WithParamInterface<Cover> {};

TEST_P(SpriteButtonCover, OnlyUiAnd3DObjectsCoverTheButton) {
    const Cover& c = GetParam();
    loadButton("hello", 1.1f, std::string(",\n") + c.object);
    press(find("Button"));
    release(on);
    advance(0.5f);
    EXPECT_EQ(got()->texts.size(), c.covers ? 0u : 1u);
    // The second press is the control: with the cover gone the same press must work, so the total
    // goes from 0 to 1, or from 1 to 2 if nothing was covered.
    find("Cover")->setActive(false);
    press(find("Button"));
    release(on);
    advance(0.5f);
    EXPECT_EQ(got()->texts.size(), c.covers ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    , SpriteButtonCover,
    ::testing::Values(
        Cover{"Box", R"({"name": "Cover", "position": [0, 0, -2], "components": [
            {"type": "BoxCollider", "size": [3, 3, 0.2]}]})", true},
        Cover{"UiImage", R"({"name": "Cover", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
            {"name": "Card", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                                            {"type": "UIImage"}]}]})", true},
        Cover{"FlatBox", R"({"name": "Cover", "position": [0, 0, -2], "components": [
            {"type": "BoxCollider2D", "size": [3, 3]}]})", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A press released at once: the pressed sound starts while the down sound still plays, each
// once, on a source of its own.
TEST_F(SpriteButtonTest, SoundsPlayAlongsideEachOnce) {
    // With target scale 1 there is no scaling to wait for, so the down sound starts in the press
    // frame and still plays at the release.
    loadButton("hello", 1);
    press(find("Button"));
    EXPECT_TRUE(playing("down"));
    EXPECT_EQ(autoFires, 1);  // once in the press frame: the press handling's wait is a whole frame
    release(on);
    EXPECT_TRUE(playing("down"));
    EXPECT_TRUE(playing("done"));
    EXPECT_EQ(sounds(), 2);
    advance(0.2f);
    EXPECT_FALSE(playing("down"));
    EXPECT_FALSE(playing("done"));
    EXPECT_EQ(sounds(), 2);
    // The second sound found the first source busy and got another; two sounds need no third.
    EXPECT_EQ(find("Button")->getComponents<AudioSource>().size(), 2u);
}

TEST_F(SpriteButtonTest, AHandlerThatDeactivatesTheButtonSkipsTheWaitAndReenablingMakesItPressable) {
    loadButton("hello", 1);
    GameObject* object = find("Button");
    // The handler stays attached, so the second press switches the button off again, yet its
    // message must still arrive.
    button->addButtonPressedEvent([](SpriteButton* b) { b->gameObject()->setActive(false); });
    press(object);
    release(on);
    frame();
    EXPECT_FALSE(object->activeSelf());
    // Just one frame has passed since the release, far less than the pressed wait, so the second
    // press is taken only if deactivating ended that wait.
    object->setActive(true);
    press(object);
    release(on);
    EXPECT_EQ(got()->texts.size(), 2u);
}

}  // namespace
