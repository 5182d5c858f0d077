// Trigger contacts: enter and exit once per touching spell, to both objects, with hooks that
// change the world while they are told.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/TweenManager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60;

// Writes "enter A<B" (A told that B touched it) into a shared log.
struct Recorder : Behaviour {
    // Not owned. It must be set before the first contact, since the handlers use it without a null
    // check; the fixture's record does this.
    std::vector<std::string>* log = nullptr;
    // Optional extra actions. An empty function is skipped.
    std::function<void(Recorder&, Collider*)> onEnter, onExit;
    // The line is logged before the hook runs, so events that the hook itself causes come after it
    // in the log.
    void onTriggerEnter(Collider* other) override {
        log->push_back("enter " + gameObject()->name() + "<" + other->gameObject()->name());
        if (onEnter) onEnter(*this, other);
    }
    void onTriggerExit(Collider* other) override {
        log->push_back("exit " + gameObject()->name() + "<" + other->gameObject()->name());
        if (onExit) onExit(*this, other);
    }
};

// Every object built by box and ball carries a Recorder, so both sides of a contact write into the
// one log and tests can compare whole frames, order included.
class Triggers : public ::testing::Test {
protected:
    // Members are destroyed in reverse order of declaration, so this must stay above the engine.
    std::vector<std::string> log;  // outlives the engine, whose tear-down ends contacts
    Engine e;

    Recorder* record(GameObject* o) {
        auto* r = o->addComponent<Recorder>();
        r->log = &log;
        return r;
    }
    GameObject* box(const char* name, Vector3 at, Vector3 size, bool trigger) {
        GameObject* o = e.createObject(name);
        o->setPosition(at);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        record(o);
        return o;
    }
    GameObject* ball(const char* name, Vector3 at, float radius, bool trigger) {
        GameObject* o = e.createObject(name);
        o->setPosition(at);
        auto* c = o->addComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        record(o);
        return o;
    }
    // Runs one step and returns a copy of what it logged. The log is cleared first, so events
    // raised between steps, for example by setActive, are dropped; a test that wants them must
    // read log directly.
    std::vector<std::string> frame() {
        log.clear();
        e.step(kFrame);
        return log;
    }
    using Log = std::vector<std::string>;
};

