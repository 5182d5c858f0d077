// Controlling tweens: ids, handles, rewinding, dead targets, and changes made while the
// tweens are being advanced.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "tests/platform/tween/TweenTestUtil.h"

using namespace engine;
using tweentest::TweenFixture;

namespace {

// Owns a plain float to animate. The number lives inside the component, so a tween on it must end
// when the component is destroyed.
struct Gauge : Component {
    float level = 0;
};

class TweenControlTest : public TweenFixture {
protected:
    // Objects whose X changed over one frame.
    std::vector<std::string> movedOverOneFrame(const std::vector<GameObject*>& objects) {
        // Calling this advances the engine by one frame, so it also moves the test's clock. Names
        // come back in the order of OBJECTS, which lets the result be compared directly with an
        // expected list.
        std::vector<float> before;
        for (auto* o : objects) before.push_back(x(o));
        frames(1);
        std::vector<std::string> moved;
        for (size_t i = 0; i < objects.size(); ++i)
            if (x(objects[i]) != before[i]) moved.push_back(objects[i]->name());
        return moved;
    }
};

TEST_F(TweenControlTest, IdsReachEveryTweenWithThemAndIntegerOneIsNotTextOne) {
    GameObject* int1a = e.createObject("int1a");
    GameObject* int1b = e.createObject("int1b");
    GameObject* text1 = e.createObject("text1");
    GameObject* other = e.createObject("other");
    GameObject* none = e.createObject("none");
    const std::vector<GameObject*> all{int1a, int1b, text1, other, none};
    tw.localMoveX(int1a, 10, 2, {.id = 1});
    tw.localMoveX(int1b, 10, 2, {.id = 1});
    tw.localMoveX(text1, 10, 2, {.id = "1"});
    tw.localMoveX(other, 10, 2, {.id = std::string("other")});
    tw.localMoveX(none, 10, 2);

    // One row of a running script: the number of tweens the call should report, then the objects
    // that should still move in the frame after it. Each row starts from the state the rows before
    // it left.
    struct Step {
        const char* what;
        std::function<int()> act;
        int reached;
        std::vector<std::string> moving;
    };
    const Step steps[] = {
        {"pause int 1", [&] { return tw.pause(1); }, 2, {"text1", "other", "none"}},
        {"pause text 1", [&] { return tw.pause("1"); }, 1, {"other", "none"}},
        {"play int 1", [&] { return tw.play(1); }, 2, {"int1a", "int1b", "other", "none"}},
        {"unknown text", [&] { return tw.pause("nobody"); }, 0, {"int1a", "int1b", "other", "none"}},
        {"unknown int", [&] { return tw.pause(2); }, 0, {"int1a", "int1b", "other", "none"}},
        {"no id reaches nothing", [&] { return tw.pause(TweenId()); }, 0, {"int1a", "int1b", "other", "none"}},
        {"kill other", [&] { return tw.kill("other"); }, 1, {"int1a", "int1b", "none"}},
        {"play text 1", [&] { return tw.play("1"); }, 1, {"int1a", "int1b", "text1", "none"}},
    };
    // Ten frames here and one for each of the eight steps come to 18 of the 120 a two-second tween
    // needs, so none stops moving by ending on its own.
    frames(10);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.act(), s.reached);
        EXPECT_EQ(movedOverOneFrame(all), s.moving);
    }
    // Only the killed tween has left the count of five.
    EXPECT_EQ(tw.runningCount(), 4u);
}

TEST_F(TweenControlTest, RewindByIdPutsEveryTargetBackAndPlayRunsThemAgainFromTheStart) {
    GameObject* a = e.createObject("a");
    GameObject* b = e.createObject("b");
    a->setLocalPosition({1, 0, 0});
    b->setLocalPosition({-1, 0, 0});
    int completions = 0;
    for (auto* o : {a, b})
        tw.localMoveX(o, 10, 1, {.ease = Ease::Linear, .delay = 0.25f, .id = "pair"}).onComplete([&] { ++completions; });
    // The delay of 0.25 s takes 15 frames and leaves 30 frames of movement, so both objects are
    // halfway when they are rewound.
    frames(45);
    EXPECT_NE(x(a), 1.f);
    EXPECT_EQ(tw.rewind("pair"), 2);
    EXPECT_EQ(x(a), 1.f);
    EXPECT_EQ(x(b), -1.f);
    // Longer than the delay and the move together. Had the rewind left the tweens playing, they
    // would have completed by now.
    frames(120);
    EXPECT_EQ(x(a), 1.f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tw.runningCount(), 2u);
    // Played again: the delay and the whole way, completing 75 frames later.
    tw.play("pair");
    frames(15);
    EXPECT_EQ(x(a), 1.f);
    frames(30);
    // Halfway from 1 to 10 is 5.5, which shows that the start value is still 1 and not the place
    // the first run had reached.
    EXPECT_NEAR(x(a), 5.5f, 1e-3f);
    frames(29);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(x(a), 10.f);
    EXPECT_EQ(x(b), 10.f);
}

