// The animator, from scene data: keys on both sides of their times, holding at speed 0 and
// at time scale 0, trigger transitions (and triggers nothing waits for), events at a time
// and at the end, looping, states that move on, the disabled animator, clones, and the
// loader's messages for broken clips and controllers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

// Steps of 1/64 s add up exactly, so a key's time is met on a known frame.
constexpr float kStep = 1.f / 64;

// Records the animation events it gets; with `freeze`, its end handler does what the
// kitchen's animation relay does: switches the animator off and shows a last picture.
struct EventLog : Behaviour {
    // Filled from the scene data: bowlScene() writes it into the component's JSON, and describe()
    // ties that name to this member.
    bool freeze = false;
    std::vector<std::string> hits;
    int done = 0, laps = 0;

    // Keeps the arguments in the order the events fired, so a test can check both which events
    // came and how often.
    void Hit(std::string arg) { hits.push_back(arg); }
    void Done() {
        ++done;
        if (!freeze) return;
        // This runs from inside the animator's own end event, on the same object, so the animator
        // is switched off while it is still handling its frame.
        auto* a = getComponent<Animator>();
        a->setEnabled(false);
        a->speed = 0;
        // Set directly and not through scene data, so this name need not be in kSprites. It must
        // survive the frame that ends the clip, whose last sprite key is "batter_1".
        getComponent<SpriteRenderer>()->sprite = "batter_done";
    }
    void Lap() { ++laps; }

    // The names given here are the ones the JSON uses: "EventLog" as a component type, "freeze" as
    // its field, and the operations as the "call" of a clip's events. Renaming one means changing
    // kController or bowlScene() too.
    static void describe(TypeBuilder<EventLog>& b) {
        b.name("EventLog").field("freeze", &EventLog::freeze).op("Hit", &EventLog::Hit).op("Done", &EventLog::Done).op("Lap", &EventLog::Lap);
    }
};

// The times are whole numbers of 1/64 s frames: 0.25 is frame 16, 0.5 is frame 32 and the end of
// "Mix" is frame 64. Swirl's colour has its first key at 0.5, which leaves the first half of the
// clip to show what comes before a first key. The "spin" transition has no "from", so it holds for
// any state. Tests rely on the order of clips, states, tracks and keys through indexes and the
// state list in a message.
const char* const kController = R"({
  "entry": "Idle",
  "clips": [
    {"name": "Mix", "length": 1,
     "tracks": [
       {"property": "sprite", "keys": [{"time": 0, "sprite": "batter_0"}, {"time": 0.5, "sprite": "batter_1"}]},
       {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [2, 0, 0]},
                                              {"time": 1, "value": [2, 4, 0]}]},
       {"target": "Swirl", "property": "color", "keys": [{"time": 0.5, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]}],
     "events": [{"time": 0.25, "call": "Hit", "arg": "quarter"}, {"atEnd": true, "call": "Done"}]},
    {"name": "Spin", "length": 0.5, "loop": true,
     "tracks": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 90]}]}],
     "events": [{"time": 0, "call": "Hit", "arg": "spin"}, {"atEnd": true, "call": "Lap"}]}],
  "states": [{"name": "Idle"}, {"name": "Mixing", "clip": "Mix"}, {"name": "Spinning", "clip": "Spin"},
             {"name": "Twice", "clip": "Mix", "speed": 2, "next": "Spinning"}],
  "transitions": [{"from": "Idle", "trigger": "stir", "to": "Mixing"}, {"trigger": "spin", "to": "Spinning"}]
})";

// CONTROLLER is pasted in as it is, so it must be a complete JSON value. Batter carries the
// animator, and its child Swirl is there for tracks with a "target"; expected messages contain the
// path "Bowl/Batter".
std::string bowlScene(const std::string& controller, bool freeze = false) {
    return std::string(R"([{"name": "Bowl", "children": [{"name": "Batter", "components": [
        {"type": "SpriteRenderer", "sprite": "batter_0"},
        {"type": "EventLog", "freeze": )") + (freeze ? "true" : "false") + R"(},
        {"type": "Animator", "controller": )" + controller + R"(}],
      "children": [{"name": "Swirl", "components": [{"type": "SpriteRenderer"}]}]}]}])";
}

