// Timed sequences: waits in game time, real time, frames and the end of the frame.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/TestKit.h"

#include <map>

using namespace engine;

namespace {

// Shared by the sequence bodies and the tests as one ordered record. It outlives a single test, so
// SetUp has to empty it.
std::vector<std::string> events;

// Sequences that leave a line in events when they resume. Those that add the frame count let a
// test check the exact frame, and the "update" line from onUpdate shows whether a resume came
// before or after the updates.
struct Runner : Behaviour {
    Task waitGame(float s) {
        co_await WaitSeconds{s};
        events.push_back("game " + std::to_string(engine().time().frameCount()));
    }
    Task waitReal(float s) {
        co_await WaitRealSeconds{s};
        events.push_back("real " + std::to_string(engine().time().frameCount()));
    }
    Task frames(int n) {
        co_await WaitFrames{n};
        events.push_back("frames " + std::to_string(engine().time().frameCount()));
    }
    Task endOfFrame() {
        // Written before the first wait, so it shows that startSequence runs the body up to that
        // wait at once, without a frame passing.
        events.push_back("before");
        co_await WaitEndOfFrame{};
        events.push_back("end of frame");
    }
    Task inner() {
        co_await NextFrame{};
        events.push_back("inner");
    }
    Task outer() {
        // Awaiting another Task holds this one until inner has finished; it then goes on in the
        // same pass, with no extra frame between the two events.
        co_await inner();
        events.push_back("outer");
    }
    Task loop() {
        for (;;) {
            co_await NextFrame{};
            events.push_back("tick");
        }
    }
    Task failing() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    Task spawner(int n) {
        // Shorter than one 1/60 s frame, so the loop runs inside the sequence pass of the first
        // frame.
        co_await WaitSeconds{0.01f};
        // The same name is used for all n sequences, which run side by side; a repeated name does
        // not replace the earlier one.
        for (int i = 0; i < n; ++i) startSequence("spawned", frames(1));
        events.push_back("spawned");
    }
    void onUpdate() override { events.push_back("update"); }
};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        Log::clear();
        // With a fixed step the clock moves 1/60 s a frame even when a test calls step(0), so
        // waits in seconds turn into exact frame numbers.
        e.time().setFixedStep(1.f / 60);
        r = e.createObject("r")->addComponent<Runner>();
    }
    Engine e;
    Runner* r = nullptr;
};

TEST_F(SequenceTest, GameSecondsResumeInTheFrameTheClockReachesAndStandStillAtTimeScaleZero) {
    r->startSequence("a", r->waitGame(1.f));
    testkit::frames(e, 59);
    EXPECT_TRUE(std::find(events.begin(), events.end(), "game 60") == events.end());
    // The 60th frame brings the clock to 60 / 60 = 1 s. The resume comes after that frame's
    // "update", which is why it is the last event.
    e.step(0);
    EXPECT_EQ(events.back(), "game 60");

    events.clear();
    r->startSequence("b", r->waitGame(0.5f));
    // Frames are still counted at scale 0 while game time stands still, so the 0.5 s wait makes no
    // progress during the next 120 frames.
    e.time().setTimeScale(0);
    testkit::frames(e, 120);
    // rfind with position 0 is a prefix test: it gives 0 only when the event begins with "game".
    for (auto& ev : events) EXPECT_NE(ev.rfind("game", 0), 0u) << ev;
    e.time().setTimeScale(1);
    testkit::frames(e, 30);
    // 60 frames before, 120 held and 30 more for the 0.5 s make frame 210.
    EXPECT_EQ(events.back(), "game 210");
}

TEST_F(SequenceTest, RealSecondsIgnoreTheTimeScale) {
    e.time().setTimeScale(0);
    r->startSequence("a", r->waitReal(0.5f));
    // 30 frames of 1/60 s are 0.5 s of real time, which the fixed step also drives here.
    testkit::frames(e, 30);
    EXPECT_EQ(events.back(), "real 30");
}

TEST_F(SequenceTest, FrameWaitsResumeAfterTheUpdatesOfTheRightFrame) {
    e.step(0);  // frame 1
    events.clear();
    // Both waits start between frames 1 and 2, so they end in frames 1 + 1 = 2 and 1 + 3 = 4.
    r->startSequence("a", r->frames(1));
    r->startSequence("b", r->frames(3));
    e.step(0);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "frames 2"}));
    e.step(0);
    e.step(0);
    EXPECT_EQ(events.back(), "frames 4");
}