TEST_F(TweenControlTest, RewindBeforeTheStartWritesNothing) {
    GameObject* o = e.createObject("o");
    TweenHandle h = tw.localMoveX(o, 10, 1, {.delay = 1});
    frames(10);
    // Moved by hand while the tween still waits out its delay. No start value has been applied
    // yet, so a rewind that wrote one would undo this change.
    o->setLocalPosition({3, 0, 0});
    h.rewind();
    EXPECT_EQ(x(o), 3.f);
    EXPECT_TRUE(h.isActive());
    EXPECT_FALSE(h.isPlaying());
}

TEST_F(TweenControlTest, KeptTweenCanBeRewoundAndPlayedAgainAfterItEnds) {
    GameObject* o = e.createObject("o");
    int completions = 0;
    TweenHandle h = tw.localMoveX(o, 10, 0.5f, {.keepWhenDone = true}).onComplete([&] { ++completions; });
    frames(30);
    EXPECT_EQ(completions, 1);
    // Ended but kept: the handle still reaches the tween, although it is neither playing nor
    // counted as running. Rewinding brings it back into that count before it is played.
    EXPECT_TRUE(h.isActive());
    EXPECT_FALSE(h.isPlaying());
    EXPECT_EQ(tw.runningCount(), 0u);
    h.rewind();
    EXPECT_EQ(x(o), 0.f);
    EXPECT_EQ(tw.runningCount(), 1u);
    h.play();
    frames(30);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(x(o), 10.f);
    h.play();  // ended: plays from the start again
    frames(1);
    // One frame after playing an ended tween it must be near the start again; without the restart
    // it would still stand at 10.
    EXPECT_LT(x(o), 5.f);
    frames(29);
    EXPECT_EQ(completions, 3);
    h.kill();
    EXPECT_FALSE(h.isActive());
}

