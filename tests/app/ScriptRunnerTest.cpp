// Running script steps on a bare engine: what input the game sees on which frame, where
// taps and drags land, how paths find objects, and what a failed line reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/UIText.h"
#include "platform/ui/RectTransform.h"

using namespace engine;
using script::Failure;

namespace {

// Runs parsed scripts on a real engine through a host that steps one sixtieth of a second per
// frame and counts the frames. A probe object records the input the game sees in each update, so
// an index into its list is a frame of the script, provided the list is cleared after any frames
// stepped by hand. The helper run() returns the first failure or nothing, so
// ASSERT_FALSE(run(...)) means that each line passed. Engine, probe and frame count carry over
// between runs in one test, so a second script starts where the first one ended.
struct Seen {
    int64_t frame;
    Vector2 pointer;
    bool down0, held0, up0, down1, up1, back;
};

class InputProbe : public Behaviour {
public:
    std::vector<Seen> seen;
    void onUpdate() override {
        const Input& in = engine().input();
        // The values follow the member order of Seen. Most are bools, so a swapped pair would
        // still compile.
        seen.push_back({engine().time().frameCount(), in.pointer(), in.getMouseButtonDown(0), in.isHeld(0),
                        in.getMouseButtonUp(0), in.getMouseButtonDown(1), in.getMouseButtonUp(1), in.backKeyDown()});
        // Comes after the push, so the frame that asks to quit is recorded too. With quitAfter at
        // 3 the third update quits; the default -1 matches no size.
        if ((in.backKeyDown() && quitOnBack) || int64_t(seen.size()) == quitAfter) engine().device().quit();
    }
    bool quitOnBack = false;
    int64_t quitAfter = -1;  // frames seen
};

// Writes "started" on its first frame, then FILLER lines every frame.
class Chatter : public Behaviour {
public:
    int filler = 0;
    void onStart() override { Log::info("started"); }
    void onUpdate() override {
        for (int i = 0; i < filler; ++i) Log::info("filler line " + std::to_string(i));
    }
};

// The runner reaches the game through this interface alone. Screenshots are kept as paths in
// memory, so no image is written.
class TestHost : public script::Host {
public:
    Engine e;
    int frames = 0;
    std::vector<std::string> shots;
    std::string shotError;

    Engine& engine() override { return e; }
    void frame() override {
        e.step(1.f / 60);
        ++frames;
    }
    bool quitting() override { return e.device().quitRequested(); }
    bool screenshot(const std::string& path, std::string& error) override {
        // A non-empty shotError fails each request until it is cleared, and the path is then not
        // recorded.
        if (!shotError.empty()) {
            error = shotError;
            return false;
        }
        shots.push_back(path);
        return true;
    }
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process and not held by the engine, so lines from an
        // earlier test would upset the counts in the failure messages.
        Log::clear();
        host.e.time().setFixedStep(1.f / 60);
        probe = host.e.createObject("Probe")->addComponent<InputProbe>();
    }

    std::optional<Failure> run(const std::string& text) {
        auto parsed = script::parseScript(text);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(parsed.errors.empty()) << text << ": " << parsed.errors.front().message;
        return script::run(host, parsed.steps);
    }

    Camera* addCamera() {
        GameObject* c = host.e.createObject("Main Camera");
        // The tag is what marks the main camera. Without one, tapping an object that has no UI
        // rectangle fails, as the path test shows.
        c->setTag("MainCamera");
        c->setPosition({0, 0, -10});
        auto* cam = c->addComponent<Camera>();
        cam->orthographic = true;
        return cam;
    }

    TestHost host;
    InputProbe* probe = nullptr;
};

TEST_F(ScriptRunnerTest, EachInputLineAdvancesOneFrameThatSeesTheInput) {
    // The frames add up to 8: two waited, one each for press, move and release, two for the
    // secondary click (down, then up) and one for back. The expectation takes none and passes
    // because a missing preference reads as 0.
    ASSERT_FALSE(run("frames 2\npress 10 20\nmove 30 40\nrelease 50 60\nsecondary 5 6\nkey back\nexpect pref x 0"));
    ASSERT_EQ(host.frames, 8);
    ASSERT_EQ(probe->seen.size(), 8u);
    const auto& s = probe->seen;
    EXPECT_TRUE(s[2].down0 && s[2].held0);
    EXPECT_EQ(s[2].pointer, Vector2(10, 20));
    EXPECT_TRUE(!s[3].down0 && s[3].held0 && !s[3].up0);
    EXPECT_EQ(s[3].pointer, Vector2(30, 40));
    EXPECT_TRUE(s[4].up0 && !s[4].held0);
    EXPECT_EQ(s[4].pointer, Vector2(50, 60));
    EXPECT_TRUE(s[5].down1 && !s[5].up1 && !s[5].down0);
    EXPECT_EQ(s[5].pointer, Vector2(5, 6));
    EXPECT_TRUE(s[6].up1 && !s[6].down1);
    EXPECT_TRUE(s[7].back);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].back, i == 7) << "frame " << i;
}

