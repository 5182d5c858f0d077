// Ray casts against boxes and spheres through their objects' transforms, and which
// colliders the world queries see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

// Compares component by component, so a failure names the axis that is off. The tolerance of 1e-4
// leaves room for expected values written as short decimals, such as 0.866025 for cos 30.
void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

enum class Shape { Box, Sphere };

// One row of the cast table: an object's transform, the collider's own offset and size, the ray,
// and what must come back. In rows with hits false, distance and normal are fillers that the test
// does not compare.
struct CastCase {
    const char* name;
    Shape shape;
    Vector3 position, euler, scale;
    Vector3 center;
    Vector3 size;  // box size; x is the sphere's radius
    Vector3 origin, direction;
    // Measured in world units whatever the length of direction: a direction of {0, 0, 5} still
    // expects a distance of 9.5.
    float maxDistance;
    bool hits;
    float distance;
    Vector3 normal;
};

constexpr Vector3 kOne{1, 1, 1};
constexpr Vector3 kNone{0, 0, 0};
// From here along +z, a unit box at the origin is met at its front face, z = -0.5, which gives the
// 9.5 seen in many rows.
constexpr Vector3 kFromFront{0, 0, -10};
constexpr Vector3 kAlongZ{0, 0, 1};
constexpr Vector3 kFacingFront{0, 0, -1};

// The object's scale applies to the collider's center as well as its size. In
// box_scale_moves_center the box sits at z = 1 + 2 * 2 = 5 with half depth 1, so its front face is
// at 4, 14 away from -10. In sphere_off_axis a ray 0.6 beside a radius of 1 meets the surface
// sqrt(1 - 0.36) = 0.8 before the centre plane. Rays that start inside a shape, and a box scaled
// to zero depth, count as misses.
const CastCase kCasts[] = {
    {"box_plain", Shape::Box, kNone, kNone, kOne, kNone, kOne, kFromFront, kAlongZ, kInfinity, true, 9.5f, kFacingFront},
    {"box_scaled", Shape::Box, kNone, kNone, {2, 1, 4}, kNone, kOne, kFromFront, kAlongZ, kInfinity, true, 8, kFacingFront},
    {"box_scale_moves_center", Shape::Box, {0, 0, 1}, kNone, {2, 2, 2}, {0, 0, 2}, kOne, kFromFront, kAlongZ, kInfinity,
     true, 14, kFacingFront},
    // Turned a quarter about Y, the long x side runs along z.
    {"box_turned_long_side", Shape::Box, kNone, {0, 90, 0}, kOne, kNone, {4, 1, 1}, kFromFront, kAlongZ, kInfinity, true,
     8, kFacingFront},
    // At x = 0.6 the plain box is missed; turned 45 degrees about Z its corner reaches 0.707.
    {"box_diamond_corner", Shape::Box, kNone, {0, 0, 45}, kOne, kNone, kOne, {0.6f, 0, -10}, kAlongZ, kInfinity, true,
     9.5f, kFacingFront},
    {"box_beside", Shape::Box, kNone, kNone, kOne, kNone, kOne, {0.6f, 0, -10}, kAlongZ, kInfinity, false, 0, kNone},
    // From above onto a box tilted 30 degrees about Z: its top face, at x = 0, is 0.5 / cos 30 high.
    {"box_tilted_top_face", Shape::Box, kNone, {0, 0, 30}, kOne, kNone, kOne, {0, 10, 0}, {0, -1, 0}, kInfinity, true,
     10 - 0.57735f, {-0.5f, 0.866025f, 0}},
    {"box_from_behind", Shape::Box, kNone, kNone, kOne, kNone, kOne, {0, 0, 10}, {0, 0, -1}, kInfinity, true, 9.5f,
     {0, 0, 1}},
    {"box_pointing_away", Shape::Box, kNone, kNone, kOne, kNone, kOne, kFromFront, {0, 0, -1}, kInfinity, false, 0, kNone},
    {"box_start_inside", Shape::Box, kNone, kNone, kOne, kNone, kOne, {0, 0, 0.2f}, kAlongZ, kInfinity, false, 0, kNone},
    {"box_just_beyond_reach", Shape::Box, kNone, kNone, kOne, kNone, kOne, kFromFront, kAlongZ, 9.49f, false, 0, kNone},
    {"box_just_within_reach", Shape::Box, kNone, kNone, kOne, kNone, kOne, kFromFront, kAlongZ, 9.51f, true, 9.5f,
     kFacingFront},
    {"box_unnormalized_direction", Shape::Box, kNone, kNone, kOne, kNone, kOne, kFromFront, {0, 0, 5}, kInfinity, true,
     9.5f, kFacingFront},
    {"box_flattened", Shape::Box, kNone, kNone, {1, 1, 0}, kNone, kOne, kFromFront, kAlongZ, kInfinity, false, 0, kNone},
    {"sphere_plain", Shape::Sphere, kNone, kNone, kOne, kNone, {0.5f, 0, 0}, kFromFront, kAlongZ, kInfinity, true, 9.5f,
     kFacingFront},
    // The largest scale axis sets the radius.
    {"sphere_scaled", Shape::Sphere, kNone, kNone, {1, 3, 2}, kNone, {0.5f, 0, 0}, kFromFront, kAlongZ, kInfinity, true,
     8.5f, kFacingFront},
    {"sphere_scale_moves_center", Shape::Sphere, kNone, kNone, {2, 2, 2}, {0, 1, 0}, {0.5f, 0, 0}, {0, 2, -10}, kAlongZ,
     kInfinity, true, 9, kFacingFront},
    {"sphere_offset_center_missed", Shape::Sphere, kNone, kNone, {2, 2, 2}, {0, 1, 0}, {0.5f, 0, 0}, kFromFront, kAlongZ,
     kInfinity, false, 0, kNone},
    {"sphere_rotation_moves_center", Shape::Sphere, kNone, {0, 0, 90}, kOne, {0, 2, 0}, {0.5f, 0, 0}, {-2, 0, -10},
     kAlongZ, kInfinity, true, 9.5f, kFacingFront},
    {"sphere_off_axis", Shape::Sphere, kNone, kNone, kOne, kNone, {1, 0, 0}, {0.6f, 0, -10}, kAlongZ, kInfinity, true,
     10 - 0.8f, {0.6f, 0, -0.8f}},
    {"sphere_start_inside", Shape::Sphere, kNone, kNone, kOne, kNone, {0.5f, 0, 0}, kNone, kAlongZ, kInfinity, false, 0,
     kNone},
    {"sphere_pointing_away", Shape::Sphere, kNone, kNone, kOne, kNone, {0.5f, 0, 0}, kFromFront, {0, 0, -1}, kInfinity,
     false, 0, kNone},
    {"sphere_beyond_reach", Shape::Sphere, kNone, kNone, kOne, kNone, {0.5f, 0, 0}, kFromFront, kAlongZ, 9, false, 0,
     kNone},
};

