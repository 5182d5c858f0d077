// Rigid bodies: forces by mode, explosions, gravity, and boxes falling onto a floor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

// One step of this length is a single sub-step, so one call to step applies forces and gravity
// once. Frame counts below divide by 60 to give seconds.
constexpr float kFrame = 1.f / 60;

// Shared builders for the body tests. Nothing moves until the engine is stepped, so a test can
// finish setting up a body after the builder returns it.
class Bodies : public ::testing::Test {
protected:
    Engine e;

    // Gravity is off by default and angular drag is zero, so velocity and spin show only what the
    // test itself adds. The body has no collider, so it touches nothing unless one is added.
    Rigidbody* body(Vector3 at, float mass = 1, bool gravity = false) {
        GameObject* o = e.createObject("Body");
        o->setPosition(at);
        auto* b = o->addComponent<Rigidbody>();
        b->mass = mass;
        b->useGravity = gravity;
        b->angularDrag = 0;
        return b;
    }
    // The box is 1 high and centred at y = -0.5, which puts its top at y = 0, and it reaches 10
    // out from the origin along x and z. A 0.2 piece at rest therefore has its centre at y = 0.1.
    BoxCollider* floor(float bounciness = 0, float friction = 0.6f) {
        GameObject* o = e.createObject("Floor");
        o->setPosition({0, -0.5f, 0});
        auto* c = o->addComponent<BoxCollider>();
        c->size = {20, 1, 20};
        c->bounciness = bounciness;
        c->friction = friction;
        return c;
    }
    // A falling cube of mass 1. Its angular drag is zero, so contact with the floor has to take
    // away any spin.
    Rigidbody* piece(Vector3 at, float size = 0.2f) {
        Rigidbody* b = body(at, 1, true);
        b->gameObject()->addComponent<BoxCollider>()->size = {size, size, size};
        return b;
    }
};

// One push and the velocity it must leave after a single step.
struct ModeCase {
    const char* name;
    ForceMode mode;
    float mass;
    Vector3 push;
    Vector3 velocity;  // after one frame of 1/60 s
};

// Impulse gives 4 / 2 = 2 and ignores the step length. Force is scaled by the step and divided by
// the mass: 120 / 60 / 2 = 1, and 120 / 60 / 8 = 0.25. Acceleration is scaled by the step only:
// 120 / 60 = 2.
const ModeCase kModes[] = {
    {"impulse_divides_by_mass", ForceMode::Impulse, 2, {4, 0, 0}, {2, 0, 0}},
    {"velocity_change_ignores_mass", ForceMode::VelocityChange, 2, {4, 0, 0}, {4, 0, 0}},
    {"force_over_the_step_and_mass", ForceMode::Force, 2, {120, 0, 0}, {1, 0, 0}},
    {"acceleration_over_the_step", ForceMode::Acceleration, 2, {120, 0, 0}, {2, 0, 0}},
    {"heavy_body_moves_less", ForceMode::Force, 8, {0, 0, 120}, {0, 0, 0.25f}},
};

// Bodies derives from the plain Test class, so the parameter comes in through WithParamInterface
// rather than TestWithParam.
class ForceModes : public Bodies, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, VelocityAfterOneStep) {
    const ModeCase& c = GetParam();
    Rigidbody* b = body({}, c.mass);
    b->addForce(c.push, c.mode);
    e.step(kFrame);
    // The rows push along x or z only, so those two components are printed on failure.
    EXPECT_TRUE(approximately(b->velocity, c.velocity)) << b->velocity.x << " " << b->velocity.z;
    // Moved with the new velocity (semi-implicit Euler).
    EXPECT_TRUE(approximately(b->gameObject()->position(), c.velocity * kFrame));
    // A push acts once; the body coasts on.
    e.step(kFrame);
    // Had the push stayed stored after the first step, the velocity would have doubled here.
    EXPECT_TRUE(approximately(b->velocity, c.velocity));
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.name); });

