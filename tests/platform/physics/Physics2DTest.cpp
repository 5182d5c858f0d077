// The 2D colliders: polygon shapes, offsets, layers, the grid that files colliders by place
// (checked against each collider's own shape test after moves, disabling and destroying),
// 2D ray casts, and 2D trigger contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PolygonCollider2D.h"

using namespace engine;

namespace {

// Serves as the fixed step in the Physics2D fixture and as the frame time given to step().
constexpr float kFrame = 1.f / 60;
constexpr Vector3 kOne{1, 1, 1};
constexpr Vector3 kNone{0, 0, 0};

// An L with its notch at the upper right: (0,0) (2,0) (2,1) (1,1) (1,2) (0,2).
const std::vector<Vector2> kEll{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
// An arrow pointing right, notched at the back: concave at (0.5, 0).
const std::vector<Vector2> kArrow{{0, -1}, {2, 0}, {0, 1}, {0.5f, 0}};
// A comb of twelve corners (more than a shape keeps in place): teeth over x 0..0.5, 1.5..2.5
// and 3.5..4 up to y 2 on a back from y 0 to 1.
const std::vector<Vector2> kComb{{0, 0},   {4, 0},   {4, 2},   {3.5f, 2}, {3.5f, 1}, {2.5f, 1},
                                 {2.5f, 2}, {1.5f, 2}, {1.5f, 1}, {0.5f, 1}, {0.5f, 2}, {0, 2}};

// One row is a polygon, the local transform of its object, and one query point. Position and point
// are both relative to the parent that the test adds.
struct PolygonCase {
    const char* name;
    std::vector<Vector2> points;
    Vector3 position, euler, scale;
    Vector2 offset;
    Vector2 point;
    bool inside;
};

// To trace offset_scales_and_turns, take (-3, -1) back into the polygon's space: undoing the half
// turn gives (3, 1), undoing the scale of 2 gives (1.5, 0.5), and taking off the offset gives
// (0.5, 0.5), inside the L. For turned_notch, (3.5, 6.5) less (5, 5) is (-1.5, 1.5), which turns
// back to (1.5, 1.5), in the notch. Points on an edge or corner count as inside, and winding makes
// no difference.
const PolygonCase kPolygons[] = {
    {"ell_arm", kEll, kNone, kNone, kOne, {0, 0}, {1.5f, 0.5f}, true},
    {"ell_notch", kEll, kNone, kNone, kOne, {0, 0}, {1.5f, 1.5f}, false},
    {"ell_inner_corner", kEll, kNone, kNone, kOne, {0, 0}, {1, 1}, true},
    {"ell_edge", kEll, kNone, kNone, kOne, {0, 0}, {2, 0.5f}, true},
    {"ell_beyond", kEll, kNone, kNone, kOne, {0, 0}, {2.01f, 0.5f}, false},
    {"arrow_tip", kArrow, kNone, kNone, kOne, {0, 0}, {1.9f, 0}, true},
    {"arrow_notch", kArrow, kNone, kNone, kOne, {0, 0}, {0.3f, 0}, false},
    {"arrow_barb", kArrow, kNone, kNone, kOne, {0, 0}, {0.25f, 0.8f}, true},
    {"clockwise_ell_same", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, kNone, kNone, kOne, {0, 0}, {1.5f, 1.5f}, false},
    {"offset_moves_it", kEll, kNone, kNone, kOne, {-1, -1}, {0.5f, -0.5f}, true},
    {"offset_old_place", kEll, kNone, kNone, kOne, {-1, -1}, {1.5f, 0.5f}, false},
    // Turned 90 degrees the notch lies at the upper left.
    {"turned_notch", kEll, {5, 5, 0}, {0, 0, 90}, kOne, {0, 0}, {3.5f, 6.5f}, false},
    {"turned_arm", kEll, {5, 5, 0}, {0, 0, 90}, kOne, {0, 0}, {3.5f, 5.5f}, true},
    {"scaled_arm", kEll, kNone, kNone, {3, 1, 1}, {0, 0}, {5.5f, 0.5f}, true},
    {"scaled_notch", kEll, kNone, kNone, {3, 1, 1}, {0, 0}, {4, 1.5f}, false},
    {"mirrored", kEll, kNone, kNone, {-1, 1, 1}, {0, 0}, {-1.5f, 0.5f}, true},
    {"offset_scales_and_turns", kEll, kNone, {0, 0, 180}, {2, 2, 1}, {1, 0}, {-3, -1}, true},
    {"seen_edge_on", kEll, kNone, {90, 0, 0}, kOne, {0, 0}, {0.5f, 0}, false},
    {"comb_tooth", kComb, kNone, kNone, kOne, {0, 0}, {2, 1.5f}, true},
    {"comb_gap", kComb, kNone, kNone, kOne, {0, 0}, {3, 1.5f}, false},
    {"comb_turned_end_tooth", kComb, kNone, {0, 0, 90}, kOne, {0, 0}, {-1.5f, 0.25f}, true},
    {"two_points_contain_nothing", {{0, 0}, {1, 1}}, kNone, kNone, kOne, {0, 0}, {0.5f, 0.5f}, false},
};

class PolygonShapes : public ::testing::TestWithParam<PolygonCase> {};

// Asks the same question three ways, of the shape itself, of the point query and of a ray without
// direction, so a fault in the lookup can be told from one in the shape test.
TEST_P(PolygonShapes, ContainsThroughTheObjectsTransform) {
    const PolygonCase& c = GetParam();
    Engine e;
    // Under a parent that moves the whole scene, so the world transform is what counts.
    GameObject* parent = e.createObject("parent");
    parent->setPosition({10, 0, 3});
    GameObject* o = e.createObject("poly", parent);
    // Local setters keep the row's values relative to the parent; a world position here would
    // cancel the parent's shift.
    o->setLocalPosition(c.position);
    o->setLocalEulerAngles(c.euler);
    o->setLocalScale(c.scale);
    auto* p = o->addComponent<PolygonCollider2D>();
    p->points = c.points;
    p->offset = c.offset;
    // The parent only translates, so moving the point by 10 along x is enough. Its z of 3 must not
    // affect a 2D query.
    Vector2 at{c.point.x + 10, c.point.y};
    EXPECT_EQ(p->overlapsPoint2D(at), c.inside);
    EXPECT_EQ(e.physics().overlapPoint2D(at), c.inside ? p : nullptr);
    // A ray with zero direction acts as a point test: it hits exactly when its origin is inside a
    // shape.
    EXPECT_EQ(e.physics().raycast2D(at, {0, 0}).has_value(), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Polygons, PolygonShapes, ::testing::ValuesIn(kPolygons),
                         [](const auto& info) { return std::string(info.param.name); });

// Shared by the plain 2D tests and, through GridCrowds, by the randomised ones.
class Physics2D : public ::testing::Test {
protected:
    void SetUp() override { e.time().setFixedStep(kFrame); }
    template <class T>
    T* add(const char* name, Vector3 position, GameObject* parent = nullptr) {
        GameObject* o = e.createObject(name, parent);
        o->setPosition(position);
        return o->addComponent<T>();
    }
    Engine e;
};

// Layer 2 is left out of the default mask of both the point query and the ray cast, and is found
// again when the caller passes a mask that includes it.
TEST_F(Physics2D, DefaultMaskSkipsTheIgnoreRaycastLayer) {
    auto* hidden = add<CircleCollider2D>("hidden", {0, 0, 0});
    hidden->gameObject()->setLayer(2);
    auto* seen = add<CircleCollider2D>("seen", {0.6f, 0, 0});
    // The highest layer of a 32-bit mask, which the default mask must still include.
    seen->gameObject()->setLayer(31);
    Physics& p = e.physics();
    EXPECT_EQ(p.overlapPoint2D({0, 0}), nullptr);
    EXPECT_FALSE(p.raycast2D({0, 0}, {0, 0}).has_value());
    EXPECT_EQ(p.overlapPoint2D({0, 0}, kAllLayers), hidden);
    EXPECT_EQ(p.overlapPoint2D({0.3f, 0}), seen) << "the hidden one is earlier but not asked";
    EXPECT_EQ(p.overlapPoint2D({0.3f, 0}, kAllLayers), hidden);
    EXPECT_EQ(p.overlapPoint2D({0.3f, 0}, layerBit(31)), seen);
    hidden->gameObject()->setLayer(0);  // a layer change needs no move to count
    EXPECT_EQ(p.overlapPoint2D({0, 0}), hidden);
}

// The differing z values must not matter; only the order of enabling does.
TEST_F(Physics2D, AmongOverlappingShapesTheEarliestEnabledAnswers) {
    auto* a = add<BoxCollider2D>("a", {0, 0, 0});
    auto* b = add<PolygonCollider2D>("b", {0, 0, 5});
    auto* c = add<CircleCollider2D>("c", {0, 0, -5});
    Physics& p = e.physics();
    using List = std::vector<Collider*>;
    EXPECT_EQ(p.overlapPointAll2D({0.1f, 0.1f}), (List{a, b, c}));
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_EQ(p.overlapPoint2D({0.1f, 0.1f}), b);
    // Enabling a again moved it behind b and c, and the list of all hits shows the same order that
    // picks the single answer.
    EXPECT_EQ(p.overlapPointAll2D({0.1f, 0.1f}), (List{b, c, a}));
    // The ray without direction follows that order too, and reports its own origin as the hit
    // point at distance 0.
    auto hit = p.raycast2D({0.1f, 0.1f}, {0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, b);
    EXPECT_EQ(hit->point, (Vector2{0.1f, 0.1f}));
    EXPECT_EQ(hit->distance, 0);
}

TEST_F(Physics2D, RayCastMeetsTheNearestShapeAlongTheRay) {
    auto* far = add<BoxCollider2D>("far", {6, 0, 0});
    far->size = {1, 2};
    auto* near = add<CircleCollider2D>("near", {3, 0.2f, 0});
    near->radius = 0.5f;
    // Lies against the direction of the casts from x 0, so none of them may report it.
    add<BoxCollider2D>("behind", {-3, 0, 0});
    Physics& p = e.physics();
    // The direction is not of unit length, yet the distance is expected in world units, not in
    // multiples of the direction.
    auto hit = p.raycast2D({0, 0}, {2, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, near);
    // The ray passes 0.2 below the centre of a circle of radius 0.5, so half the chord is
    // sqrt(0.25 - 0.04) = 0.458 and the entry is at 3 - 0.458 = 2.542. The normal's x is -0.458 /
    // 0.5 = -0.917.
    EXPECT_NEAR(hit->distance, 3 - std::sqrt(0.25f - 0.04f), 1e-4f);
    EXPECT_NEAR(hit->normal.x, -std::sqrt(0.25f - 0.04f) / 0.5f, 1e-4f);
    // At y 0.9 the ray clears the circle, whose top is at 0.7, but meets the far box, which spans
    // y -1..1 and has its left face at x 5.5.
    hit = p.raycast2D({0, 0.9f}, {1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, far) << "passes above the circle";
    EXPECT_NEAR(hit->distance, 5.5f, 1e-4f);
    EXPECT_EQ(hit->normal, (Vector2{-1, 0}));
    // The nearest entry is at 2.542, beyond the limit of 2.
    EXPECT_FALSE(p.raycast2D({0, 0}, {1, 0}, 2).has_value()) << "out of reach";
    hit = p.raycast2D({6, 0}, {-1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, far) << "starting inside meets it at once";
    EXPECT_EQ(hit->distance, 0);
}

// The grid must give what a pass over every collider's own shape test gives, however the
// colliders came, went and moved: packed close (cells shared by many) and spread wide (more
// cells than the grid's first table holds, so cells are added and dropped as they move).
struct Crowd {
    const char* name;
    int count;
    float spread;  // world units across
};

// Takes the engine and fixed step from Physics2D and adds the crowd as parameter.
class GridCrowds : public Physics2D, public ::testing::WithParamInterface<Crowd> {};

// Compares the grid's answers with a plain pass over all colliders, after placing them and again
// after each round of changes and of destruction. The brute-force pass is the reference, so no
// expected values are written down.
TEST_P(GridCrowds, GridAgreesWithEveryShapeAfterMovesDisablingAndDestroying) {
    const float spread = GetParam().spread;
    // A fixed seed gives the same crowd and the same changes in each run, so a failure can be
    // repeated.
    uint32_t seed = 7;
    // Gives a number from 0 up to but not including 1. The unsigned state wraps by design, and its
    // upper 24 bits fit a float exactly, so scaling by a count and truncating yields a valid
    // index.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    GameObject* parents[2] = {e.createObject("p0"), e.createObject("p1")};
    std::vector<Collider2D*> all;
    auto place = [&] { return next() * spread - spread / 2; };
    for (int i = 0; i < GetParam().count; ++i) {
        // Every third object has no parent and the others are shared between the two, so moving a
        // parent later shifts many colliders whose own objects were not touched.
        GameObject* o = e.createObject(std::string("s").append(std::to_string(i)), i % 3 ? parents[i % 2] : nullptr);
        // Braced lists are evaluated left to right, so the random numbers are drawn in a fixed
        // order.
        o->setPosition({place(), place(), next()});
        Collider2D* c;
        switch (i % 4) {
            case 0: c = o->addComponent<BoxCollider2D>(); break;
            case 1: c = o->addComponent<CircleCollider2D>(); break;
            case 2: c = o->addComponent<PolygonCollider2D>(); break;
            default: {
                auto* big = o->addComponent<BoxCollider2D>();
                big->size = {next() * 90, 0.5f};  // some too wide for the grid
                c = big;
            }
        }
        all.push_back(c);
    }
    // An ASSERT in here leaves just this lambda, so the test goes on with the later rounds, and
    // the trace tells which stage failed.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int k = 0; k < 250; ++k) {
            // Points range 1.3 times as wide as the crowd, so some fall outside the area where
            // shapes were placed: for a spread of 12, up to 7.8 from the middle instead of 6.
            Vector2 at{place() * 1.3f, place() * 1.3f};
            std::vector<Collider*> expected;
            // The vectors are compared in order, so the query must also list its hits in the order
            // of colliders().
            for (Collider* c : e.physics().colliders())
                if (c->is2D() && c->isActiveAndEnabled() && c->overlapsPoint2D(at)) expected.push_back(c);
            ASSERT_EQ(e.physics().overlapPointAll2D(at), expected) << at.x << "," << at.y;
        }
    };
    check("placed");
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < GetParam().count / 7; ++i) {
            Collider2D* c = all[static_cast<size_t>(next() * all.size())];
            // Slots of objects destroyed in earlier rounds are null.
            if (!c) continue;
            GameObject* o = c->gameObject();
            // Draws 0 to 6, and 6 leaves the collider as it is.
            switch (static_cast<int>(next() * 7)) {
                case 0: o->setPosition({place(), place(), 0}); break;
                case 1: o->setLocalEulerAngles({0, 0, next() * 360}); break;
                case 2: o->setLocalScale({next() * 3, next() * 3, 1}); break;
                // Cases 3 and 4 toggle, so a collider switched off in one round can come back in a
                // later one, at a new place in the order.
                case 3: c->setEnabled(!c->enabled()); break;
                case 4: o->setActive(!o->activeSelf()); break;
                // The parents have been moved and turned after the first round, so changing parent
                // also changes which transforms the collider depends on.
                case 5: o->setParent(parents[static_cast<int>(next() * 2)]); break;
                default: break;
            }
        }
        // One parent shifts and the other turns, swapping roles each round, so children must be
        // filed anew through an ancestor's change alone.
        parents[round % 2]->setPosition({next() * 2 - 1, next() * 2 - 1, 0});
        parents[(round + 1) % 2]->setLocalEulerAngles({0, 0, next() * 90});
        check("moved");
        for (int i = 0; i < GetParam().count / 20; ++i) {
            size_t at = static_cast<size_t>(next() * all.size());
            // The same index can be drawn twice in this loop; clearing the slot below keeps an
            // object from being destroyed twice.
            if (!all[at]) continue;
            e.destroy(all[at]->gameObject());
            all[at] = nullptr;
        }
        // Destruction is applied during the step, so the check has to come after it.
        e.step(kFrame);
        check("destroyed");
    }
}

// Packed puts 300 shapes in 12 by 12 units, about two per square unit; spread_wide puts 900 in 70
// by 70, fewer than one in five.
INSTANTIATE_TEST_SUITE_P(Crowds, GridCrowds,
                         ::testing::Values(Crowd{"packed", 300, 12}, Crowd{"spread_wide", 900, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

// The collider is queried before it has any parent, so links to ancestors gained later must be
// picked up.
TEST_F(Physics2D, ColliderFollowsTheAncestorsItGainsByReparenting) {
    auto* stamp = add<CircleCollider2D>("stamp", {0, 0, 0});
    Physics& p = e.physics();
    EXPECT_EQ(p.overlapPoint2D({0, 0}), stamp);
    GameObject* root = e.createObject("root");
    GameObject* mid = e.createObject("mid", root);
    // Both ancestors are still at the origin, so gaining them does not move the shape.
    stamp->gameObject()->setParent(mid);
    EXPECT_EQ(p.overlapPoint2D({0, 0}), stamp);
    // Moves the grandparent, not the direct parent, so the change has to travel down two levels.
    root->setPosition({5, 0, 0});
    EXPECT_EQ(p.overlapPoint2D({0, 0}), nullptr);
    EXPECT_EQ(p.overlapPoint2D({5, 0}), stamp);
    // An ancestor's scale must widen the circle as well: the point is 1.9 from its centre at x 5.
    mid->setLocalScale({4, 4, 1});
    EXPECT_EQ(p.overlapPoint2D({6.9f, 0}), stamp);
}

// Writing to a shape's fields does not by itself update the grid; either reshaped() or setting the
// position does.
TEST_F(Physics2D, ShapeChangedAfterEnablingCountsOnceToldOrMoved) {
    auto* box = add<BoxCollider2D>("box", {0, 0, 0});
    // Asked before the change, so that the box has already been looked up with its old size.
    EXPECT_EQ(e.physics().overlapPoint2D({1.5f, 0}), nullptr);
    box->size = {4, 1};
    box->reshaped();
    EXPECT_EQ(e.physics().overlapPoint2D({1.5f, 0}), box);
    box->offset = {3, 0};
    // Setting the position it already has is enough to count as a move. The box then spans x 1..5,
    // which takes in 4.5, where it did not reach before.
    box->gameObject()->setPosition({0, 0, 0});
    EXPECT_EQ(e.physics().overlapPoint2D({4.5f, 0}), box);
}

// A polygon that changes between more corners than a shape keeps in place and fewer keeps
// every corner, in the grid and in its own test.
TEST_F(Physics2D, PolygonsOfManyAndFewCornersKeepTheirShape) {
    auto* poly = add<PolygonCollider2D>("poly", {0, 0, 0});
    const std::vector<Vector2> ell = kEll;
    // Goes from twelve corners to six and back. The points tell a stale shape from a new one:
    // (1.5, 1.5) is on the edge of a comb tooth but outside the L, while (1, 1.5) is on the L's
    // edge but in a gap of the comb.
    for (const auto& [points, in, out] : {std::tuple{kComb, Vector2{2, 1.5f}, Vector2{3, 1.5f}},
                                          std::tuple{ell, Vector2{0.5f, 1.5f}, Vector2{1.5f, 1.5f}},
                                          std::tuple{kComb, Vector2{3.75f, 1.5f}, Vector2{1, 1.5f}}}) {
        poly->points = points;
        // The object does not move between rounds, so this call is what makes the new corners
        // count.
        poly->reshaped();
        EXPECT_EQ(e.physics().overlapPoint2D(in), poly) << points.size();
        EXPECT_EQ(e.physics().overlapPoint2D(out), nullptr) << points.size();
        EXPECT_TRUE(poly->overlapsPoint2D(in)) << points.size();
        EXPECT_FALSE(poly->overlapsPoint2D(out)) << points.size();
    }
}

// Writes "enter A<B" (A told that B touched it) into a shared log.
struct Recorder : Behaviour {
    // Not owned, and used without a check, so it must be set before the first contact is reported.
    std::vector<std::string>* log = nullptr;
    // Optional. It runs after the entry is logged, so an exit that the hook causes is logged after
    // its enter.
    std::function<void(Recorder&, Collider*)> onEnter;
    void onTriggerEnter(Collider* other) override {
        // The 3D mark makes an exact comparison of the log fail if a 3D collider turns up in a 2D
        // contact.
        log->push_back("enter " + gameObject()->name() + "<" + other->gameObject()->name() + (other->is2D() ? "" : " 3D"));
        if (onEnter) onEnter(*this, other);
    }
    void onTriggerExit(Collider* other) override {
        log->push_back("exit " + gameObject()->name() + "<" + other->gameObject()->name());
    }
};

// Every object made by shape() logs its own contacts into one log, so a test can check both sides
// of a contact and their order.
class Triggers2D : public ::testing::Test {
protected:
    std::vector<std::string> log;  // outlives the engine, whose tear-down ends contacts
    Engine e;
    using Log = std::vector<std::string>;

    // Adds a collider and a Recorder on one object. Size and points may still be set by the caller
    // before the first frame().
    template <class T>
    T* shape(const char* name, Vector3 at, bool trigger) {
        GameObject* o = e.createObject(name);
        o->setPosition(at);
        T* c = o->addComponent<T>();
        c->isTrigger = trigger;
        o->addComponent<Recorder>()->log = &log;
        return c;
    }
    // Runs one step and returns a copy of what was logged in it. Messages from before the call are
    // dropped, so a test that needs those must read log first.
    Log frame() {
        log.clear();
        e.step(kFrame);
        return log;
    }
};

TEST_F(Triggers2D, EnterAndExitOnceEachToBothObjects) {
    auto* bowl = shape<PolygonCollider2D>("Bowl", {0, 0, 0}, true);
    bowl->points = kEll;
    // The notch's sides are at x 1 and y 1, both 0.6 from this centre and so beyond the radius of
    // 0.3, though the circle lies within the L's bounding box.
    auto* half = shape<CircleCollider2D>("Half", {1.6f, 1.6f, 0}, false);
    half->radius = 0.3f;  // in the notch: no contact
    EXPECT_EQ(frame(), Log{});
    // Now 0.2 above the arm's top edge, less than the radius.
    half->gameObject()->setPosition({1.6f, 1.2f, 0});  // reaches the arm
    EXPECT_EQ(frame(), (Log{"enter Bowl<Half", "enter Half<Bowl"}));
    // Still overlapping after the move, so the contact goes on without a message.
    half->gameObject()->setPosition({0.5f, 0.5f, 0});
    EXPECT_EQ(frame(), Log{});
    half->gameObject()->setPosition({5, 5, 0});
    EXPECT_EQ(frame(), (Log{"exit Bowl<Half", "exit Half<Bowl"}));
    EXPECT_EQ(frame(), Log{});
}

// Four overlapping boxes form six pairs. The pair of solids makes no contact, and the other five
// tell both sides, which gives ten lines.
TEST_F(Triggers2D, TwoTriggersMeetOnceAndSolidsNeverMeet) {
    shape<BoxCollider2D>("A", {0, 0, 0}, true);
    shape<BoxCollider2D>("B", {0.5f, 0, 0}, true);
    shape<BoxCollider2D>("Solid1", {0, 0.5f, 0}, false);
    shape<BoxCollider2D>("Solid2", {0.5f, 0.5f, 0}, false);
    Log got = frame();
    // The order among contacts that start in the same step is not part of this check.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Log{"enter A<B", "enter A<Solid1", "enter A<Solid2", "enter B<A", "enter B<Solid1", "enter B<Solid2",
                        "enter Solid1<A", "enter Solid1<B", "enter Solid2<A", "enter Solid2<B"}));
}

TEST_F(Triggers2D, IgnoredLayersAndObjectsOwnCollidersDoNotTouch) {
    auto* zone = shape<BoxCollider2D>("Zone", {0, 0, 0}, true);
    auto* piece = shape<BoxCollider2D>("Piece", {0.2f, 0, 0}, false);
    zone->gameObject()->setLayer(8);
    piece->gameObject()->setLayer(9);
    // A second collider on the zone's own object, overlapping its trigger, must not produce a
    // contact of the object with itself.
    zone->gameObject()->addComponent<CircleCollider2D>();
    e.physics().ignoreLayerCollision(8, 9);
    EXPECT_EQ(frame(), Log{});
    // Neither object moves, so lifting the rule has to be enough to start the contact at the next
    // step.
    e.physics().ignoreLayerCollision(8, 9, false);
    EXPECT_EQ(frame(), (Log{"enter Zone<Piece", "enter Piece<Zone"}));
}

// A way for one side of a contact to go, and when its exit is due.
struct EndCase {
    const char* name;
    std::function<void(Engine&, Collider* half)> end;
    bool exitAtOnce;  // before the next step
};

// Disabling and deactivating send the exit within the call itself, while destroying sends it by
// the end of the next step.
const EndCase kEnds[] = {
    {"collider disabled", [](Engine&, Collider* c) { c->setEnabled(false); }, true},
    {"object deactivated", [](Engine&, Collider* c) { c->gameObject()->setActive(false); }, true},
    {"object destroyed", [](Engine& e, Collider* c) { e.destroy(c->gameObject()); }, false},
    {"collider destroyed", [](Engine& e, Collider* c) { e.destroy(c); }, false},
};

class EndOfContact : public Triggers2D, public ::testing::WithParamInterface<EndCase> {};

// Both sides must hear one exit, including the side that is being disabled or destroyed.
TEST_P(EndOfContact, TheExitComesOnceWhenOneSideGoes) {
    shape<BoxCollider2D>("Bowl", {0, 0, 0}, true);
    auto* half = shape<CircleCollider2D>("Half", {0.2f, 0, 0}, false);
    EXPECT_EQ(frame(), (Log{"enter Bowl<Half", "enter Half<Bowl"}));
    // The case that ends at once reads the log directly, without a frame() to clear the enter
    // lines first.
    log.clear();
    GetParam().end(e, half);
    if (GetParam().exitAtOnce) {
        EXPECT_EQ(log, (Log{"exit Bowl<Half", "exit Half<Bowl"}));
        EXPECT_EQ(frame(), Log{});
    } else {
        // Saved before frame() clears the log, so an exit sent both at once and again in the step
        // would show up twice.
        Log got = log;
        for (const std::string& s : frame()) got.push_back(s);  // the destruction is applied at the frame's end
        EXPECT_EQ(got, (Log{"exit Bowl<Half", "exit Half<Bowl"}));
    }
    // One more step, to see that the exit is not repeated.
    EXPECT_EQ(frame(), Log{});
}

// googletest accepts only letters, digits and underscores in the names of parameterised tests, so
// the spaces have to go.
std::string caseName(const char* text) {
    std::string n = text;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Ends, EndOfContact, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(Triggers2D, HookThatDisablesTheEnteringColliderCountsItOnce) {
    // As the bowl's counter does: each half that drops in is counted and its collider switched off.
    auto* bowl = shape<BoxCollider2D>("Bowl", {0, 0, 0}, true);
    bowl->size = {4, 4};
    int counted = 0;
    // Changes the set of enabled colliders while contacts are being reported, and the contact that
    // set it off must still end properly.
    bowl->gameObject()->getComponent<Recorder>()->onEnter = [&counted](Recorder&, Collider* other) {
        ++counted;
        other->setEnabled(false);
    };
    shape<BoxCollider2D>("H1", {0.5f, 0, 0}, false);
    shape<BoxCollider2D>("H2", {-0.5f, 0, 0}, false);
    Log got = frame();
    EXPECT_EQ(counted, 2);
    // Lines are counted, not compared as a list, because the order of enters and exits within this
    // step is left open.
    EXPECT_EQ(std::count(got.begin(), got.end(), "exit Bowl<H1"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "exit Bowl<H2"), 1);
    // With both halves switched off, nothing may enter or exit again, so the count stays at 2.
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(counted, 2);
}

// The tray has neither collider nor Recorder; the messages go to the child that carries the
// collider, even though only its parent was moved.
TEST_F(Triggers2D, MovingTheParentBringsTheChildsColliderIn) {
    shape<BoxCollider2D>("Zone", {0, 0, 0}, true);
    GameObject* tray = e.createObject("Tray");
    tray->setPosition({10, 0, 0});
    GameObject* cake = e.createObject("Cake", tray);
    // Places the cake at the tray's origin, so it starts at x 10, away from the zone.
    cake->setLocalPosition({0, 0, 0});
    cake->addComponent<CircleCollider2D>();
    cake->addComponent<Recorder>()->log = &log;
    EXPECT_EQ(frame(), Log{});
    tray->setPosition({0.3f, 0, 0});
    EXPECT_EQ(frame(), (Log{"enter Zone<Cake", "enter Cake<Zone"}));
}

}  // namespace