const std::set<std::string> kSprites = {"batter_0", "batter_1"};

// Tests call enter() first to load kController and fill the pointers below, then move time on with
// frames() or mixFor(). A test that needs another controller enters a scene of its own and leaves
// the pointers null.
class AnimatorScene : public ::testing::Test {
protected:
    void SetUp() override {
        registerPlatformTypes();
        // The scene names EventLog as a component type, so it is registered before any scene is
        // loaded.
        Registry::add<EventLog>();
        // Some tests count errors or search the log, so lines from an earlier test must not be
        // there.
        Log::clear();
        e.time().setFixedStep(kStep);
    }
    void enter(bool freeze = false) {
        scene = std::make_unique<scenefiles::OneScene>(bowlScene(kController, freeze), kSprites);
        // An empty string means the scene loaded without a problem; otherwise the text is shown in
        // the failure.
        ASSERT_EQ(scene->enter(e), "");
        batter = e.find("Bowl/Batter");
        ASSERT_NE(batter, nullptr);
        anim = batter->getComponent<Animator>();
        log = batter->getComponent<EventLog>();
        sprite = batter->getComponent<SpriteRenderer>();
        swirl = e.find("Bowl/Batter/Swirl")->getComponent<SpriteRenderer>();
        frames(1);  // started, in its entry state
    }
    void frames(int n) { testkit::frames(e, n, kStep); }
    // Into "Mixing" by its trigger, then N more frames: N/64 s into the clip.
    void mixFor(int n) {
        // The frame that takes the transition also plays: after one frame the clip stands at 1/64
        // s, not at 0, which is why N frames give N/64 s.
        anim->SetTrigger("stir");
        frames(n);
    }

    // Declared before the scene, so it is destroyed after it.
    Engine e;
    std::unique_ptr<scenefiles::OneScene> scene;
    GameObject* batter = nullptr;
    Animator* anim = nullptr;
    EventLog* log = nullptr;
    SpriteRenderer* sprite = nullptr;
    SpriteRenderer* swirl = nullptr;
};

TEST_F(AnimatorScene, KeysShowOnTheirFramesAndTheEndHoldsTheLastKeys) {
    enter();
    EXPECT_EQ(anim->currentState(), "Idle");
    struct Check {
        int frame;  // frames since the trigger, at 1/64 s
        const char* sprite;
        Vector3 position;
        float swirlAlpha;
    };
    // Between keys the values are linear. At frame 31, x is 2 * (31/64) / 0.5 = 1.9375; at frame
    // 33, one step into the second half, y is 4 * (1/64) / 0.5 = 0.125 and alpha is 1 - 1/32 =
    // 0.96875. Sprites do not blend. Frames must ascend, since the loop below only steps forward.
    const Check checks[] = {
        {1, "batter_0", {0.0625f, 0, 0}, 1},
        {31, "batter_0", {1.9375f, 0, 0}, 1},     // 0.5 - 1/64: still the first frame
        {32, "batter_1", {2, 0, 0}, 1},           // 0.5: the next sprite key from its own time
        {33, "batter_1", {2, 0.125f, 0}, 0.96875f},  // 0.5 + 1/64
        {48, "batter_1", {2, 2, 0}, 0.5f},
        {64, "batter_1", {2, 4, 0}, 0},
        {100, "batter_1", {2, 4, 0}, 0},           // held at the end
    };
    anim->SetTrigger("stir");
    int at = 0;
    for (const Check& c : checks) {
        // Steps only the difference from the last check (1, 30, 1, 1, 15, 16, 36), all within a
        // single play of the clip.
        frames(c.frame - at);
        at = c.frame;
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(anim->currentState(), "Mixing");
        EXPECT_EQ(sprite->sprite, c.sprite);
        Vector3 p = batter->localPosition();
        EXPECT_NEAR(p.x, c.position.x, 1e-4);
        EXPECT_NEAR(p.y, c.position.y, 1e-4);
        EXPECT_NEAR(swirl->color.a, c.swirlAlpha, 1e-4);
    }
    // By now 100 frames have passed, 1.5625 s, yet a clip that does not loop stops at 1.
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

TEST_F(AnimatorScene, SpeedZeroAndTimeScaleZeroHoldThePicture) {
    enter();
    // Frame 16 is 0.25 s, halfway to the second position key, so the object is moving when it is
    // stopped.
    mixFor(16);
    const Vector3 held = batter->localPosition();
    anim->speed = 0;
    frames(20);
    EXPECT_EQ(batter->localPosition(), held);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);
    // Paused, the animator leaves the object to others.
    batter->setLocalPosition({9, 9, 9});
    frames(3);
    EXPECT_EQ(batter->localPosition(), (Vector3{9, 9, 9}));

    // With the speed back at 1, the time scale alone has to hold the clip at 0.25 s.
    anim->speed = 1;
    e.time().setTimeScale(0);
    frames(20);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);
    e.time().setTimeScale(1);
    // From 0.25 s, 16 more frames reach 0.5 s. The x of 2 also shows that the animator writes the
    // position again, over the 9 set above.
    frames(16);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.5f);
    EXPECT_NEAR(batter->localPosition().x, 2, 1e-4);
}