// A force must last through all the sub-steps of the step it was added for and then end. On mass
// 1, 6 * 0.1 s gives 0.6, while a single frame gives 6 / 60 = 0.1. If it were dropped after the
// first sub-step, the first body would also reach only 0.1.
TEST_F(Bodies, ContinuousForceIsTheSameOverOneFrameOrManySubSteps) {
    Rigidbody* a = body({});
    Rigidbody* b = body({});
    a->addForce({6, 0, 0});
    e.step(0.1f);  // six sub-steps
    EXPECT_NEAR(a->velocity.x, 0.6f, 1e-5f);
    b->addForce({6, 0, 0});
    e.step(kFrame);
    EXPECT_NEAR(b->velocity.x, 0.1f, 1e-5f);
}

// A quarter turn about Y carries the object's z axis onto the world's +x, so a push along local z
// comes out along x.
TEST_F(Bodies, RelativeForceFollowsTheObjectsAxes) {
    Rigidbody* b = body({});
    b->gameObject()->setRotation(Quaternion::euler(0, 90, 0));
    b->addRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    e.step(kFrame);
    EXPECT_TRUE(approximately(b->velocity, {3, 0, 0}));
}

TEST_F(Bodies, GravityAndItsSettingAndTimeScaleZeroFreezes) {
    Rigidbody* b = body({0, 10, 0}, 3, true);
    Rigidbody* floating = body({0, 10, 0}, 3, false);
    e.step(kFrame);
    // Mass 3 does not enter: gravity is an acceleration.
    EXPECT_NEAR(b->velocity.y, -9.81f / 60, 1e-5f);
    // The position already uses the new velocity, 9.81 / 60 for 1 / 60 s. Moving with the old
    // velocity would have left the body at 10.
    EXPECT_NEAR(b->gameObject()->position().y, 10 - 9.81f / 3600, 1e-5f);
    EXPECT_EQ(floating->velocity, Vector3{});

    e.time().setTimeScale(0);
    Vector3 at = b->gameObject()->position();
    // Added while the clock stands still. The push has to be kept through the 30 frozen frames and
    // applied in the first step that has time.
    b->addForce({0, 50, 0}, ForceMode::VelocityChange);
    testkit::frames(e, 30, kFrame);
    EXPECT_EQ(b->gameObject()->position(), at);
    e.time().setTimeScale(1);
    // With gravity now zero, the 9.81 / 60 expected below can come only from the first step, so it
    // also shows that the frozen frames added no fall.
    e.physics().setGravity({0, 0, 0});
    e.step(kFrame);
    EXPECT_NEAR(b->velocity.y, 50 - 9.81f / 60, 1e-4f);  // the push waited for the clock
}

// Both gravity and an impulse act on the body, and neither may move it. Equality is exact because
// the position must not be written with even a small change.
TEST_F(Bodies, KinematicBodyStaysWhereTransformsPutIt) {
    Rigidbody* b = body({1, 2, 3}, 1, true);
    b->isKinematic = true;
    b->addForce({5, 0, 0}, ForceMode::Impulse);
    e.step(kFrame);
    EXPECT_EQ(b->gameObject()->position(), (Vector3{1, 2, 3}));
}

// Strength falls off as 10 * (1 - distance / 4): at distance 1 it is 7.5, at 2 it is 5, and from 4
// on it is zero. A body exactly at the centre has no direction away from the blast, so it is
// pushed straight up.
struct BlastCase {
    const char* name;
    Vector3 at;
    float upwards;
    Vector3 velocity;
};

// A blast of 10 at the origin with radius 4, as velocity changes.
const BlastCase kBlasts[] = {
    {"at_the_centre_full_and_up", {0, 0, 0}, 0, {0, 10, 0}},
    {"half_radius_half_force", {2, 0, 0}, 0, {5, 0, 0}},
    {"quarter_radius", {0, 0, -1}, 0, {0, 0, -7.5f}},
    {"at_the_radius_nothing", {4, 0, 0}, 0, {0, 0, 0}},
    {"beyond_the_radius_nothing", {5, 0, 0}, 0, {0, 0, 0}},
    // The direction comes from 2 below the centre; the strength from the true distance.
    {"upwards_modifier_lifts", {2, 0, 0}, 2, {5 * 0.70710678f, 5 * 0.70710678f, 0}},
};