TEST_F(SequenceTest, EndOfFrameComesAfterTheFrameAndNestedSequencesRunInside) {
    r->startSequence("a", r->endOfFrame());
    EXPECT_EQ(events, (std::vector<std::string>{"before"}));
    // update and endFrame are called apart, instead of through step, so that the state between
    // them can be checked.
    e.update(0);
    EXPECT_EQ(events.back(), "update");
    e.endFrame();
    EXPECT_EQ(events.back(), "end of frame");

    events.clear();
    r->startSequence("n", r->outer());
    e.step(0);
    EXPECT_EQ(events, (std::vector<std::string>{"update", "inner", "outer"}));
}

TEST_F(SequenceTest, StoppedByNameByDeactivationAndByDestructionButNotByDisabling) {
    r->startSequence("loop", r->loop());
    e.step(0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "tick"), 1);
    // Disabling the component leaves its sequences running: the loop still ticks in the next
    // frame.
    r->setEnabled(false);
    e.step(0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "tick"), 2);
    r->setEnabled(true);
    r->stopSequence("loop");
    e.step(0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "tick"), 2);
    EXPECT_EQ(e.scheduler().runningCount(), 0u);

    r->startSequence("loop", r->loop());
    r->gameObject()->setActive(false);
    // Deactivation ends the sequence at once; no step is needed before the count drops.
    EXPECT_EQ(e.scheduler().runningCount(), 0u);
    r->gameObject()->setActive(true);
    r->startSequence("loop", r->loop());
    e.destroy(r->gameObject());
    // After destroy the count is read once a frame has passed, unlike the deactivation above.
    e.step(0);
    EXPECT_EQ(e.scheduler().runningCount(), 0u);
}

TEST_F(SequenceTest, CannotStartOnAnInactiveObjectAndAFailureIsLogged) {
    r->gameObject()->setActive(false);
    // The refused start gives back an invalid handle and logs one error; the exact count relies on
    // SetUp clearing the log.
    EXPECT_FALSE(r->startSequence("x", r->loop()).valid());
    EXPECT_EQ(Log::count(LogLevel::Error), 1u);
    r->gameObject()->setActive(true);
    r->startSequence("f", r->failing());
    // The exception does not leave step: its text goes to the log and the failed sequence is
    // dropped.
    e.step(0);
    EXPECT_TRUE(Log::contains("boom"));
    EXPECT_EQ(e.scheduler().runningCount(), 0u);
}

TEST_F(SequenceTest, ASequenceMayDeactivateItsOwnObject) {
    struct SelfStopper : Behaviour {
        Task run() {
            co_await NextFrame{};
            // Ends the very sequence that is running. The body still goes on to its next co_await,
            // and is not resumed from there.
            gameObject()->setActive(false);
            events.push_back("after deactivation");
            co_await NextFrame{};
            events.push_back("never");
        }
    };
    auto* s = e.createObject("s")->addComponent<SelfStopper>();
    s->startSequence("run", s->run());
    e.step(0);
    // A second frame is needed, since that is when the second wait would have ended had the
    // sequence lived.
    e.step(0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "after deactivation"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "never"), 0);
    EXPECT_EQ(e.scheduler().runningCount(), 0u);
}

}  // namespace

// Far more one-frame waits than the queue first holds, some stopped between frames: each
// running one wakes once a frame, in the order it waited, and a stopped one never again.
TEST_F(SequenceTest, ManyFrameWaitsWakeOnceAFrameInOrderAndStoppedOnesStayAsleep) {
    struct Counter : Behaviour {
        std::vector<int>* order = nullptr;
        int id = 0;
        Task loop() {
            for (;;) {
                co_await NextFrame{};
                order->push_back(id);
            }
        }
    };
    std::vector<int> order;
    std::vector<Counter*> counters;
    for (int i = 0; i < 300; ++i) {
        auto* c = e.createObject("c")->addComponent<Counter>();
        // Set before the sequence starts, because the loop writes through this pointer when it
        // resumes.
        c->order = &order;
        c->id = i;
        c->startSequence("loop", c->loop());
        counters.push_back(c);
    }
    e.step(0);
    std::vector<int> all(300);
    for (int i = 0; i < 300; ++i) all[i] = i;
    EXPECT_EQ(order, all);
    // Stops ids 0, 3, ... 297, which is 100 of the 300 and leaves the 200 counted at the end.
    for (int i = 0; i < 300; i += 3) counters[i]->stopSequence("loop");
    order.clear();
    e.step(0);
    e.step(0);
    std::vector<int> kept;
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) kept.push_back(i);
    std::vector<int> twice = kept;
    // Two steps ran since order was cleared, so the ids that are left must appear twice over, in
    // the same order both times.
    twice.insert(twice.end(), kept.begin(), kept.end());
    EXPECT_EQ(order, twice);
    EXPECT_EQ(e.scheduler().runningCount(), 200u);
}