class ShapeCasts : public ::testing::TestWithParam<CastCase> {
protected:
    Engine e;
};

// Each row is cast twice, through the collider itself and through the world, and both must agree
// on hit or miss. GoogleTest builds a new fixture for each row, so the shape is alone in its
// engine.
TEST_P(ShapeCasts, HitsThroughTheObjectsTransform) {
    const CastCase& c = GetParam();
    e.time().setFixedStep(1.f / 60);
    GameObject* o = e.createObject("shape");
    // The transform and the collider's fields are set without a step in between, so both casts
    // have to work from the current values.
    o->setPosition(c.position);
    o->setLocalEulerAngles(c.euler);
    o->setLocalScale(c.scale);
    Collider* collider;
    if (c.shape == Shape::Box) {
        auto* box = o->addComponent<BoxCollider>();
        box->center = c.center;
        box->size = c.size;
        collider = box;
    } else {
        auto* sphere = o->addComponent<SphereCollider>();
        sphere->center = c.center;
        sphere->radius = c.size.x;
        collider = sphere;
    }
    Ray ray(c.origin, c.direction);
    auto own = collider->raycast(ray, c.maxDistance);
    auto world = e.physics().raycast(ray, c.maxDistance);
    // These are ASSERTs because the lines below dereference the world hit; a wrong miss has to end
    // the test here.
    ASSERT_EQ(own.has_value(), c.hits);
    ASSERT_EQ(world.has_value(), c.hits);
    if (!c.hits) return;
    EXPECT_EQ(world->collider, collider);
    EXPECT_EQ(world->gameObject(), o);
    EXPECT_NEAR(world->distance, c.distance, 1e-4f);
    // The expected point is derived from the ray at the row's distance, so the table need not
    // spell it out.
    expectNear(world->point, ray.point(c.distance));
    expectNear(world->normal, c.normal);
}

// The row's name becomes the test's suffix, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeCasts, ::testing::ValuesIn(kCasts),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixture for worlds with several colliders. Its boxes stand along the z axis in the path of one
// shared ray, so their z alone decides which comes first.
class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override { e.time().setFixedStep(1.f / 60); }
    // Adds a box of default size, whose front face lies 0.5 before z. The forward ray meets it at
    // z + 10 - 0.5, so a box at -2 is hit at 7.5.
    BoxCollider* box(const char* name, float z, int layer = 0) {
        GameObject* o = e.createObject(name);
        o->setLayer(layer);
        o->setPosition({0, 0, z});
        return o->addComponent<BoxCollider>();
    }
    const Ray forward{{0, 0, -10}, {0, 0, 1}};
    Engine e;
};