TEST_F(ScriptRunnerTest, TapPressesOnTheScreenPointOfTheObjectAndReleasesOnTheNextFrame) {
    // A screen smaller than the canvas's reference resolution: UI rectangles scale down.
    host.e.setScreenSize(360, 640);
    Camera* cam = addCamera();
    GameObject* canvas = host.e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    GameObject* play = host.e.createObject("Play", canvas);
    auto* rt = play->addComponent<RectTransform>();
    rt->anchoredPosition = {100, -200};
    rt->sizeDelta = {200, 100};
    host.e.createObject("Ball")->setPosition({2, 1, 0});
    host.e.step(0);
    // Drops the frame stepped by hand, so index 0 is the press of the first tap.
    probe->seen.clear();

    ASSERT_FALSE(run("tap Canvas/Play\ntap Ball"));
    ASSERT_EQ(probe->seen.size(), 4u);
    Vector2 ui = rt->screenRect().center();
    Vector3 w = cam->worldToScreenPoint({2, 1, 0});
    // Guards the case itself: if the button sat at the centre of the canvas, a tap that ignored
    // its position would pass as well.
    EXPECT_NE(ui, rt->canvasRect().center());
    const auto& s = probe->seen;
    EXPECT_TRUE(s[0].down0);
    EXPECT_EQ(s[0].pointer, ui);
    EXPECT_TRUE(s[1].up0);
    EXPECT_EQ(s[1].pointer, ui);
    EXPECT_TRUE(s[2].down0);
    EXPECT_FLOAT_EQ(s[2].pointer.x, w.x);
    EXPECT_FLOAT_EQ(s[2].pointer.y, w.y);
    EXPECT_TRUE(s[3].up0);
}

TEST_F(ScriptRunnerTest, DragMovesInEvenStepsAndReleasesOnTheTarget) {
    Camera* cam = addCamera();
    host.e.createObject("Whisk")->setPosition({-2, -1, 0});
    host.e.createObject("Bowl")->setPosition({2, 3, 0});
    host.e.step(0);
    probe->seen.clear();

    ASSERT_FALSE(run("drag Whisk Bowl 4"));
    Vector3 a = cam->worldToScreenPoint({-2, -1, 0}), b = cam->worldToScreenPoint({2, 3, 0});
    const auto& s = probe->seen;
    ASSERT_EQ(s.size(), 6u);
    EXPECT_TRUE(s[0].down0);
    // A drag of 4 takes 6 frames: the press at the start, moves to 1/4, 2/4, 3/4 and the full way,
    // then the release. min() keeps frame 5 at the target, and the button is held through frame 4.
    for (int i = 0; i <= 5; ++i) {
        float t = i == 0 ? 0.f : std::min(1.f, i / 4.f);
        EXPECT_NEAR(s[size_t(i)].pointer.x, a.x + (b.x - a.x) * t, 1e-3) << "frame " << i;
        EXPECT_NEAR(s[size_t(i)].pointer.y, a.y + (b.y - a.y) * t, 1e-3) << "frame " << i;
        EXPECT_EQ(s[size_t(i)].held0, i < 5) << "frame " << i;
    }
    EXPECT_TRUE(s[5].up0);

    probe->seen.clear();
    ASSERT_FALSE(run("drag Whisk Bowl"));
    EXPECT_EQ(probe->seen.size(), size_t(script::kDefaultDragFrames + 2));
}