// The zone ends at x = 0.5 and the cube reaches 0.25 to each side. At 0.7 its near face is at
// 0.45, inside the zone; at -0.8 it is at -0.55, outside again. Moving about inside must stay
// silent.
TEST_F(Triggers, EnterOnceWhileInsideAndExitOnceAfterToBothObjects) {
    box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* cube = box("Cube", {3, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    EXPECT_EQ(frame(), Log{});
    cube->setPosition({0.7f, 0, 0});  // faces 0.05 apart
    EXPECT_EQ(frame(), (Log{"enter Zone<Cube", "enter Cube<Zone"}));
    cube->setPosition({0.2f, 0, 0});
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(frame(), Log{});
    cube->setPosition({-0.8f, 0, 0});
    EXPECT_EQ(frame(), (Log{"exit Zone<Cube", "exit Cube<Zone"}));
    EXPECT_EQ(frame(), Log{});
}

// One placement of another shape against the zone, with the zone's turn and scale.
struct PlaceCase {
    const char* name;
    bool zoneIsSphere;
    Vector3 zoneEuler, zoneScale;
    bool otherIsSphere;
    Vector3 otherAt;
    bool touching;
};

// The zone is a unit box (or a sphere of radius 0.5) at the origin; the other a box of 0.2
// (or a sphere of radius 0.1).
const PlaceCase kPlaces[] = {
    {"box_box_apart", false, {}, {1, 1, 1}, false, {0.65f, 0, 0}, false},
    {"box_box_faces_meet", false, {}, {1, 1, 1}, false, {0.59f, 0, 0}, true},
    {"turned_45_reaches_the_corner", false, {0, 0, 45}, {1, 1, 1}, false, {0.75f, 0, 0}, true},
    {"turned_45_cut_corner_misses", false, {0, 0, 45}, {1, 1, 1}, false, {0.55f, 0.55f, 0}, false},
    {"scaled_long_reaches", false, {}, {4, 1, 1}, false, {2.05f, 0, 0}, true},
    {"scaled_long_thin_misses_above", false, {}, {4, 0.2f, 1}, false, {1.5f, 0.25f, 0}, false},
    {"turned_and_scaled", false, {0, 90, 0}, {4, 1, 1}, false, {0, 0, 2.05f}, true},
    {"turned_and_scaled_old_axis_misses", false, {0, 90, 0}, {4, 1, 1}, false, {2.05f, 0, 0}, false},
    {"edge_against_edge_misses", false, {0, 45, 0}, {1, 1, 1}, false, {0.62f, 0, 0.62f}, false},
    {"box_zone_ball_near_corner_misses", false, {}, {1, 1, 1}, true, {0.58f, 0.58f, 0.58f}, false},
    {"box_zone_ball_on_face", false, {}, {1, 1, 1}, true, {0.59f, 0.2f, 0}, true},
    {"ball_zone_box_in_reach", true, {}, {1, 1, 1}, false, {0.55f, 0, 0}, true},
    {"ball_zone_box_corner_short", true, {}, {1, 1, 1}, false, {0.48f, 0.48f, 0}, false},
    {"ball_zone_scaled_ball", true, {}, {2, 1, 1}, true, {1.05f, 0, 0}, true},
    {"ball_ball_apart", true, {}, {1, 1, 1}, true, {0.61f, 0, 0}, false},
};

class TriggerPlaces : public Triggers, public ::testing::WithParamInterface<PlaceCase> {};

// The narrow rows separate true shapes from their bounding boxes. A box turned 45 degrees reaches
// 0.707 along x, so a near face at 0.65 touches. Placed on the diagonal at 0.55, 0.55 the other
// box comes only to about 0.64 from the centre, beyond the face at 0.5. A ball off the corner by
// 0.08 on each axis is 0.139 away, more than its radius of 0.1.
TEST_P(TriggerPlaces, TouchFollowsTheWorldShapes) {
    const PlaceCase& c = GetParam();
    GameObject* zone = c.zoneIsSphere ? ball("Zone", {}, 0.5f, true) : box("Zone", {}, {1, 1, 1}, true);
    // Turn and scale are set after the collider is made but before the first step, so contacts
    // must follow the transform as it stands when the step runs.
    zone->setLocalEulerAngles(c.zoneEuler);
    zone->setLocalScale(c.zoneScale);
    if (c.otherIsSphere)
        ball("Other", c.otherAt, 0.1f, false);
    else
        box("Other", c.otherAt, {0.2f, 0.2f, 0.2f}, false);
    Log expected;
    if (c.touching) expected = {"enter Zone<Other", "enter Other<Zone"};
    // When the shapes do not touch, expected stays empty, so a miss also requires that neither
    // side is told anything.
    EXPECT_EQ(frame(), expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerPlaces, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// The ring covers 10 units in 60 frames, about 0.17 a frame, less than the thinner zone's depth of
// 0.2. It enters the second zone before it has left the first, since the gap of 0.2 is shorter
// than its width of 0.5, so the two contacts overlap.
TEST_F(Triggers, RingMovedByTweenCrossesTwoZonesAndLeavesOne) {
    box("TopCol", {0, 0, 5}, {1, 1, 1}, true);
    box("FrontCol", {0, 0, 5.8f}, {1, 1, 0.2f}, true);
    GameObject* ring = ball("Ring", {0, 0, 0}, 0.25f, true);
    e.tweens().move(ring, {0, 0, 10}, 1, {.ease = Ease::Linear});
    std::vector<std::pair<int, std::string>> seen;
    // Ten frames more than the tween needs, so a late or repeated event would still be caught.
    for (int f = 0; f < 70; ++f)
        for (auto& line : frame())
            if (line.starts_with("enter Ring") || line.starts_with("exit Ring")) seen.push_back({f, line});
    // The ring front reaches z 4.5 at 4.25 / 10 s and its back leaves 5.9 at 6.15 / 10 s.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].second, "enter Ring<TopCol");
    EXPECT_EQ(seen[1].second, "enter Ring<FrontCol");
    EXPECT_EQ(seen[2].second, "exit Ring<TopCol");
    EXPECT_EQ(seen[3].second, "exit Ring<FrontCol");
    // Tenths of a second become frames by a factor of 6: 4.25 tenths is frame 25.5. The margin
    // covers whole-frame steps.
    EXPECT_NEAR(seen[0].first, 4.25 * 6, 1.5);
    EXPECT_NEAR(seen[3].first, 6.15 * 6, 1.5);
    EXPECT_LT(seen[2].first, seen[3].first);
}

// The boxes overlap deeply, but a contact is reported only if at least one of the two is a
// trigger.
TEST_F(Triggers, TwoSolidCollidersNeverTouchAsTriggers) {
    box("A", {}, {1, 1, 1}, false);
    box("B", {0.2f, 0, 0}, {1, 1, 1}, false);
    EXPECT_EQ(frame(), Log{});
}

TEST_F(Triggers, TwoTriggersTouchEachOther) {
    box("A", {}, {1, 1, 1}, true);
    ball("B", {0.6f, 0, 0}, 0.2f, true);
    EXPECT_EQ(frame(), (Log{"enter A<B", "enter B<A"}));
}

enum class Leave { DisableCollider, Deactivate, Destroy };

class LeavingMidContact : public Triggers, public ::testing::WithParamInterface<Leave> {};

// Disabling and deactivating must deliver the exits inside the call itself, while destroying
// delivers them when the frame ends. In each case both sides are told once.
TEST_P(LeavingMidContact, TheExitComesAtOnceToBothWhileBothExist) {
    box("Zone", {}, {1, 1, 1}, true);
    GameObject* cube = box("Cube", {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, false);
    frame();
    // Drops the enters, so the log then holds only what the switch below causes directly.
    log.clear();
    switch (GetParam()) {
        case Leave::DisableCollider: cube->getComponent<BoxCollider>()->setEnabled(false); break;
        case Leave::Deactivate: cube->setActive(false); break;
        case Leave::Destroy: e.destroy(cube); break;
    }
    if (GetParam() == Leave::Destroy) {
        EXPECT_EQ(log, Log{});  // the object lives until the end of the frame
        EXPECT_EQ(frame(), (Log{"exit Zone<Cube", "exit Cube<Zone"}));
    } else {
        EXPECT_EQ(log, (Log{"exit Zone<Cube", "exit Cube<Zone"}));
    }
    // Two more frames must stay silent, so the ended contact is neither exited again nor entered
    // anew.
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(frame(), Log{});
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingMidContact,
                         ::testing::Values(Leave::DisableCollider, Leave::Deactivate, Leave::Destroy));

TEST_F(Triggers, ReEnabledWhileStillInsideEntersAgain) {
    box("Zone", {}, {1, 1, 1}, true);
    GameObject* cube = box("Cube", {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, false);
    frame();
    cube->setActive(false);
    // The exits were logged during setActive, and frame clears them before its step, so nothing is
    // left to report.
    EXPECT_EQ(frame(), Log{});
    cube->setActive(true);
    EXPECT_EQ(frame(), (Log{"enter Zone<Cube", "enter Cube<Zone"}));
}

// Destruction waits for the end of the frame, so the cube can still be named in the exits, which
// follow both enters within the same step.
TEST_F(Triggers, HookDestroyingItsOwnObjectLetsTheOtherBeToldAndExitsOnce) {
    GameObject* ring = box("Ring", {}, {1, 1, 1}, true);
    GameObject* cube = box("Cube", {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, false);
    cube->getComponent<Recorder>()->onEnter = [&](Recorder& self, Collider*) { e.destroy(self.gameObject()); };
    EXPECT_EQ(frame(), (Log{"enter Ring<Cube", "enter Cube<Ring", "exit Ring<Cube", "exit Cube<Ring"}));
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(e.find("Cube"), nullptr);
    EXPECT_EQ(e.find("Ring"), ring);
    (void)cube;
}

TEST_F(Triggers, HookDeactivatingTheOtherObjectMidDelivery) {
    box("Ring", {}, {1, 1, 1}, true);
    GameObject* a = box("A", {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, false);
    GameObject* b = box("B", {-0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, false);
    // A is told first and switches B off before B's own enter is delivered.
    a->getComponent<Recorder>()->onEnter = [&](Recorder&, Collider*) { b->setActive(false); };
    // The checks compare counts instead of a fixed sequence, because B may be told of both enter
    // and exit or of neither; only an unmatched half is wrong.
    Log got = frame();
    // Every enter is matched by one exit, none goes to a missing object.
    auto count = [&](const std::string& s) { return std::count(got.begin(), got.end(), s); };
    EXPECT_EQ(count("enter Ring<A"), 1);
    EXPECT_EQ(count("enter Ring<B"), count("exit Ring<B"));
    EXPECT_EQ(count("enter B<Ring"), count("exit B<Ring"));
    EXPECT_EQ(count("exit Ring<A"), 0);
    EXPECT_EQ(frame(), Log{});
}

TEST_F(Triggers, HookAddingCollidersMidDeliveryFindsThemNextStep) {
    box("Ring", {}, {1, 1, 1}, true);
    GameObject* cube = box("Cube", {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, false);
    int added = 0;
    cube->getComponent<Recorder>()->onEnter = [&](Recorder&, Collider*) {
        // The pieces lie at x = 0, 0.1 and 0.2, all well inside the ring. Adding forty at once
        // makes the set of colliders grow while contacts are still being delivered.
        for (int i = 0; i < 40; ++i) box("Piece", {0.1f * (i % 3), 0, 0}, {0.1f, 0.1f, 0.1f}, false);
        ++added;
    };
    Log first = frame();
    EXPECT_EQ(first, (Log{"enter Ring<Cube", "enter Cube<Ring"}));
    // 40 pieces with two lines each. They overlap the cube and one another too, but solid pairs
    // report nothing.
    EXPECT_EQ(frame().size(), 80u);  // each piece enters the ring, both ways
    EXPECT_EQ(added, 1);
}

TEST_F(Triggers, IgnoredLayersNeverTouch) {
    constexpr int kZones = 8, kDebris = 9;
    e.physics().ignoreLayerCollision(kZones, kDebris);
    // Asked with the layers in the other order: ignoring a pair holds both ways.
    EXPECT_TRUE(e.physics().getIgnoreLayerCollision(kDebris, kZones));
    EXPECT_FALSE(e.physics().getIgnoreLayerCollision(kZones, kZones));
    box("Zone", {}, {1, 1, 1}, true)->setLayer(kZones);
    box("Piece", {0.1f, 0, 0}, {0.2f, 0.2f, 0.2f}, false)->setLayer(kDebris);
    box("Cube", {-0.1f, 0, 0}, {0.2f, 0.2f, 0.2f}, false);
    EXPECT_EQ(frame(), (Log{"enter Zone<Cube", "enter Cube<Zone"}));
    // Ignoring a pair already touching ends it at the next step.
    e.physics().ignoreLayerCollision(kZones, 0);
    EXPECT_EQ(frame(), (Log{"exit Zone<Cube", "exit Cube<Zone"}));
    // Passing false lifts the rule for this pair only. The piece has been inside all along and now
    // enters, while the cube on layer 0 stays ignored.
    e.physics().ignoreLayerCollision(kZones, kDebris, false);
    EXPECT_EQ(frame(), (Log{"enter Zone<Piece", "enter Piece<Zone"}));
}

TEST_F(Triggers, ManyCollidersOnlyTheOnesInsideEnter) {
    box("Zone", {50, 0, 0}, {2, 2, 2}, true);
    int inside = 0;
    for (int i = 0; i < 300; ++i) {
        float x = static_cast<float>(i) * 0.35f;
        box("C", {x, static_cast<float>(i % 3) * 0.4f, 0}, {0.1f, 0.1f, 0.1f}, false);
        // Counts the expected contacts independently: the zone's half size of 1 plus the small
        // box's 0.05. Boxes 140 to 145, at x = 49 to 50.75, qualify, which makes 6 contacts and 12
        // lines.
        if (std::abs(x - 50) <= 1.05f && (i % 3) * 0.4f <= 1.05f) ++inside;
    }
    EXPECT_EQ(frame().size(), static_cast<size_t>(2 * inside));
    // Without this check, an empty log and a count of zero would agree and the test would prove
    // nothing.
    EXPECT_GT(inside, 0);
}

}  // namespace

// A trigger is no obstacle, so the rock passes through the zone in free fall and the times follow
// from distance = 9.81 / 2 * t * t.
TEST_F(Triggers, AFallingBodyEntersAndLeavesAZoneOnItsWay) {
    ball("Zone", {0, 0, 0}, 0.5f, true);
    box("Rock", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, false)->addComponent<Rigidbody>();
    std::vector<std::pair<int, std::string>> seen;
    for (int f = 0; f < 90; ++f)
        for (auto& line : frame())
            if (line.starts_with("enter Zone") || line.starts_with("exit Zone")) seen.push_back({f, line});
    // The rock's bottom reaches y 0.5 after 1.4 m of fall (0.53 s); its top leaves -0.5 after 2.6 m (0.73 s).
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, "enter Zone<Rock");
    EXPECT_EQ(seen[1].second, "exit Zone<Rock");
    // 0.53 s is about frame 32. The margin of two frames covers whole-frame steps and the rounding
    // of the times.
    EXPECT_NEAR(seen[0].first, 0.53 * 60, 2);
    EXPECT_NEAR(seen[1].first, 0.73 * 60, 2);
}