class Explosions : public Bodies, public ::testing::WithParamInterface<BlastCase> {};

// The body has mass 4, which must not show in the result, because VelocityChange ignores mass.
TEST_P(Explosions, FallsOffLinearlyToTheRadius) {
    const BlastCase& c = GetParam();
    Rigidbody* b = body(c.at, 4);
    b->addExplosionForce(10, {0, 0, 0}, 4, c.upwards, ForceMode::VelocityChange);
    e.step(kFrame);
    EXPECT_TRUE(approximately(b->velocity, c.velocity)) << b->velocity.x << " " << b->velocity.y << " "
                                                        << b->velocity.z;
}

INSTANTIATE_TEST_SUITE_P(Blasts, Explosions, ::testing::ValuesIn(kBlasts),
                         [](const auto& info) { return std::string(info.param.name); });

// Half the radius gives half the force, and the mass then divides it: 10 * 0.5 / 4 = 1.25.
TEST_F(Bodies, ImpulseModeExplosionDividesByMass) {
    Rigidbody* b = body({2, 0, 0}, 4);
    b->addExplosionForce(10, {}, 4, 0, ForceMode::Impulse);
    e.step(kFrame);
    EXPECT_TRUE(approximately(b->velocity, {1.25f, 0, 0}));
}

TEST_F(Bodies, TorqueSpinsAndAngularDragSlows) {
    Rigidbody* b = body({});
    // The collider gives the body a shape, from which its resistance to turning follows.
    b->gameObject()->addComponent<BoxCollider>();
    b->addTorque({0, 1, 0}, ForceMode::VelocityChange);
    e.step(kFrame);
    EXPECT_TRUE(approximately(b->angularVelocity, {0, 1, 0}));
    // Together with the step above this makes 60 frames, one second at 1 radian per second.
    testkit::frames(e, 59, kFrame);
    // One radian about y after a second.
    EXPECT_NEAR(angle(b->gameObject()->rotation(), Quaternion::identity()), kRad2Deg * 1, 0.5f);
    // A unit cube of mass 1 resists with 1/6.
    Rigidbody* c = body({5, 0, 0});
    c->gameObject()->addComponent<BoxCollider>();
    // Unlike VelocityChange above, Impulse is divided by the resistance to turning, so 1 / (1/6) =
    // 6 radians per second before drag.
    c->addTorque({0, 1, 0}, ForceMode::Impulse);
    c->angularDrag = 2;
    e.step(kFrame);
    // Drag divides the spin by 1 + drag * step in each step, here 1 + 2 / 60, which leaves about
    // 5.81.
    EXPECT_NEAR(c->angularVelocity.y, 6 / (1 + 2 * kFrame), 1e-3f);
    testkit::frames(e, 120, kFrame);
    // After 121 such divisions about 0.11 is left.
    EXPECT_LT(c->angularVelocity.y, 0.2f);
}

// Runs for six seconds, enough for the bounces to die out. The number of bounces is bounded rather
// than fixed, since only the general course matters: more than one bounce, then rest.
TEST_F(Bodies, FallingBoxBouncesAFewTimesAndComesToRestOnTheFloor) {
    floor(0.6f);
    Rigidbody* b = piece({0, 2, 0});
    float prevVy = 0;
    int bounces = 0;
    for (int i = 0; i < 360; ++i) {
        e.step(kFrame);
        // A bounce is a change from clearly falling to clearly rising between two frames. The
        // margin of 0.2 on both sides keeps small jitter at rest from being counted.
        if (prevVy < -0.2f && b->velocity.y > 0.2f) ++bounces;
        prevVy = b->velocity.y;
        // The centre rests at 0.1, so 0.05 allows some overlap on impact but stops the test once
        // the box goes deeper.
        ASSERT_GT(b->gameObject()->position().y, 0.05f) << "sank at frame " << i;
    }
    EXPECT_GE(bounces, 2);
    EXPECT_LE(bounces, 12);
    EXPECT_NEAR(b->gameObject()->position().y, 0.1f, 0.02f);
    EXPECT_LT(b->velocity.length(), 0.05f);
    EXPECT_LT(b->angularVelocity.length(), 0.1f);
}