TEST_F(ScriptRunnerTest, PathsSearchTheWholeHierarchyPreferringActiveObjects) {
    Engine& e = host.e;
    GameObject* panel = e.createObject("Panel", e.createObject("Menu"));
    e.createObject("Play Button", panel);
    GameObject* popup = e.createObject("Popup");
    e.createObject("Close", popup);
    popup->setActive(false);
    // The inactive twin is created first, so the expectation holds only if the search prefers an
    // active object over an earlier one.
    e.createObject("Twin")->setActive(false);
    e.createObject("Twin");
    e.step(0);

    for (const char* line : {"expect active \"Play Button\" true", "expect active \"Menu/Panel/Play Button\" true",
                             "expect active \"Panel/Play Button\" true", "expect active Popup false",
                             "expect active Popup/Close false", "expect active Close false",
                             "expect active Twin true"})
        EXPECT_FALSE(run(line)) << line;

    // These lines cannot be carried out at all, so there is nothing to compare and the expected
    // text stays empty. "Menu/Close" fails although a Close exists, because that one sits under
    // Popup. "Menu" has neither a UI rectangle nor, in this test, a camera to place it.
    const std::pair<const char*, const char*> failures[] = {
        {"expect active Menu/Close true", "there is no object \"Menu/Close\" in the loaded scenes"},
        {"tap Nowhere", "there is no object \"Nowhere\" in the loaded scenes"},
        {"expect text Ghost x", "there is no object \"Ghost\" in the loaded scenes"},
        {"tap Close", "\"Close\" is not active (its parent \"Popup\" is inactive)"},
        {"tap Menu", "there is no main camera to place \"Menu\" on the screen"},
    };
    for (const auto& [line, found] : failures) {
        auto f = run(line);
        ASSERT_TRUE(f) << line;
        EXPECT_EQ(f->expected, "") << line;
        EXPECT_EQ(f->found, found) << line;
    }
    // Here the object was found and the comparison failed, so both sides are filled in. The reason
    // names the object's own flag, where "Close" above was off because of its parent.
    auto f = run("expect active Popup true");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->expected, "\"Popup\" active");
    EXPECT_EQ(f->found, "\"Popup\" not active (its own active flag is off)");
}

TEST_F(ScriptRunnerTest, ExpectationsCompareWhatThePlayerWouldSee) {
    Engine& e = host.e;
    e.addScene("Menu", [](Engine& en) {
        en.createObject("Score")->addComponent<UIText>()->text = "Score: 3";
        en.createObject("Logo");
    });
    e.loadSceneNow("Menu");
    e.prefs().setInt("GDPR", 1);
    e.prefs().setString("Name", "Ann Lee");
    // Stored as text on purpose: a script asking for 7 reads it as an int and gets 0.
    e.prefs().setString("Digits", "7");
    Log::info("Level 3 won with 12 cubes");
    e.step(0);

    // A missing preference passes as 0 and as empty text, the defaults of the two reads. GDPR also
    // passes as empty text, since reading an int as a string gives nothing.
    for (const char* line :
         {"expect scene Menu", "expect pref GDPR 1", "expect pref Name \"Ann Lee\"", "expect pref Missing 0",
          "expect pref Missing \"\"", "expect pref GDPR \"\"", "expect log \"3 won\"",
          "expect text Score \"Score: 3\""})
        EXPECT_FALSE(run(line)) << line;

    struct Case {
        const char* line;
        const char* expected;
        const char* found;
    };
    // The script's value picks the read, so a preference stored as the other type shows its
    // default plus a note on what is stored. Preference and UI texts must match in full, while a
    // log text may be part of a line. "among 1" relies on the line logged above being the only one
    // since SetUp.
    const Case cases[] = {
        {"expect scene MainMenu", "scene \"MainMenu\"", "scene \"Menu\""},
        {"expect pref GDPR 2", "GDPR = 2", "GDPR = 1"},
        {"expect pref Missing 1", "Missing = 1", "Missing = 0 (not stored)"},
        {"expect pref Digits 7", "Digits = 7", "Digits = 0 (stored as the text \"7\")"},
        {"expect pref GDPR yes", "GDPR = \"yes\"", "GDPR = \"\" (stored as the int 1)"},
        {"expect pref Name Ann", "Name = \"Ann\"", "Name = \"Ann Lee\""},
        {"expect pref Missing x", "Missing = \"x\"", "Missing = \"\" (not stored)"},
        {"expect log lost", "a debug-log line containing \"lost\"",
         "no such line among 1; the last: \"Level 3 won with 12 cubes\""},
        {"expect text Score \"Score: 4\"", "text \"Score: 4\"", "text \"Score: 3\""},
        {"expect quit", "the game has quit", "still running, in scene \"Menu\""},
    };
    for (const auto& c : cases) {
        auto f = run(c.line);
        ASSERT_TRUE(f) << c.line;
        EXPECT_EQ(f->expected, c.expected) << c.line;
        EXPECT_EQ(f->found, c.found) << c.line;
    }
    auto f = run("expect text Logo x");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->found, "\"Logo\" has no UI text");
}