TEST_F(AnimatorScene, TriggersTakeTheirTransitionsAndOthersStaySet) {
    enter();
    anim->speed = 0;  // transitions do not wait for playback
    anim->SetTrigger("stir");
    frames(1);
    EXPECT_EQ(anim->currentState(), "Mixing");
    // Taking a transition uses up its trigger.
    EXPECT_FALSE(anim->isTriggerSet("stir"));
    EXPECT_EQ(sprite->sprite, "batter_0");  // the new state shows its first keys

    // Nothing out of "Mixing" waits for "stir" (a knife sets it every frame): it stays set
    // and the clip is not restarted.
    anim->speed = 1;
    // The state was entered at speed 0, so its time is still 0 here and these eight frames alone
    // make the 0.125 s checked below. A restart on each "stir" would leave it at 1/64 s or less.
    for (int i = 0; i < 8; ++i) {
        anim->SetTrigger("stir");
        frames(1);
    }
    EXPECT_EQ(anim->currentState(), "Mixing");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.125f);
    EXPECT_TRUE(anim->isTriggerSet("stir"));

    anim->SetTrigger("spin");  // from any state
    frames(1);
    EXPECT_EQ(anim->currentState(), "Spinning");
    EXPECT_FALSE(anim->isTriggerSet("spin"));
    // Entering a new state clears the trigger it was entered by and leaves the others set.
    EXPECT_TRUE(anim->isTriggerSet("stir"));

    // Already in its target, the any-state transition does not restart it.
    frames(6);
    anim->SetTrigger("spin");
    // The entering frame, the six above and this one make eight; a restart would show 1/64 s
    // instead.
    frames(1);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.125f);  // 8 frames since it was entered
    EXPECT_TRUE(anim->isTriggerSet("spin"));
    anim->ResetTrigger("spin");
    EXPECT_FALSE(anim->isTriggerSet("spin"));

    // Named messages reach the same operations.
    e.sendMessage(batter, "Play", MessageArg("Idle"));
    EXPECT_EQ(anim->currentState(), "Idle");
    // An unknown state leaves the current one in place and logs the names there are, in the
    // controller's order.
    anim->Play("Nowhere");
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(Log::contains("Animator on \"Bowl/Batter\": no state \"Nowhere\" (states: Idle, Mixing, Spinning, Twice)"));
}