// The boxes are created out of distance order, so results returned in creation order would fail.
TEST_F(RaycastTest, NearestHitWinsAndAllHitsComeSortedByDistance) {
    BoxCollider* far = box("far", 6);
    BoxCollider* near = box("near", -2);
    BoxCollider* middle = box("middle", 3);
    // Triggers count for ray casts too: this box must still appear between the other two.
    middle->isTrigger = true;
    // Moved off the axis after creation; a cast that still used the first position would find a
    // fourth hit.
    box("aside", 0)->gameObject()->setPosition({5, 0, 0});

    auto hit = e.physics().raycast(forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-4f);

    auto all = e.physics().raycastAll(forward);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, middle);
    EXPECT_EQ(all[2].collider, far);
    // The hits lie at 7.5, 12.5 and 15.5, so a reach of 13 drops the last.
    EXPECT_EQ(e.physics().raycastAll(forward, 13).size(), 2u);
}

TEST_F(RaycastTest, LayerMaskSelectsLayers) {
    box("default", -2, 0);
    BoxCollider* water = box("water", 2, 4);
    box("ignored", 4, 2);

    // The box on layer 0 is nearer, but a mask with only bit 4 must look past it.
    auto hit = e.physics().raycast(forward, kInfinity, layerBit(4));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, water);
    EXPECT_EQ(e.physics().raycastAll(forward, kInfinity, layerBit(4) | layerBit(0)).size(), 2u);
    EXPECT_FALSE(e.physics().raycast(forward, kInfinity, layerBit(7)));
    // An empty mask selects no layer; it does not mean all of them.
    EXPECT_FALSE(e.physics().raycast(forward, kInfinity, 0));
    // The default mask covers the three layers used here, including layer 2.
    EXPECT_EQ(e.physics().raycastAll(forward).size(), 3u);
}

TEST_F(RaycastTest, OnlyEnabledCollidersOnActiveObjectsCount) {
    BoxCollider* front = box("front", -2);
    BoxCollider* back = box("back", 2);
    GameObject* parent = e.createObject("parent");
    BoxCollider* child = box("child", -4);
    child->gameObject()->setParent(parent);

    // Casts afresh on each call, so a change of state must show at once, without a step in
    // between.
    auto first = [&] {
        auto hit = e.physics().raycast(forward);
        return hit ? hit->collider : nullptr;
    };
    EXPECT_EQ(first(), child);
    // The child's own flag is untouched; being under an inactive parent is enough to hide its
    // collider.
    parent->setActive(false);
    EXPECT_EQ(first(), front);
    front->setEnabled(false);
    EXPECT_EQ(first(), back);
    EXPECT_FALSE(front->raycast(forward)) << "a disabled collider does not answer for itself either";
    front->setEnabled(true);
    parent->setActive(true);
    EXPECT_EQ(first(), child);

    e.destroy(child->gameObject());
    EXPECT_EQ(first(), child) << "destruction waits for the end of the frame";
    // A step of zero time still runs the end of the frame, where pending destruction is carried
    // out.
    e.step(0);
    EXPECT_EQ(first(), front);
    // This destroys the collider component alone, not its object.
    e.destroy(front);
    e.step(0);
    EXPECT_EQ(first(), back);
}

TEST_F(RaycastTest, ColliderOwnCastIgnoresTheOthers) {
    box("blocker", -2);
    BoxCollider* button = box("button", 2);
    auto hit = button->raycast(forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, button);
    EXPECT_NEAR(hit->distance, 11.5f, 1e-4f);
}

// The 2D collider is nearer to the ray's origin, so it would win if world casts considered it.
TEST_F(RaycastTest, WorldCastsSeeOnlyThreeDimensionalColliders) {
    GameObject* flat = e.createObject("flat");
    flat->setPosition({0, 0, -5});
    flat->addComponent<BoxCollider2D>();
    BoxCollider* solid = box("solid", 0);
    auto hit = e.physics().raycast(forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, solid);
    EXPECT_EQ(e.physics().raycastAll(forward).size(), 1u);
}

// The clone must carry the field values over and register a separate collider, found at the
// clone's position rather than the original's.
TEST_F(RaycastTest, ACloneGetsAColliderOfItsOwn) {
    BoxCollider* original = box("original", 0);
    original->isTrigger = true;
    GameObject* copy = e.instantiate(*original->gameObject());
    copy->setPosition({0, 0, -3});
    auto* copied = copy->getComponent<BoxCollider>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->isTrigger);
    auto hit = e.physics().raycast(forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, copied);
    e.destroy(copy);
    e.step(0);
    // Compares the whole list, so a collider left behind by the destroyed copy would show up here.
    EXPECT_EQ(e.physics().colliders(), (std::vector<Collider*>{original}));
}

}  // namespace