TEST_F(ScriptRunnerTest, OnceTheGameHasQuitOnlyExpectQuitPasses) {
    probe->quitOnBack = true;
    EXPECT_FALSE(run("frames 2\nkey back\nexpect quit\nexpect quit"));
    // Two waited frames and the back key make 3; the repeated quit checks add none.
    EXPECT_EQ(host.frames, 3);

    auto f = run("expect quit\nframes 100");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->line, 2);
    EXPECT_EQ(f->found, "the game has quit");
    EXPECT_EQ(host.frames, 3);
}

TEST_F(ScriptRunnerTest, FramesStopWhenTheGameQuitsMidway) {
    probe->quitAfter = 3;
    // Cutting the wait short after 3 of 10 frames is no failure in itself; the next line decides.
    EXPECT_FALSE(run("frames 10\nexpect quit"));
    EXPECT_EQ(host.frames, 3);
    auto f = run("press 1 1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->found, "the game has quit");
    EXPECT_EQ(host.frames, 3);
}

// The reported number counts the blank line, and the quoted source keeps its comment. Time is
// frames over 60, so 3 frames give 0.05 s. The scene name is empty because none was entered.
TEST_F(ScriptRunnerTest, StopsAtTheFirstFailureAndSaysWhere) {
    auto f = run("frames 3\n\nexpect scene Nowhere  # never\nscreenshot after.png");
    ASSERT_TRUE(f);
    EXPECT_TRUE(host.shots.empty());
    EXPECT_EQ(script::describe(*f, "t.script"),
              "t.script:3: expect scene Nowhere  # never\n"
              "  expected: scene \"Nowhere\"\n"
              "  found:    scene \"\"\n"
              "  after 3 frames (0.05 s)\n");

    EXPECT_FALSE(run("screenshot \"my shot.png\""));
    EXPECT_EQ(host.shots, std::vector<std::string>{"my shot.png"});
    host.shotError = "disk full";
    // The report counts the frames of this run alone: 57 of them are 0.95 s, although the host has
    // already stepped 3 more.
    f = run("frames 57\nscreenshot shot.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(script::describe(*f, "t.script"),
              "t.script:2: screenshot shot.png\n"
              "  cannot write the screenshot \"shot.png\": disk full\n"
              "  after 57 frames (0.95 s)\n");
}

}  // namespace

// The log keeps only its recent lines, yet `expect log` means "a line written so far":
// a line the script asks for is found however many lines followed it.
TEST_F(ScriptRunnerTest, ExpectLogFindsALineLongSinceLetGoByTheLog) {
    host.e.createObject("Chatter")->addComponent<Chatter>()->filler = 200;
    // Integer division can drop up to 199 lines, and the 5 extra frames more than make up for
    // them. With a limit of 1000 this would be 10 frames, or 2000 lines.
    const int frames = static_cast<int>(Log::kRecentLines / 200) + 5;
    ASSERT_FALSE(run("frames 1\nexpect log started\nframes " + std::to_string(frames) + "\nexpect log started\n" +
                     "expect log \"filler line 199\""));
    // Shows that the case tests what it claims: were the line still among the recent ones, finding
    // it would prove nothing.
    EXPECT_FALSE(std::any_of(Log::lines().begin(), Log::lines().end(),
                             [](const LogLine& l) { return l.text == "started"; }))
        << "the line is no longer among the recent ones";
    // The filler numbers run from 0 to 199, so this text is never written.
    auto f = run("expect log \"filler line 200\"");
    ASSERT_TRUE(f);
    // The fixed words and the semicolon make 20 characters, and the digits of the count add the
    // rest. The count covers all lines written, not just those still kept.
    EXPECT_EQ(f->found.substr(0, 20 + std::to_string(Log::written()).size()),
              "no such line among " + std::to_string(Log::written()) + ";");
}
