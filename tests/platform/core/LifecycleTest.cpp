// Hook order around creation, first frame, activation, destruction and scene switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

// Drives an engine through creation, frames, activation, destruction and scene switches, and
// compares the exact sequence of hooks with an expected list. Recorder components append their
// label and the hook's name to this shared journal, and take() hands the journal over and empties
// it, so an expectation covers just what happened since the last take. GoogleTest builds a new
// fixture, and so a new engine, for each test, but the journal and the log outlive it and are
// cleared in SetUp. Labels are set inside a CreationBatch, because hooks wait until the outermost
// batch closes.
std::vector<std::string> journal;

class Recorder : public Behaviour {
public:
    std::string label;
    void onCreate() override { journal.push_back(label + ".create"); }
    void onEnable() override { journal.push_back(label + ".enable"); }
    void onStart() override { journal.push_back(label + ".start"); }
    void onUpdate() override { journal.push_back(label + ".update"); }
    void onDisable() override { journal.push_back(label + ".disable"); }
    void onDestroy() override { journal.push_back(label + ".destroy"); }

    static void describe(TypeBuilder<Recorder>& b) { b.name("Recorder").field("label", &Recorder::label); }
};

// Makes an object with a Recorder whose label is set before any hook runs.
GameObject* recorded(Engine& e, const std::string& label, GameObject* parent = nullptr) {
    // The batch closes when the function returns, after the label is set, and the create and
    // enable hooks run then. Without it they could run from addComponent and journal an empty
    // label. If the caller holds a batch of its own, the hooks wait for that one.
    Engine::CreationBatch batch(e);
    GameObject* o = e.createObject(label, parent);
    o->addComponent<Recorder>()->label = label;
    return o;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        Log::clear();
        // A fixed step makes game time advance 1/60 s per frame whatever the machine's speed; the
        // delayed destruction test counts frames on that basis.
        e.time().setFixedStep(1.f / 60);
    }
    std::vector<std::string> take() {
        auto out = journal;
        journal.clear();
        return out;
    }
    Engine e;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, SceneObjectsAreCreatedParentsFirstThenStartBeforeTheFirstUpdate) {
    e.addScene("A", [](Engine& en) {
        GameObject* p = recorded(en, "p");
        recorded(en, "c", p);
        recorded(en, "q");
    });
    e.loadSceneNow("A");
    // Create and enable come as a pair per object, a child right after its parent and ahead of the
    // next root. No start appears until a frame runs.
    EXPECT_EQ(take(), (Lines{"p.create", "p.enable", "c.create", "c.enable", "q.create", "q.enable"}));
    e.step(0);
    EXPECT_EQ(take(), (Lines{"p.start", "c.start", "q.start", "p.update", "c.update", "q.update"}));
    e.step(0);
    EXPECT_EQ(take(), (Lines{"p.update", "c.update", "q.update"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringAFrameStartsInTheNextFrame) {
    struct Spawner : Behaviour {
        void onUpdate() override {
            // Without the flag another object would be made in every frame, and the second frame's
            // list would hold a new create and enable as well.
            if (!done) recorded(engine(), "late");
            done = true;
        }
        bool done = false;
    };
    e.createObject("spawner")->addComponent<Spawner>();
    e.step(0);
    // The new object gets create and enable at once, inside the running frame, but its start and
    // first update wait for the next. The spawner is no Recorder and leaves no lines of its own.
    EXPECT_EQ(take(), (Lines{"late.create", "late.enable"}));
    e.step(0);
    EXPECT_EQ(take(), (Lines{"late.start", "late.update"}));
}

// A first-frame hook that makes hundreds of objects, with other first frames still to come
// in the same pass: the engine makes room for them while it goes through its starts.
TEST_F(LifecycleTest, ObjectsMadeInAFirstFrameHookLeaveTheStartsUnderWayInOrder) {
    struct Crowd : Behaviour {
        void onStart() override {
            journal.push_back("crowd.start");
            // Each call opens and closes its own batch, so the 300 creates and enables run inside
            // this start hook, while a and b still wait for theirs.
            for (int i = 0; i < 300; ++i) recorded(engine(), "member");
        }
    };
    {
        Engine::CreationBatch batch(e);
        e.createObject("crowd")->addComponent<Crowd>();
        e.createObject("a")->addComponent<Recorder>()->label = "a";
        e.createObject("b")->addComponent<Recorder>()->label = "b";
    }
    // Drops the create and enable lines of a and b, so the next take holds the frame alone.
    take();
    e.step(0);
    Lines frame = take();
    ASSERT_GE(frame.size(), 3u);
    EXPECT_EQ(frame.front(), "crowd.start");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "member.create"), 300);
    auto starts = std::find(frame.begin(), frame.end(), "a.start");
    ASSERT_NE(starts, frame.end());
    // Being neighbours in the journal shows that no member's hook slipped in between the two
    // starts that were already due.
    EXPECT_EQ(*std::next(starts), "b.start");
    e.step(0);
    frame = take();
    // All 300 starts fall in the second frame, the first one after the members were made.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "member.start"), 300);
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
    GameObject* o;
    {
        Engine::CreationBatch batch(e);
        o = e.createObject("o");
        o->addComponent<Recorder>()->label = "o";
        // Switched off before the batch closes, the object is inactive when hooks would run, so it
        // gets none, not even create.
        o->setActive(false);
    }
    e.step(0);
    EXPECT_TRUE(take().empty());
    o->setActive(true);
    // Activation runs create and enable inside setActive, without waiting for a frame; only start
    // is left for the next step.
    EXPECT_EQ(take(), (Lines{"o.create", "o.enable"}));
    e.step(0);
    EXPECT_EQ(take(), (Lines{"o.start", "o.update"}));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationDoesNotCreateAgain) {
    GameObject* p = recorded(e, "p");
    GameObject* c = recorded(e, "c", p);
    GameObject* off = recorded(e, "off", p);
    // This object was already created and enabled by recorded(), so switching it off journals a
    // disable, which the take below throws away.
    off->setActive(false);
    e.step(0);
    take();
    p->setActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    // The parent's change reaches c through the hierarchy while c's own flag stays true. The third
    // object was inactive already and gets no second disable.
    EXPECT_EQ(take(), (Lines{"p.disable", "c.disable"}));
    e.step(0);
    EXPECT_TRUE(take().empty());
    p->setActive(true);
    EXPECT_EQ(take(), (Lines{"p.enable", "c.enable"}));
    // Its own flag is still false, so waking the parent does not wake it.
    EXPECT_FALSE(off->activeInHierarchy());
}

TEST_F(LifecycleTest, DisabledBeforeItsFirstFrameStartsWhenEnabledAgain) {
    GameObject* o = recorded(e, "o");
    auto* r = o->getComponent<Recorder>();
    take();
    r->setEnabled(false);
    e.step(0);
    // The disable is journalled by setEnabled itself; the frame adds nothing, and the start that
    // was due is kept back rather than lost.
    EXPECT_EQ(take(), (Lines{"o.disable"}));
    r->setEnabled(true);
    e.step(0);
    EXPECT_EQ(take(), (Lines{"o.enable", "o.start", "o.update"}));
}

TEST_F(LifecycleTest, DestructionIsAppliedAtTheEndOfTheFrame) {
    struct Killer : Behaviour {
        GameObject* victim = nullptr;
        void onUpdate() override {
            if (!victim) return;
            engine().destroy(victim);
            // destroy() only marks the object here, so its name can still be read until the frame
            // ends.
            journal.push_back(victim->name() + std::string(" still there"));
            // Cleared because the object is gone after this frame; a later update would otherwise
            // use a dangling pointer.
            victim = nullptr;
        }
    };
    GameObject* p = recorded(e, "p");
    recorded(e, "c", p);
    // The raw pointer p must not be used once the object is destroyed, whereas the Ref turns false
    // and can still be tested.
    Ref<GameObject> ref(p);
    e.step(0);
    take();
    e.createObject("k")->addComponent<Killer>()->victim = p;
    e.step(0);
    // The whole subtree is disabled before the first destroy hook runs, parent before child in
    // both passes.
    EXPECT_EQ(take(), (Lines{"p.update", "c.update", "p still there", "p.disable", "c.disable", "p.destroy", "c.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(e.find("p"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestructionWaitsGameSeconds) {
    GameObject* o = recorded(e, "o");
    Ref<GameObject> ref(o);
    e.destroy(o, 0.5f);
    // 29 frames of 1/60 s make about 0.483 s, short of the 0.5 s delay; the thirtieth, stepped
    // below, reaches it.
    testkit::frames(e, 29);
    EXPECT_TRUE(ref);
    e.step(0);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SceneSwitchDestroysAllThenCreatesTheNewSceneKeepingPersistentObjects) {
    e.addScene("A", [](Engine& en) {
        recorded(en, "a1");
        recorded(en, "a2");
        GameObject* keep = recorded(en, "keep");
        en.markPersistent(keep);
    });
    e.addScene("B", [](Engine& en) { recorded(en, "b"); });
    e.loadSceneNow("A");
    e.step(0);
    take();
    EXPECT_TRUE(e.loadScene("B"));
    EXPECT_EQ(e.activeSceneName(), "A");  // not before the end of the frame
    // The frame is run in two halves, update and then endFrame, to show that the requested switch
    // happens in the second.
    e.update(0);
    EXPECT_EQ(e.activeSceneName(), "A");
    take();
    e.endFrame();
    EXPECT_EQ(e.activeSceneName(), "B");
    // Both old objects are disabled before either is destroyed, and the new scene is built only
    // after that. The persistent object gets no hook at all.
    EXPECT_EQ(take(), (Lines{"a1.disable", "a2.disable", "a1.destroy", "a2.destroy", "b.create", "b.enable"}));
    EXPECT_NE(e.find("keep"), nullptr);
    e.step(0);
    // The kept object had its start in scene A and does not get another; it updates ahead of b.
    EXPECT_EQ(take(), (Lines{"b.start", "keep.update", "b.update"}));
}

TEST_F(LifecycleTest, SceneSwitchByNumberAndUnknownScenes) {
    e.addScene("Zero", nullptr);
    e.addScene("One", [](Engine& en) { en.createObject("here"); });
    // Scenes are numbered from 0 in the order they were added, so 1 is "One".
    EXPECT_TRUE(e.loadScene(1));
    e.step(0);
    EXPECT_EQ(e.activeSceneName(), "One");
    EXPECT_EQ(e.activeSceneIndex(), 1);
    EXPECT_FALSE(e.loadScene("Nowhere"));
    EXPECT_FALSE(e.loadScene(7));
    // One error line for each refused request, by name and by number. A refusal leaves no switch
    // pending, as the next step shows.
    EXPECT_EQ(Log::count(LogLevel::Error), 2u);
    e.step(0);
    EXPECT_EQ(e.activeSceneName(), "One");
}

TEST_F(LifecycleTest, CloneIsCompleteBeforeItsHooksAndRefersToItsOwnChildren) {
    struct Holder : Behaviour {
        GameObject* target = nullptr;
        std::string seen;
        // Records what the target was at the moment of the hook, which tells a clone filled in
        // beforehand from one filled in afterwards.
        void onCreate() override { seen = target ? target->name() : "none"; }
        static void describe(TypeBuilder<Holder>& b) { b.name("Holder").field("target", &Holder::target); }
    };
    GameObject* t = e.createTemplate("Thing");
    GameObject* part = e.createObject("Part", t);
    auto* h = t->addComponent<Holder>();
    h->target = part;
    t->setLocalScale({2, 2, 2});
    // Had the hook run when the component was added, before target was set, this would read
    // "none".
    EXPECT_EQ(h->seen, "");  // templates get no hooks
    GameObject* a = e.instantiate(*t, Vector3{1, 2, 3}, Quaternion::identity());
    GameObject* b = e.instantiate(*t);
    EXPECT_EQ(a->name(), "Thing(Clone)");
    EXPECT_EQ(a->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(a->localScale(), (Vector3{2, 2, 2}));
    auto* ha = a->getComponent<Holder>();
    EXPECT_EQ(ha->seen, "Part");
    // The reference to the template's child has become one to the clone's own child of the same
    // name; the (Clone) suffix goes to the top object only.
    EXPECT_EQ(ha->target, a->findChild("Part"));
    EXPECT_EQ(b->getComponent<Holder>()->target, b->findChild("Part"));
    EXPECT_NE(ha->target, part);
}

}  // namespace

namespace {

TEST_F(LifecycleTest, ActivationInsideABatchWaitsForTheBatchToClose) {
    GameObject* o;
    {
        Engine::CreationBatch outer(e);
        o = e.createObject("o");
        o->addComponent<Recorder>()->label = "o";
        o->setActive(false);
        {
            // Closing the inner batch runs nothing, since the outer one is still open. The label
            // set after the activation is therefore the one the hooks journal.
            Engine::CreationBatch inner(e);
            o->setActive(true);
            o->getComponent<Recorder>()->label = "set later";
        }
        EXPECT_TRUE(take().empty());
    }
    EXPECT_EQ(take(), (Lines{"set later.create", "set later.enable"}));
}

}  // namespace