TEST_F(AnimatorScene, EventsFireOnceWhenPassedAndTheEndEventOncePerPlay) {
    enter();
    // 15/64 s is the last frame before the event at 0.25 s.
    mixFor(15);
    EXPECT_TRUE(log->hits.empty());
    frames(1);  // 0.25 exactly
    EXPECT_EQ(log->hits, std::vector<std::string>{"quarter"});
    // 16 + 47 = 63 frames, one short of the end.
    frames(47);
    EXPECT_EQ(log->done, 0);
    frames(1);
    EXPECT_EQ(log->done, 1);
    // The clip is held at its end for 60 frames; standing there must not fire the end event again.
    frames(60);
    EXPECT_EQ(log->done, 1);
    EXPECT_EQ(log->hits.size(), 1u);

    // The state is already "Mixing", at its end. Unlike an any-state trigger, Play starts it over,
    // so both events fire a second time; the log's counts run on through the whole test.
    anim->Play("Mixing");  // a new play
    frames(64);
    EXPECT_EQ(log->hits, (std::vector<std::string>{"quarter", "quarter"}));
    EXPECT_EQ(log->done, 2);

    // At double speed "Twice" ends after 0.5 s and moves on to its next state.
    anim->Play("Twice");
    // At speed 2, 31 frames reach 0.96875 s of the clip; the next one reaches 1, fires the end
    // event and changes state in the same frame.
    frames(31);
    EXPECT_EQ(anim->currentState(), "Twice");
    frames(1);
    EXPECT_EQ(log->done, 3);
    EXPECT_EQ(anim->currentState(), "Spinning");
}

TEST_F(AnimatorScene, ALoopingClipWrapsWithItsEventsEveryLap) {
    enter();
    anim->SetTrigger("spin");
    // 16 frames are 0.25 s, half a lap, so the angle is half of 90.
    frames(16);
    EXPECT_NEAR(batter->localEulerAngles().z, 45, 1e-3);
    EXPECT_EQ(log->hits, std::vector<std::string>{"spin"});  // the event at 0, on the first frame
    frames(16);  // 0.5: the first lap ends and the next begins
    EXPECT_EQ(log->laps, 1);
    EXPECT_EQ(log->hits.size(), 2u);
    // On the frame that ends the lap the clip shows its start again, not the last key's 90
    // degrees.
    EXPECT_NEAR(batter->localEulerAngles().z, 0, 1e-3);
    frames(40);  // 1.125
    EXPECT_EQ(log->laps, 2);
    EXPECT_EQ(log->hits.size(), 3u);
    // 72 frames are 1.125 s: two laps of 0.5 s and 0.125 s of a third, and 90 * 0.125 / 0.5 =
    // 22.5.
    EXPECT_NEAR(batter->localEulerAngles().z, 22.5, 1e-3);
    // A looping clip's normalized time keeps counting whole laps: 1.125 / 0.5 = 2.25.
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 2.25f);

    // One long frame passes two ends.
    e.time().setFixedStep(1.1f);
    // From 1.125 s to 2.225 s the frame passes the ends at 1.5 and 2.0. Each one counts a lap and
    // fires the event at 0 of the lap after it, so laps go from 2 to 4 and hits from 3 to 5.
    e.step(1.1f);
    EXPECT_EQ(log->laps, 4);
    EXPECT_EQ(log->hits.size(), 5u);
}

TEST_F(AnimatorScene, TheRelayFreezesTheObjectOnItsLastPicture) {
    enter(true);
    mixFor(64);
    EXPECT_EQ(log->done, 1);
    EXPECT_FALSE(anim->enabled());
    // If the disabled animator still wrote its keys, "batter_1" would replace the relay's picture
    // in these frames.
    frames(10);
    EXPECT_EQ(sprite->sprite, "batter_done");
    // The position's last key was shown as well, although the end event switched the animator off
    // in that same frame.
    EXPECT_NEAR(batter->localPosition().y, 4, 1e-4);
}

TEST_F(AnimatorScene, ADisabledAnimatorTakesNoTransitionAndDoesNotAdvance) {
    enter();
    mixFor(8);
    anim->setEnabled(false);
    anim->SetTrigger("spin");
    frames(30);
    EXPECT_EQ(anim->currentState(), "Mixing");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.125f);
    // A trigger set while the animator is disabled is kept and taken on the first frame after it
    // is enabled. At speed 0, by contrast, the transition is taken straight away.
    EXPECT_TRUE(anim->isTriggerSet("spin"));
    anim->setEnabled(true);  // goes on from where it was
    frames(1);
    EXPECT_EQ(anim->currentState(), "Spinning");
}

