// Point queries on 2D shapes and sphere queries on 3D shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

// Selects which collider a table row builds.
enum class Flat { Box, Circle };

// One row is one shape on one object plus one query point. The point is in world space, while
// offset and size are in the object's own space and pass through its rotation and scale.
struct PointCase {
    const char* name;
    Flat shape;
    Vector3 position, euler, scale;
    Vector2 offset;
    Vector2 size;  // box size; x is the circle's radius
    Vector2 point;
    bool inside;
};

constexpr Vector3 kOne{1, 1, 1};
constexpr Vector3 kNone{0, 0, 0};

const PointCase kPoints[] = {
    {"box_centre", Flat::Box, kNone, kNone, kOne, {0, 0}, {1, 1}, {0, 0}, true},
    {"box_edge", Flat::Box, kNone, kNone, kOne, {0, 0}, {1, 1}, {0.5f, -0.5f}, true},
    {"box_outside", Flat::Box, kNone, kNone, kOne, {0, 0}, {1, 1}, {0.51f, 0}, false},
    {"box_object_z_does_not_matter", Flat::Box, {0, 0, 7}, kNone, kOne, {0, 0}, {1, 1}, {0.4f, 0.4f}, true},
    {"box_scaled_wide_in", Flat::Box, {1, 1, 0}, kNone, {4, 1, 1}, {0, 0}, {1, 1}, {2.9f, 1.4f}, true},
    {"box_scaled_wide_out", Flat::Box, {1, 1, 0}, kNone, {4, 1, 1}, {0, 0}, {1, 1}, {2.9f, 1.6f}, false},
    {"box_offset_scaled", Flat::Box, kNone, kNone, {2, 2, 1}, {1, 0}, {1, 1}, {2.9f, 0}, true},
    {"box_offset_scaled_old_place", Flat::Box, kNone, kNone, {2, 2, 1}, {1, 0}, {1, 1}, {0, 0}, false},
    // Turned 45 degrees, the corner reaches 0.707 along x and the side corner is cut.
    {"box_diamond_tip", Flat::Box, kNone, {0, 0, 45}, kOne, {0, 0}, {1, 1}, {0.7f, 0}, true},
    {"box_diamond_cut_corner", Flat::Box, kNone, {0, 0, 45}, kOne, {0, 0}, {1, 1}, {0.45f, 0.45f}, false},
    {"box_turned_offset", Flat::Box, kNone, {0, 0, 90}, kOne, {2, 0}, {1, 1}, {0, 2}, true},
    {"box_seen_edge_on", Flat::Box, kNone, {0, 90, 0}, kOne, {0, 0}, {1, 1}, {0, 0}, false},
    {"circle_inside", Flat::Circle, {3, 0, 0}, kNone, kOne, {0, 0}, {0.5f, 0}, {3.3f, 0.3f}, true},
    {"circle_outside", Flat::Circle, {3, 0, 0}, kNone, kOne, {0, 0}, {0.5f, 0}, {3.4f, 0.4f}, false},
    {"circle_larger_scale_axis", Flat::Circle, kNone, kNone, {1, 3, 1}, {0, 0}, {0.5f, 0}, {1.4f, 0}, true},
    {"circle_offset_turns_with_object", Flat::Circle, kNone, {0, 0, 90}, kOne, {1, 0}, {0.25f, 0}, {0, 1.2f}, true},
    {"circle_offset_turned_away", Flat::Circle, kNone, {0, 0, 90}, kOne, {1, 0}, {0.25f, 0}, {1, 0}, false},
};

// googletest builds a new fixture for every row, so the engine holds just that row's shape.
class PointInShape : public ::testing::TestWithParam<PointCase> {
protected:
    Engine e;
};