TEST_F(TweenControlTest, CompletionActionsOfAnySizeRunEachTimeAKeptTweenEnds) {
    std::vector<std::string> heard;
    const std::string longText(100, 'x');
    // The two actions differ in the size of what they capture: one holds a single reference, the
    // other also a string and 64 bytes of padding. Both must survive being stored and run more
    // than once.
    struct Case {
        const char* name;
        TweenAction action;
    };
    const Case cases[] = {
        {"inline", [&heard] { heard.push_back("small"); }},
        {"on the heap", [&heard, longText, padding = std::array<int64_t, 8>{}] {
             heard.push_back(longText.substr(0, 3) + std::to_string(padding.size()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        GameObject* o = e.createObject("o");
        TweenHandle h = tw.localMoveX(o, 1, 0.25f, {.keepWhenDone = true}).onComplete(c.action);
        frames(15);
        // The quarter-second tween ended within the 15 frames before this, so the restart makes
        // the same stored action run a second time.
        h.restart();
        frames(15);
        ASSERT_EQ(heard.size(), 2u);
        // Equal texts mean that the captured data was still whole on the second run.
        EXPECT_EQ(heard[0], heard[1]);
        h.kill();
    }
    // Three characters of the long text and the padding's element count, both read from the
    // captured copies.
    EXPECT_EQ(heard.back(), "xxx8");
}

TEST_F(TweenControlTest, HandleControlsItsOwnTweenOnly) {
    GameObject* o = e.createObject("o");
    bool completed = false;
    TweenHandle h = tw.localMoveX(o, 10, 1, {.ease = Ease::Linear}).onComplete([&] { completed = true; });
    frames(30);
    h.pause();
    EXPECT_TRUE(h.isActive());
    EXPECT_FALSE(h.isPlaying());
    frames(30);
    EXPECT_NEAR(x(o), 5, 1e-3f);
    h.play();
    frames(15);
    EXPECT_NEAR(x(o), 7.5f, 1e-3f);
    h.kill();
    EXPECT_FALSE(h.isActive());
    frames(60);
    // Killing leaves the target where it was, neither finishing the move nor going back, and does
    // not run the completion action.
    EXPECT_NEAR(x(o), 7.5f, 1e-3f);
    EXPECT_FALSE(completed);

    // A new tween may take the old one's place; the old handle must not reach it.
    TweenHandle next = tw.localMoveX(o, 0, 1);
    // H belongs to the killed tween. If it reached whatever now holds that place, these calls
    // would pause and end the new tween.
    h.pause();
    h.kill();
    EXPECT_TRUE(next.isPlaying());
    frames(60);
    EXPECT_FALSE(next.isActive());
    EXPECT_EQ(x(o), 0.f);
    EXPECT_FALSE(TweenHandle().isActive());
    // A handle that never named a tween must accept calls without effect.
    TweenHandle().kill();
}

TEST_F(TweenControlTest, DestroyedTargetEndsItsTweensQuietly) {
    // START makes the tween and hands back its handle; DESTROY removes the target or whatever owns
    // it. Keeping them apart lets one loop run the same checks on every kind of target.
    struct Case {
        const char* name;
        bool pausedFirst;
        std::function<TweenHandle(GameObject*, TweenAction)> start;
        std::function<void(GameObject*)> destroy;
    };
    const Case cases[] = {
        {"object", false, [&](GameObject* o, TweenAction a) { return tw.localMove(o, {1, 1, 1}, 1).onComplete(a); },
         [&](GameObject* o) { e.destroy(o); }},
        {"object, paused", true,
         [&](GameObject* o, TweenAction a) { return tw.localScale(o, {2, 2, 2}, 1).onComplete(a); },
         [&](GameObject* o) { e.destroy(o); }},
        {"parent of the object", false,
         [&](GameObject* o, TweenAction a) {
             // The tweened child is not destroyed directly: it goes down with its parent.
             return tw.punchScale(e.createObject("child", o), {1, 1, 1}, 1, 10, 1).onComplete(a);
         },
         [&](GameObject* o) { e.destroy(o); }},
        {"sprite with its object", false,
         [&](GameObject* o, TweenAction a) { return tw.fade(o->addComponent<SpriteRenderer>(), 0, 1).onComplete(a); },
         [&](GameObject* o) { e.destroy(o); }},
        {"float owner alone", false,
         [&](GameObject* o, TweenAction a) {
             // Only the owning component is destroyed in this case, while its object lives on.
             auto* g = o->addComponent<Gauge>();
             return tw.value(g, &g->level, 1, 1).onComplete(a);
         },
         [&](GameObject* o) { e.destroy(o->getComponent<Gauge>()); }},
        {"object, destroyed later", false,
         [&](GameObject* o, TweenAction a) { return tw.localMoveX(o, 1, 1).onComplete(a); },
         [&](GameObject* o) { e.destroy(o, 0.2f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = e.createObject(c.name);
        int completions = 0;
        TweenHandle h = c.start(o, [&completions] { ++completions; });
        frames(10);
        if (c.pausedFirst) h.pause();
        c.destroy(o);
        // Ten frames have passed already, so an undisturbed one-second tween would complete in
        // this stretch. The delayed destruction, 0.2 s or about 12 frames, also falls well inside
        // it.
        frames(70);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(h.isActive());
        EXPECT_EQ(tw.runningCount(), 0u);
        // Playing through the dead handle must not bring the tween back or log an error.
        h.play();
        frames(1);
    }
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

TEST_F(TweenControlTest, CompletionActionsMayChangeTweensWhileTheyAreAdvanced) {
    GameObject* first = e.createObject("first");
    GameObject* victim = e.createObject("victim");
    GameObject* frozen = e.createObject("frozen");
    GameObject* spawned = e.createObject("spawned");
    bool victimCompleted = false;
    int64_t spawnedAt = -1;
    // Captured by reference and filled in only after FIRST has its action. That works because the
    // action does not run before the frames are stepped.
    TweenHandle victimTween;
    tw.localMoveX(first, 1, 0.5f).onComplete([&] {
        victimTween.kill();
        tw.pause("frozen");
        spawnedAt = frame();
        tw.localMoveX(spawned, 10, 1, {.ease = Ease::Linear});
        // Enough new tweens to move the pool while this update walks it.
        for (int i = 0; i < 500; ++i) tw.localMoveY(e.createObject("crowd"), 1, 0.1f);
    });
    // Both end in the same frame as FIRST, after it in order.
    victimTween = tw.localMoveX(victim, 1, 0.5f).onComplete([&] { victimCompleted = true; });
    tw.localMoveX(frozen, 1, 1, {.ease = Ease::Linear, .id = "frozen"});
    frames(30);
    EXPECT_EQ(spawnedAt, 30);
    EXPECT_FALSE(victimCompleted);
    EXPECT_FALSE(victimTween.isActive());
    // The kill takes effect within the pass: the victim misses its step in frame 30 and so stops
    // short of its end value.
    EXPECT_LT(x(victim), 1.f);
    // A tween made during the update first moves in the next one.
    EXPECT_EQ(x(spawned), 0.f);
    const float frozenAt = x(frozen);
    // Frozen was paused from inside frame 30, so it must stand still in frame 31 while the spawned
    // tween takes its first step of 10 / 60.
    frames(1);
    EXPECT_EQ(x(frozen), frozenAt);
    EXPECT_NEAR(x(spawned), 10.f / 60, 1e-4f);
    frames(59);
    EXPECT_EQ(x(spawned), 10.f);
    // The 0.1 s crowd ended long ago and the spawned tween has just finished, which leaves the
    // paused one, still counted as running.
    EXPECT_EQ(tw.runningCount(), 1u);  // the frozen one
}

TEST_F(TweenControlTest, CompletionMayStartTheNextTweenOnTheSameTarget) {
    GameObject* o = e.createObject("o");
    std::vector<int64_t> ends;
    tw.localMoveX(o, 10, 0.5f, {.ease = Ease::Linear}).onComplete([&] {
        ends.push_back(frame());
        tw.localMoveX(o, 0, 0.5f, {.ease = Ease::Linear}).onComplete([&] { ends.push_back(frame()); });
    });
    frames(60);
    // The second tween starts in frame 30, takes its first step in frame 31 and needs 30 frames,
    // so it ends in frame 60 with nothing lost at the handover.
    EXPECT_EQ(ends, (std::vector<int64_t>{30, 60}));
    EXPECT_EQ(x(o), 0.f);
}

struct Starter : Behaviour {
    GameObject* target = nullptr;
    int updates = 0;
    void onUpdate() override {
        // Waits for the second update, so that the tween is made in a frame already under way and
        // not during set-up.
        if (++updates == 2) engine().tweens().localMoveX(target, 10, 1, {.ease = Ease::Linear});
    }
};

TEST_F(TweenControlTest, TweenMadeInAnUpdateHookMovesInThatFrame) {
    GameObject* o = e.createObject("o");
    o->addComponent<Starter>()->target = o;
    frames(2);
    // Update hooks run before the tweens are advanced, so a tween made in frame 2 has already
    // moved one sixtieth of the way when that frame ends. One made by a completion action has to
    // wait for the next frame.
    EXPECT_NEAR(x(o), 10.f / 60, 1e-4f);
    frames(59);
    EXPECT_EQ(x(o), 10.f);
}

TEST_F(TweenControlTest, KillTweensOfReachesTheObjectAndItsComponents) {
    GameObject* o = e.createObject("o");
    GameObject* other = e.createObject("other");
    tw.localMove(o, {1, 1, 1}, 1);
    tw.fade(o->addComponent<SpriteRenderer>(), 0, 1);
    tw.localMove(other, {1, 1, 1}, 1);
    // Counts the move on the object and the fade on its sprite component, while the tween of the
    // other object runs on.
    EXPECT_EQ(tw.killTweensOf(o), 2);
    EXPECT_EQ(tw.runningCount(), 1u);
    tw.killAll();
    EXPECT_EQ(tw.runningCount(), 0u);
    frames(1);
    // Everything was killed before a single frame ran, so the other object must not have moved at
    // all.
    EXPECT_EQ(other->localPosition(), Vector3{});
}

}  // namespace