TEST_F(Bodies, DeadFloorStopsWithoutBounce) {
    floor(0);
    Rigidbody* b = piece({0, 1, 0});
    for (int i = 0; i < 120; ++i) {
        e.step(kFrame);
        // The box falls 0.9 and lands at about 4.2 per second, so a limit of 0.3 leaves room for
        // small corrections but not for a bounce.
        EXPECT_LE(b->velocity.y, 0.3f) << "bounced at frame " << i;
    }
    EXPECT_NEAR(b->gameObject()->position().y, 0.1f, 0.02f);
}

// Both boxes start at resting height with the same speed, so only friction tells them apart. The
// icy one covers about 3 * 2 = 6 in two seconds and stays on the floor, which reaches to x = 10.
TEST_F(Bodies, SlidingBoxStopsByFrictionAndSlidesOnIce) {
    floor(0, 0.6f);
    Rigidbody* rough = piece({0, 0.1f, 0});
    Rigidbody* icy = piece({0, 0.1f, 5});
    icy->getComponent<BoxCollider>()->friction = -0.6f;  // the mean with the floor is none
    rough->velocity = {3, 0, 0};
    icy->velocity = {3, 0, 0};
    testkit::frames(e, 120, kFrame);
    EXPECT_LT(rough->velocity.length(), 0.05f);
    // From a speed of 3, stopping takes 9 / (2 * 9.81 * friction), so staying under 1.5 needs a
    // combined friction above about 0.3.
    EXPECT_LT(rough->gameObject()->position().x, 1.5f);
    EXPECT_GT(icy->velocity.x, 2.9f);
    EXPECT_NEAR(icy->gameObject()->position().y, 0.1f, 0.02f);
}

TEST_F(Bodies, TiltedBoxLandsOnACornerTumblesAndSettlesFlat) {
    floor(0.3f);
    Rigidbody* b = piece({0, 1, 0});
    b->gameObject()->setRotation(Quaternion::euler(30, 0, 20));
    testkit::frames(e, 300, kFrame);
    // Some face points straight up again.
    Quaternion q = b->gameObject()->rotation();
    // A box lying flat has one of its own axes vertical, whichever face it landed on. The absolute
    // value accepts that axis pointing down as well as up.
    float best = std::max({std::fabs((q * Vector3::up()).y), std::fabs((q * Vector3::right()).y),
                           std::fabs((q * Vector3::forward()).y)});
    // A value of 0.99 allows a tilt of about 8 degrees.
    EXPECT_GT(best, 0.99f);
    EXPECT_NEAR(b->gameObject()->position().y, 0.1f, 0.03f);
}

// The floor ends at x = 10, so at speed 2 the ball's centre passes the edge after about a quarter
// of a second and has the rest of the second to fall.
TEST_F(Bodies, BallRollsOffTheEdgeAndFalls) {
    floor();
    Rigidbody* b = body({9.5f, 0.2f, 0}, 1, true);
    b->gameObject()->addComponent<SphereCollider>()->radius = 0.2f;
    b->velocity = {2, 0, 0};
    testkit::frames(e, 60, kFrame);
    EXPECT_LT(b->gameObject()->position().y, -0.5f);
}

// The pair is ignored by layer and the two layers are set on different objects. In one second of
// free fall the piece drops about 4.9, from 1 to well below -2.
TEST_F(Bodies, IgnoredLayersPassThroughTheFloor) {
    floor()->gameObject()->setLayer(3);
    e.physics().ignoreLayerCollision(3, 9);
    Rigidbody* b = piece({0, 1, 0});
    b->gameObject()->setLayer(9);
    testkit::frames(e, 60, kFrame);
    EXPECT_LT(b->gameObject()->position().y, -2);
}