TEST_P(PointInShape, ContainsThroughTheObjectsTransform) {
    const PointCase& c = GetParam();
    GameObject* o = e.createObject("flat");
    o->setPosition(c.position);
    o->setLocalEulerAngles(c.euler);
    o->setLocalScale(c.scale);
    // Held as the base type because the query returns a Collider pointer whichever shape was hit.
    Collider* collider;
    if (c.shape == Flat::Box) {
        auto* box = o->addComponent<BoxCollider2D>();
        box->offset = c.offset;
        box->size = c.size;
        collider = box;
    } else {
        auto* circle = o->addComponent<CircleCollider2D>();
        circle->offset = c.offset;
        // The y of size is not read for circles.
        circle->radius = c.size.x;
        collider = circle;
    }
    // With a single collider in the scene, a null result can only mean that the point missed the
    // shape.
    EXPECT_EQ(e.physics().overlapPoint2D(c.point), c.inside ? collider : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PointInShape, ::testing::ValuesIn(kPoints),
                         [](const auto& info) { return std::string(info.param.name); });

class OverlapTest : public ::testing::Test {
protected:
    void SetUp() override { e.time().setFixedStep(1.f / 60); }
    // Creates an object with one collider on it. Place and layer are set before the collider is
    // added, so it starts out where the test wants it.
    template <class T>
    T* add(const char* name, Vector3 position, int layer = 0) {
        GameObject* o = e.createObject(name);
        o->setPosition(position);
        o->setLayer(layer);
        return o->addComponent<T>();
    }
    Engine e;
};

// The order of enabling decides, not depth: the z values 5 and -5 make no difference to which
// shape answers.
TEST_F(OverlapTest, PointQueryReturnsTheEarliestEnabledOfOverlappingShapes) {
    auto* first = add<BoxCollider2D>("first", {0, 0, 5});
    auto* second = add<CircleCollider2D>("second", {0, 0, -5});
    auto* third = add<BoxCollider2D>("third", {0.3f, 0, 0});
    EXPECT_EQ(e.physics().overlapPoint2D({0.1f, 0}), first);
    EXPECT_EQ(e.physics().overlapPoint2D({0.7f, 0}), third);
    first->setEnabled(false);
    EXPECT_EQ(e.physics().overlapPoint2D({0.1f, 0}), second);
    first->setEnabled(true);
    EXPECT_EQ(e.physics().overlapPoint2D({0.1f, 0}), second) << "enabling again puts a shape last";
    second->gameObject()->setActive(false);
    // After first was switched off and on the order is second, third, first, so with second's
    // object inactive third answers ahead of first.
    EXPECT_EQ(e.physics().overlapPoint2D({0.1f, 0}), third);
    EXPECT_EQ(e.physics().overlapPoint2D({5, 5}), nullptr);
}

TEST_F(OverlapTest, PointQueryFollowsTheLayerMaskAndSkipsThreeDimensionalShapes) {
    add<BoxCollider>("solid", {0, 0, 0});
    // The solid box surrounds this point, but a 2D query must not report a 3D collider.
    EXPECT_EQ(e.physics().overlapPoint2D({0, 0}), nullptr);
    auto* ui = add<BoxCollider2D>("ui", {0, 0, 0}, 5);
    EXPECT_EQ(e.physics().overlapPoint2D({0, 0}), ui);
    EXPECT_EQ(e.physics().overlapPoint2D({0, 0}, layerBit(5)), ui);
    // The mask holds every layer except 5, which is the one the shape is on.
    EXPECT_EQ(e.physics().overlapPoint2D({0, 0}, ~layerBit(5)), nullptr);
}

TEST_F(OverlapTest, SphereQueryFindsShapesWithinReach) {
    auto* crate = add<BoxCollider>("crate", {0, 0, 0});
    crate->gameObject()->setLocalEulerAngles({0, 45, 0});
    crate->gameObject()->setLocalScale({2, 2, 2});  // corners 1.414 out along x and z
    auto* ball = add<SphereCollider>("ball", {5, 0, 0});
    ball->radius = 1;
    // Sphere queries report triggers as well as solid shapes.
    ball->isTrigger = true;
    // This 2D circle covers the centres of several queries below, yet it appears in none of the
    // expected lists.
    add<CircleCollider2D>("flat", {3, 0, 0})->radius = 5;
    auto* distant = add<BoxCollider>("distant", {0, 20, 0}, 3);

    using List = std::vector<Collider*>;
    // The crate's corner is at x 1.414, which is 1.586 from the centre at 3, and the ball's
    // surface at x 4 is 1 away. A radius of 1.7 therefore reaches both, and 1.5 the ball alone.
    EXPECT_EQ(e.physics().overlapSphere({3, 0, 0}, 1.7f), (List{crate, ball}));
    EXPECT_EQ(e.physics().overlapSphere({3, 0, 0}, 1.5f), (List{ball})) << "the turned corner is 1.586 away";
    // Radius 0 asks about a single point. The turned face lies 1 from the crate's centre along the
    // diagonal, and this point is 1.697 out.
    EXPECT_EQ(e.physics().overlapSphere({1.2f, 0, 1.2f}, 0), (List{})) << "beyond the turned face";
    // Inside the turned crate, since 0.9 + 0.4 = 1.3 is less than the 1.414 at which its faces
    // meet the axes.
    EXPECT_EQ(e.physics().overlapSphere({0.9f, 0, 0.4f}, 0), (List{crate})) << "a point inside";
    EXPECT_EQ(e.physics().overlapSphere({7, 0, 0}, 1), (List{ball})) << "touching counts";
    // Results come in the order the colliders were added, not by distance, and layer 3 is in the
    // default mask.
    EXPECT_EQ(e.physics().overlapSphere({0, 10, 0}, 100), (List{crate, ball, distant}));
    EXPECT_EQ(e.physics().overlapSphere({0, 10, 0}, 100, layerBit(3)), (List{distant}));
    // An inactive object and a disabled collider must both drop out of the results.
    distant->gameObject()->setActive(false);
    ball->setEnabled(false);
    EXPECT_EQ(e.physics().overlapSphere({0, 10, 0}, 100), (List{crate}));
}

}  // namespace