TEST_F(AnimatorScene, ClipsListTheirNamesAndLengths) {
    enter();
    // Clips are listed once each, in the controller's order, however many states play them: "Mix"
    // serves two states, and the speed of "Twice" does not change its length.
    ASSERT_EQ(anim->clips().size(), 2u);
    EXPECT_EQ(anim->clips()[0].name, "Mix");
    EXPECT_FLOAT_EQ(anim->clips()[0].length, 1);
    EXPECT_EQ(anim->clips()[1].name, "Spin");
    EXPECT_FLOAT_EQ(anim->clips()[1].length, 0.5f);
}

TEST_F(AnimatorScene, AClonePlaysOnItsOwnObjects) {
    enter();
    GameObject* copy = e.instantiate(*batter, e.find("Bowl"));
    // The copy needs a frame of its own to start and enter its entry state.
    frames(1);
    auto* a = copy->getComponent<Animator>();
    EXPECT_EQ(a->currentState(), "Idle");
    a->SetTrigger("stir");
    frames(48);
    // Frame 48 is 0.75 s, halfway through the fade. Had the copy kept the original's track target,
    // this alpha would show on the original's Swirl instead.
    EXPECT_NEAR(copy->findChild("Swirl")->getComponent<SpriteRenderer>()->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(swirl->color.a, 1, 1e-4);  // the original's child is untouched
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorScene, AMissingTrackTargetIsLoggedAndTheRestPlays) {
    // The track with the missing target comes first, so the second one plays only if the first is
    // passed over. There is no "entry": the single state is entered by itself.
    std::string controller = R"({"clips": [{"name": "Go", "length": 1, "tracks": [
        {"target": "Nope", "property": "localScale", "keys": [{"time": 0, "value": [2, 2, 2]}]},
        {"property": "localScale", "keys": [{"time": 0, "value": [3, 3, 3]}]}]}],
      "states": [{"name": "Go", "clip": "Go"}]})";
    scenefiles::OneScene s(bowlScene(controller), kSprites);
    // A target that is not there does not fail the load; it is logged once the scene runs.
    ASSERT_EQ(s.enter(e), "");
    frames(1);
    EXPECT_TRUE(Log::contains("Animator on \"Bowl/Batter\": clip \"Go\" animates \"Nope\", which is not below it"));
    EXPECT_EQ(e.find("Bowl/Batter")->localScale(), (Vector3{3, 3, 3}));
}

// One broken controller and the one message it must give.
struct BadData {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* controller;
    const char* message;  // after "Test.json: Bowl/Batter: Animator.controller: " (or its path inside)
};