TEST_F(Bodies, PiecesUnderATurnedScaledParentFallAndRestInWorldSpace) {
    floor();
    GameObject* pool = e.createObject("Pool");
    pool->setPosition({3, 1, -2});
    pool->setRotation(Quaternion::euler(0, 40, 0));
    pool->setLocalScale({2, 2, 2});
    std::vector<Rigidbody*> pieces;
    for (int i = 0; i < 3; ++i) {
        Rigidbody* b = piece({static_cast<float>(i), 1.5f, 0});
        // The piece must keep its place in the world when it gets its parent: the checks below
        // expect it at x = i and z = 0 although the pool is moved, turned and scaled.
        b->gameObject()->setParent(pool);
        // The pool doubles sizes, so the local scale of a half brings the 0.2 collider back to its
        // true size.
        b->gameObject()->setLocalScale({0.5f, 0.5f, 0.5f});  // a 0.2 box in the world
        pieces.push_back(b);
    }
    testkit::frames(e, 180, kFrame);
    for (int i = 0; i < 3; ++i) {
        Vector3 at = pieces[i]->gameObject()->position();
        EXPECT_NEAR(at.y, 0.1f, 0.02f) << "piece " << i;
        EXPECT_NEAR(at.x, static_cast<float>(i), 0.02f) << "piece " << i;
        EXPECT_NEAR(at.z, 0, 0.02f) << "piece " << i;
        EXPECT_TRUE(pieces[i]->isSleeping()) << "piece " << i;
    }
    // The parent moved by a transform carries its sleeping pieces along.
    pool->translate({0, 1, 0});
    // The step has to notice that the pieces were moved from outside. A piece left asleep would
    // hang in the air where the pool carried it.
    e.step(kFrame);
    EXPECT_FALSE(pieces[0]->isSleeping());
}

// A body carried by another body sees it where it has moved this step, whichever comes first.
TEST_F(Bodies, BodyCarriedByAMovingBodyFollowsItsNewPose) {
    // Bodies are created in both orders because the expected pose depends on which of the two is
    // moved first within the step.
    for (bool carrierFirst : {true, false}) {
        Engine local;
        auto make = [&](const char* name) {
            GameObject* o = local.createObject(name);
            auto* b = o->addComponent<Rigidbody>();
            b->useGravity = false;
            b->angularDrag = 0;
            return b;
        };
        Rigidbody* child = nullptr;
        Rigidbody* carrier = nullptr;
        if (carrierFirst) {
            carrier = make("Carrier");
            child = make("Child");
        } else {
            child = make("Child");
            carrier = make("Carrier");
        }
        child->gameObject()->setParent(carrier->gameObject());
        child->gameObject()->setLocalPosition({1, 0, 0});
        carrier->velocity = {0, 0, 2};
        carrier->angularVelocity = {0, 3, 0};
        child->velocity = {1, 0, 0};
        // Both poses must be taken before the step; the child-first case is worked out from them.
        Vector3 before = child->gameObject()->position();
        Matrix4 carrierBefore = carrier->gameObject()->localToWorld();
        local.step(kFrame);
        Matrix4 carrierAfter = carrier->gameObject()->localToWorld();
        // Moved by its own velocity in the frame of the carrier's pose it was read in.
        Vector3 readAt = carrierFirst ? carrierAfter.multiplyPoint3x4({1, 0, 0}) : before;
        // If the carrier moves first, the child starts from its local place under the new carrier
        // pose; otherwise it starts from where it was before the step.
        Vector3 expected = readAt + Vector3{1, 0, 0} * kFrame;
        // If the child moves first, its new place is turned into the carrier's local space with
        // the old pose and back out with the new one, as the carrier's own move then takes it
        // along.
        if (!carrierFirst) expected = carrierAfter.multiplyPoint3x4(carrierBefore.inverse().multiplyPoint3x4(expected));
        EXPECT_TRUE(approximately(child->gameObject()->position(), expected, 1e-4f))
            << (carrierFirst ? "carrier first" : "child first");
    }
}