// Hundreds of sequences started from one that a pass resumes, with time waits after it in
// the same pass: the scheduler's lists grow while the pass goes through them, and every
// sequence still resumes when it should.
TEST_F(SequenceTest, SequencesStartedInAPassBeyondTheRoomKeptResumeOnTime) {
    r->startSequence("spawn", r->spawner(300));
    // Queued behind the spawner and due in the same frame, so they are handled after its 300
    // starts.
    for (int i = 0; i < 3; ++i) r->startSequence("after", r->waitGame(0.01f));
    testkit::frames(e, 2);
    auto spawned = std::find(events.begin(), events.end(), "spawned");
    ASSERT_NE(spawned, events.end());
    // Counting from "spawned" onwards proves that the three waits resumed after the spawner, yet
    // still in frame 1.
    EXPECT_EQ(std::count(spawned, events.end(), "game 1"), 3);
    // Started during frame 1, the one-frame waits end in frame 2 and not in the pass that started
    // them.
    EXPECT_EQ(std::count(events.begin(), events.end(), "frames 2"), 300);
}

namespace {

// Starts a sequence from every hook it has and records, per hook, the frame the sequence
// started in and the frame its first one-frame wait resumed in.
std::map<std::string, std::pair<int64_t, int64_t>> seen;

// The hooks all go through from, which uses the hook's name both for the sequence and as the key
// in seen.
struct HookStarts : Behaviour {
    // onUpdate and onPointerDrag can be called in many frames; std::exchange sets the flag and
    // returns its old value, so just the first call starts a sequence.
    bool updated = false, dragged = false;
    // The name is taken by value so that the coroutine keeps its own copy across the wait; a
    // reference would be left pointing at a temporary.
    Task firstWait(std::string hook) {
        const int64_t started = engine().time().frameCount();
        co_await NextFrame{};
        seen[hook] = {started, engine().time().frameCount()};
    }
    void from(const char* hook) { startSequence(hook, firstWait(hook)); }
    void onCreate() override { from("create"); }
    void onEnable() override { from("enable"); }
    void onStart() override { from("start"); }
    void onUpdate() override {
        if (!std::exchange(updated, true)) from("update");
    }
    void onPointerDown() override { from("press"); }
    void onPointerDrag() override {
        if (!std::exchange(dragged, true)) from("drag");
    }
    void onPointerUp() override { from("release"); }
    void onTriggerEnter(Collider*) override { from("trigger"); }
};

}  // namespace

// A one-frame wait waits one frame wherever its sequence was started: from a hook before the
// frame's sequence pass (it does not resume in that pass), from a timer or a tween's end
// after it, or between frames.
TEST_F(SequenceTest, AOneFrameWaitStartedFromAnyHookResumesInTheNextFrame) {
    GameObject* c = e.createObject("Main Camera");
    c->setTag("MainCamera");
    c->setPosition({0, 0, -10});
    auto* cam = c->addComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    seen.clear();
    GameObject* o = e.createObject("probe");
    o->addComponent<BoxCollider2D>();
    auto* probe = o->addComponent<HookStarts>();
    GameObject* zone = e.createObject("zone");
    // Neither object is given a position, so the trigger overlaps the probe's collider and
    // onTriggerEnter is called.
    zone->addComponent<BoxCollider2D>()->isTrigger = true;
    // 0.05 s is about 3 frames and the tween's 0.1 s about 6, so both end well within the 10
    // frames run below.
    e.timers().after(probe, 0.05f, [&] { probe->from("timer"); });
    e.tweens().localMove(zone, {0, 0.01f, 0}, 0.1f).onComplete([&] { probe->from("tween"); });
    testkit::frames(e, 10);
    probe->from("between frames");
    e.step(0);
    const Vector3 at = cam->worldToScreenPoint({0, 0, 0});
    pointer::press(e, {at.x, at.y});
    // Moving 3 pixels while held is what brings about the drag.
    pointer::hold(e, {at.x + 3, at.y});
    pointer::release(e, {at.x + 3, at.y});
    // Gives the wait started by the release a further frame to resume in.
    e.step(0);
    for (const char* hook : {"create", "enable", "start", "update", "trigger", "timer", "tween", "between frames",
                             "press", "drag", "release"}) {
        SCOPED_TRACE(hook);
        // Checked first because seen[hook] would insert a zero pair for a hook that never ran.
        ASSERT_EQ(seen.count(hook), 1u);
        EXPECT_EQ(seen[hook].second, seen[hook].first + 1);
    }
}