// Items count from 0. A clip without "length" lasts 1 second, hence the limits in the messages for
// times 2 and 1.5. Several clip cases have no states, an error in itself (see
// "clips_without_states"), yet expect only the clip's message: a controller reports one problem,
// and its clips come before that check.
const BadData kBad[] = {
    {"transition_to_unknown_state",
     R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "trigger": "t", "to": "B"}]})",
     "transitions: item 0: to: no state \"B\" (states: A)"},
    {"transition_from_unknown_state",
     R"({"states": [{"name": "A"}], "transitions": [{"from": "X", "trigger": "t", "to": "A"}]})",
     "transitions: item 0: from: no state \"X\" (states: A)"},
    {"transition_without_trigger", R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
     "transitions: item 0: trigger: the trigger the transition waits for"},
    {"unknown_entry", R"({"entry": "B", "states": [{"name": "A"}]})", "entry: no state \"B\" (states: A)"},
    {"unknown_clip", R"({"states": [{"name": "A", "clip": "Mx"}]})", "states: item 0: clip: no clip \"Mx\" (clips: none)"},
    {"unknown_next", R"({"states": [{"name": "A", "next": "Z"}]})", "states: item 0: next: no state \"Z\" (states: A)"},
    {"state_twice", R"({"states": [{"name": "A"}, {"name": "A"}]})", "states: item 1: a second state named \"A\""},
    {"clips_without_states", R"({"clips": [{"name": "C"}]})", "states: none, so no clip would ever play"},
    {"zero_length", R"({"clips": [{"name": "C", "length": 0}], "states": [{"name": "A"}]})",
     "clips: item 0: length: a clip lasts longer than 0 seconds"},
    {"key_past_the_end",
     R"({"clips": [{"name": "C", "tracks": [{"property": "localScale", "keys": [{"time": 2, "value": [1, 1, 1]}]}]}], "states": [{"name": "A"}]})",
     "clips: item 0: tracks: item 0: keys: item 0: time 2 is past the clip's length 1"},
    {"keys_out_of_order",
     R"({"clips": [{"name": "C", "tracks": [{"property": "localScale", "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 0.2, "value": [1, 1, 1]}]}]}]})",
     "clips: item 0: tracks: item 0: keys: item 1: time 0.2 comes before the time 0.5 of the key before it"},
    {"sprite_key_without_sprite",
     R"({"clips": [{"name": "C", "tracks": [{"property": "sprite", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}]})",
     "clips: item 0: tracks: item 0: keys: item 0: a sprite track's key takes \"sprite\""},
    {"colour_key_without_colour",
     R"({"clips": [{"name": "C", "tracks": [{"property": "color", "keys": [{"time": 0}]}]}]})",
     "clips: item 0: tracks: item 0: keys: item 0: a colour track's key takes \"color\""},
    {"position_key_without_value",
     R"({"clips": [{"name": "C", "tracks": [{"property": "localPosition", "keys": [{"time": 0}]}]}]})",
     "clips: item 0: tracks: item 0: keys: item 0: this track's key takes \"value\": [x, y, z]"},
    {"track_without_keys", R"({"clips": [{"name": "C", "tracks": [{"property": "localScale"}]}]})",
     "clips: item 0: tracks: item 0: keys: a track needs at least one key"},
    {"unknown_property",
     R"({"clips": [{"name": "C", "tracks": [{"property": "position", "keys": []}]}]})",
     ".clips[0].tracks[0].property: unknown name \"position\" (one of sprite, localPosition, localRotation, localScale, color)"},
    {"event_outside_the_clip", R"({"clips": [{"name": "C", "events": [{"time": 1.5, "call": "Hit"}]}], "states": [{"name": "A"}]})",
     "clips: item 0: events: item 0: time 1.5 is outside the clip (0..1)"},
    {"event_without_call", R"({"clips": [{"name": "C", "events": [{"atEnd": true}]}], "states": [{"name": "A"}]})",
     "clips: item 0: events: item 0: call: the name of the operation to call"},
};

// These tests only load the scene and compare the text that comes back; no engine runs.
class AnimatorData : public ::testing::TestWithParam<BadData> {
protected:
    void SetUp() override { registerPlatformTypes(); Registry::add<EventLog>(); }
};

TEST_P(AnimatorData, BrokenControllersAreReportedWithTheirPath) {
    scenefiles::OneScene s(bowlScene(GetParam().controller), kSprites);
    // A message about a value inside the controller starts with where it is (".clips[0]...").
    const std::string message = GetParam().message;
    // The whole text is compared, final newline included, so a second problem reported for the
    // same controller fails the case.
    EXPECT_EQ(s.load(), "Test.json: Bowl/Batter: Animator.controller" + std::string(message[0] == '.' ? "" : ": ") +
                            message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorData, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<BadData>& i) { return std::string(i.param.name); });

TEST(AnimatorDataApart, EachAnimatorIsCheckedOnItsOwn) {
    registerPlatformTypes();
    // The second controller leaves out the transitions the first one has.
    scenefiles::OneScene s(R"([
      {"name": "A", "components": [{"type": "Animator", "controller": {"states": [{"name": "Go"}],
         "transitions": [{"trigger": "t", "to": "Go"}]}}]},
      {"name": "B", "components": [{"type": "Animator", "controller": {"states": [{"name": "Stay"}]}}]}])");
    // "B" has no state "Go", so a transition carried over from "A" would be reported here.
    EXPECT_EQ(s.load(), "");
}

TEST(AnimatorDataSprites, SpriteKeysNameSprites) {
    registerPlatformTypes();
    Registry::add<EventLog>();
    // The renderer's own "batter_0" stays known, while the second key of the first track in "Mix"
    // names a sprite that is now missing.
    scenefiles::OneScene s(bowlScene(kController), {"batter_0"});
    EXPECT_NE(s.load().find("Animator.controller.clips[0].tracks[0].keys[1].sprite: no sprite \"batter_1\""), std::string::npos)
        << s.load();
}

}  // namespace