// The push must wake the body and take effect in that same step, without being lost to sleep or
// repeated later.
TEST_F(Bodies, PushOnASleepingBodyWakesItAndActsOnce) {
    floor();
    Rigidbody* b = piece({0, 0.1f, 0});
    testkit::frames(e, 120, kFrame);
    ASSERT_TRUE(b->isSleeping());
    b->addForce({0, 3, 0}, ForceMode::VelocityChange);
    b->addTorque({0, 2, 0}, ForceMode::VelocityChange);
    e.step(kFrame);
    EXPECT_FALSE(b->isSleeping());
    // One step of gravity is already taken off, so the body is simulated fully in the step that
    // wakes it.
    EXPECT_NEAR(b->velocity.y, 3 - 9.81f / 60, 1e-4f);
    EXPECT_NEAR(b->angularVelocity.y, 2, 1e-4f);
    // Only gravity acts on the next steps: the push is not applied again.
    e.step(kFrame);
    e.step(kFrame);
    // Three steps have passed since the push: 3 - 3 * 0.1635 = 2.5095. A push applied again would
    // add another 3.
    EXPECT_NEAR(b->velocity.y, 3 - 3 * 9.81f / 60, 1e-4f);
    EXPECT_NEAR(b->angularVelocity.y, 2, 1e-4f);
}

// The two cubes overlap by half their height, so any response between bodies would give them a
// velocity. Gravity is off, which makes exact zero the right result.
TEST_F(Bodies, PiecesDoNotCollideWithEachOther) {
    Rigidbody* a = piece({0, 0, 0});
    Rigidbody* b = piece({0, 0.1f, 0});
    a->useGravity = b->useGravity = false;
    e.step(kFrame);
    EXPECT_EQ(a->velocity, Vector3{});
    EXPECT_EQ(b->velocity, Vector3{});
}

}  // namespace

// Boxes and balls on a floor along the world's axes are worked out several at a time; each
// must come out exactly as it does alone, and as on a floor turned a quarter turn (worked out
// one body at a time), up to rounding.
TEST(BodiesTogether, PiecesLandTheSameTogetherAloneAndOnATurnedFloor) {
    // A starting state for one body. The radius decides the shape: above zero it is a ball and
    // size is not read, so the ball rows leave size empty.
    struct Drop {
        Vector3 at, size, tilt, velocity;
        float radius = 0;  // a ball, else a box of SIZE
    };
    const Drop drops[] = {
        {{-3, 1, 0}, {0.2f, 0.2f, 0.2f}, {30, 0, 20}, {1, 0, 0}},
        {{-1, 1.5f, 2}, {0.4f, 0.1f, 0.2f}, {0, 45, 10}, {0, 1, -1}},
        {{1, 0.8f, -2}, {0.3f, 0.3f, 0.1f}, {60, 10, 0}, {-0.5f, 0, 0.5f}},
        {{3, 2, 1}, {0.2f, 0.5f, 0.2f}, {5, 5, 80}, {0, -1, 0}},
        {{0, 1.2f, -4}, {0.25f, 0.15f, 0.35f}, {0, 0, 0}, {2, 0, 1}},
        {{-2, 1, -1}, {}, {10, 0, 0}, {1.5f, 0, 0.5f}, 0.15f},
        {{2, 0.3f, 3}, {}, {0, 0, 0}, {0, -30, 0}, 0.1f},  // fast enough to sink into the floor
        {{4, 1.5f, -3}, {}, {0, 30, 0}, {-1, 2, 0}, 0.3f},
    };
    struct Pose {
        Vector3 at;
        Quaternion turn;
    };
    // Drops the chosen pieces in a new engine and returns their final poses in the order of which.
    // No state passes from one run to the next, so any difference comes from the company a piece
    // had or from the floor's yaw.
    auto run = [&](std::vector<int> which, float floorYaw) {
        Engine e;
        GameObject* f = e.createObject("Floor");
        f->setPosition({0, -0.5f, 0});
        // The floor is square, so a quarter turn covers the same area and changes only how its
        // axes are described.
        f->setRotation(Quaternion::euler(0, floorYaw, 0));
        auto* c = f->addComponent<BoxCollider>();
        c->size = {20, 1, 20};
        c->bounciness = 0.3f;
        std::vector<Rigidbody*> bodies;
        for (int i : which) {
            GameObject* o = e.createObject("Box");
            o->setPosition(drops[i].at);
            o->setRotation(Quaternion::euler(drops[i].tilt));
            if (drops[i].radius > 0)
                o->addComponent<SphereCollider>()->radius = drops[i].radius;
            else
                o->addComponent<BoxCollider>()->size = drops[i].size;
            bodies.push_back(o->addComponent<Rigidbody>());
            bodies.back()->velocity = drops[i].velocity;
        }
        testkit::frames(e, 150, kFrame);
        std::vector<Pose> poses;
        for (Rigidbody* b : bodies) poses.push_back({b->gameObject()->position(), b->gameObject()->rotation()});
        return poses;
    };
    std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<Pose> together = run(all, 0), turned = run(all, 90);
    for (int i : all) {
        SCOPED_TRACE(i);
        // Each piece is run again as the only body, with the floor unturned.
        Pose alone = run({i}, 0)[0];
        // Exact equality is meant here: working bodies out in groups must not change even the last
        // bit. Only the turned floor below gets a tolerance.
        EXPECT_EQ(together[i].at, alone.at);
        EXPECT_EQ(together[i].turn, alone.turn);
        EXPECT_NEAR(together[i].at.x, turned[i].at.x, 2e-5f);
        EXPECT_NEAR(together[i].at.y, turned[i].at.y, 2e-5f);
        EXPECT_NEAR(together[i].at.z, turned[i].at.z, 2e-5f);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. A value above 0.9999 means the two differ by less than about 1.6 degrees.
        EXPECT_GT(std::fabs(dot(together[i].turn, turned[i].turn)), 0.9999f);
    }
}

// A kinematic body's collider is an obstacle from the step it turns kinematic and no longer
// one from the step it turns back; the turn wakes what sleeps on it.
TEST_F(Bodies, TurningKinematicMakesAnObstacleAtOnceAndTurningBackWakesWhatLiesOnIt) {
    // The shelf is 0.2 high and centred at y = 1, so its top is at 1.1 and the piece must come to
    // rest at 1.2. Gravity is on for the shelf too, but has no effect while it is kinematic.
    floor();
    Rigidbody* shelf = body({0, 1, 0}, 1, true);
    shelf->gameObject()->addComponent<BoxCollider>()->size = {1, 0.2f, 1};
    shelf->isKinematic = true;
    Rigidbody* b = piece({0, 1.5f, 0});
    testkit::frames(e, 90, kFrame);
    EXPECT_NEAR(b->gameObject()->position().y, 1.2f, 0.02f);
    EXPECT_TRUE(b->isSleeping());

    shelf->isKinematic = false;
    e.step(kFrame);
    // One step of gravity gives -0.1635, so the limit of -0.1 fails if the piece sleeps through
    // even this first step.
    EXPECT_LT(b->velocity.y, -0.1f);  // awake and falling at once
    testkit::frames(e, 120, kFrame);
    // Bodies do not collide with each other: both lie on the floor.
    EXPECT_NEAR(b->gameObject()->position().y, 0.1f, 0.02f);
    EXPECT_NEAR(shelf->gameObject()->position().y, 0.1f, 0.02f);

    // Made kinematic again where it lies, the shelf catches a piece dropped on it.
    shelf->isKinematic = true;
    // Puts the shelf's top back at 1.1, away from the first piece. The rotation is reset because
    // the shelf may have turned when it fell.
    shelf->gameObject()->setPosition({3, 1, 0});
    shelf->gameObject()->setRotation(Quaternion::identity());
    // The piece starts already overlapping the shelf and moving down. Without the shelf, one step
    // would take it to about 1.057, below the 1.08 checked, so the shelf must act in the very step
    // after it turns kinematic.
    Rigidbody* c = piece({3, 1.11f, 0});
    c->velocity = {0, -3, 0};
    e.step(kFrame);
    EXPECT_GT(c->gameObject()->position().y, 1.1f - 0.02f);
}
