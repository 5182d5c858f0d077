// Pointer picking through the main camera and the press / drag / release hooks the engine
// delivers to the picked object's behaviours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/Picking.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "tests/support/PointerDriver.h"

using namespace engine;

namespace {

// Counts the pointer hooks an object receives and notes the frame of each drag. The fixture sets
// up a tagged main camera, places objects with a collider and a probe, and turns world points into
// screen points, so no test depends on the window's size. Most tests drive the input and compare
// {downs, drags, ups}; some ask pickObject directly. The rule they share is that a press picks its
// object once, and later drags and the release go to that object wherever the pointer is.
class PointerProbe : public Behaviour {
public:
    int downs = 0, drags = 0, ups = 0;
    std::vector<int64_t> dragFrames;
    void onPointerDown() override { ++downs; }
    void onPointerDrag() override {
        ++drags;
        dragFrames.push_back(engine().time().frameCount());
    }
    void onPointerUp() override { ++ups; }
};

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(1.f / 60);
        GameObject* c = e.createObject("Main Camera");
        c->setTag("MainCamera");
        c->setPosition({0, 0, -10});
        cam = c->addComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;
    }
    // The shape is the only thing that varies, so 2D and 3D colliders go through the same tests.
    template <class Shape>
    PointerProbe* target(const char* name, Vector3 position) {
        GameObject* o = e.createObject(name);
        o->setPosition(position);
        o->addComponent<Shape>();
        return o->addComponent<PointerProbe>();
    }
    // Drops the depth, leaving picking to find the object along the ray by itself.
    Vector2 screenOf(Vector3 world) const {
        Vector3 s = cam->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    void press(Vector2 at) { pointer::press(e, at); }
    void hold(Vector2 at) { pointer::hold(e, at); }
    void release(Vector2 at) { pointer::release(e, at); }
    static std::vector<int> calls(const PointerProbe* p) { return {p->downs, p->drags, p->ups}; }
    using Calls = std::vector<int>;

    Engine e;
    Camera* cam = nullptr;
};

TEST_F(PointerTest, PressDragAndReleaseReachTheObjectPressed) {
    PointerProbe* button = target<BoxCollider2D>("button", {2, 0, 0});
    PointerProbe* other = target<BoxCollider>("other", {-2, 0, 0});
    e.step(0);

    press(screenOf({2, 0, 0}));
    EXPECT_EQ(calls(button), (Calls{1, 0, 0})) << "no drag on the press frame";
    // Taken after the press step, so the two holds that follow must be logged at exactly the next
    // two frame numbers: one drag per frame and none for the press.
    int64_t pressFrame = e.time().frameCount();
    hold(screenOf({2.2f, 0.1f, 0}));
    hold(screenOf({-2, 0, 0}));  // dragged over the other object: still the pressed one's
    EXPECT_EQ(calls(button), (Calls{1, 2, 0}));
    EXPECT_EQ(button->dragFrames, (std::vector<int64_t>{pressFrame + 1, pressFrame + 2}));
    release(screenOf({-2, 0, 0}));
    EXPECT_EQ(calls(button), (Calls{1, 2, 1})) << "released away from the object";
    // The press is over, so moving back over the button brings neither a drag nor a second
    // release.
    hold(screenOf({2, 0, 0}));
    hold(screenOf({2, 0, 0}));
    EXPECT_EQ(calls(button), (Calls{1, 2, 1}));
    EXPECT_EQ(calls(other), (Calls{0, 0, 0}));
}

// The object is chosen on the press frame alone. Since nothing was there, the later hold and
// release over the button have no receiver.
TEST_F(PointerTest, PressOnEmptySpaceReachesNobody) {
    PointerProbe* button = target<BoxCollider2D>("button", {2, 0, 0});
    press(screenOf({0, 3, 0}));
    hold(screenOf({2, 0, 0}));  // moving onto an object while held does not press it
    release(screenOf({2, 0, 0}));
    EXPECT_EQ(calls(button), (Calls{0, 0, 0}));
}

// Both edges fall into one frame and are delivered as one down and one up with no drag. The second
// step shows that neither is repeated.
TEST_F(PointerTest, QuickClickBetweenTwoFramesIsAPressAndARelease) {
    PointerProbe* button = target<CircleCollider2D>("button", {0, 0, 0});
    e.input().setPointerPosition(screenOf({0, 0, 0}));
    e.input().setButton(0, true);
    e.input().setButton(0, false);
    e.step(0);
    e.step(0);
    EXPECT_EQ(calls(button), (Calls{1, 0, 1}));
}

// One step has to handle a release and a new press together. First gets its up, {1, 0, 1}, and
// second gets a down on that frame without a drag; the hold after it adds the one drag, {1, 1, 0}.
TEST_F(PointerTest, ReleaseAndNewPressBetweenTwoFramesEndTheOldPressFirst) {
    PointerProbe* first = target<BoxCollider2D>("first", {2, 0, 0});
    PointerProbe* second = target<BoxCollider2D>("second", {-2, 0, 0});
    press(screenOf({2, 0, 0}));
    e.input().setButton(0, false);
    e.input().setPointerPosition(screenOf({-2, 0, 0}));
    e.input().setButton(0, true);
    e.step(0);
    hold(screenOf({-2, 0, 0}));
    EXPECT_EQ(calls(first), (Calls{1, 0, 1}));
    EXPECT_EQ(calls(second), (Calls{1, 1, 0}));
}

// The release here ends a press that had no object. It must not cancel the new press made in the
// same frame: the button gets its down and no up, and the next hold still drags it.
TEST_F(PointerTest, PressHeldOnEmptySpaceThenReleasedAndPressedOnAnObjectKeepsItPressed) {
    PointerProbe* button = target<BoxCollider2D>("button", {2, 0, 0});
    press(screenOf({-2, 0, 0}));
    e.input().setButton(0, false);
    e.input().setPointerPosition(screenOf({2, 0, 0}));
    e.input().setButton(0, true);
    e.step(0);
    EXPECT_EQ(calls(button), (Calls{1, 0, 0}));
    hold(screenOf({2, 0, 0}));
    EXPECT_EQ(calls(button), (Calls{1, 1, 0}));
}

TEST_F(PointerTest, NoMainCameraPicksNothing) {
    PointerProbe* button = target<BoxCollider2D>("button", {0, 0, 0});
    // The camera itself stays enabled and in place. Taking away the tag is enough to leave the
    // engine without a main camera, and so without a ray to pick along.
    cam->gameObject()->setTag("Untagged");
    press(screenOf({0, 0, 0}));
    release(screenOf({0, 0, 0}));
    EXPECT_EQ(calls(button), (Calls{0, 0, 0}));
}

TEST_F(PointerTest, TriggersArePicked) {
    GameObject* o = e.createObject("trigger");
    o->addComponent<SphereCollider>()->isTrigger = true;
    auto* probe = o->addComponent<PointerProbe>();
    press(screenOf({0, 0, 0}));
    EXPECT_EQ(probe->downs, 1);
}

// The camera looks along +Z from z = -10, so the smaller z is the nearer. The pairs mix 2D and 3D
// shapes in both orders, since the two kinds must be compared by one distance.
TEST_F(PointerTest, TheNearestOfOverlappingObjectsIsPicked) {
    struct Pair {
        const char* name;
        bool perspective;
        bool frontIs2D, backIs2D;
        float frontZ, backZ;
    };
    const Pair pairs[] = {
        {"boxes", false, false, false, 0, 3},
        {"sprites", false, true, true, -1, 1},
        {"sprite_before_box", false, true, false, -1, 0},
        {"box_before_sprite", false, false, true, 0, 0.6f},
        {"perspective_boxes", true, false, false, 2, 5},
        {"perspective_sprite_before_box", true, true, false, -2, 0},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        // A new engine for each pair keeps the objects of earlier pairs out of the ray.
        Engine local;
        local.time().setFixedStep(1.f / 60);
        GameObject* c = local.createObject("Main Camera");
        c->setTag("MainCamera");
        c->setPosition({0.5f, 0.5f, -10});
        Camera* camera = c->addComponent<Camera>();
        camera->orthographic = !p.perspective;
        auto make = [&](const char* name, bool flat, float z) {
            GameObject* o = local.createObject(name);
            o->setPosition({0.2f, 0.1f, z});
            if (flat) o->addComponent<BoxCollider2D>();
            else o->addComponent<BoxCollider>();
            return o->addComponent<PointerProbe>();
        };
        // The back one is made first, so enabling order cannot be what decides.
        PointerProbe* back = make("back", p.backIs2D, p.backZ);
        PointerProbe* front = make("front", p.frontIs2D, p.frontZ);
        // The point is off centre for both objects, yet the ray has to cross both. In perspective
        // it shifts with depth: from the camera at x = 0.5 through 0.3 at z = 0, it is at 0.5 -
        // 0.2 * 1.5 = 0.2 when z = 5, still on the far box.
        Vector3 s = camera->worldToScreenPoint({0.3f, 0.3f, 0});
        EXPECT_EQ(pickObject(local, {s.x, s.y}), front->gameObject());
        // The same point now goes through the input, to show that the engine's own press agrees
        // with the direct call.
        local.input().setPointerPosition({s.x, s.y});
        local.input().setButton(0, true);
        local.step(0);
        EXPECT_EQ(front->downs, 1);
        EXPECT_EQ(back->downs, 0);
    }
}

// With the camera turned by 10 degrees and the targets away from the centre, a ray built from the
// position alone, or without the rotation, would miss them.
TEST_F(PointerTest, PerspectivePickFollowsTheRayOffAxis) {
    cam->orthographic = false;
    cam->fieldOfView = 60;
    cam->gameObject()->setLocalEulerAngles({0, 10, 0});
    PointerProbe* left = target<SphereCollider>("left", {-1, 1, 8});
    PointerProbe* right = target<SphereCollider>("right", {3, -1, 8});
    EXPECT_EQ(pickObject(e, screenOf({-1, 1, 8})), left->gameObject());
    EXPECT_EQ(pickObject(e, screenOf({3, -1, 8})), right->gameObject());
    // This ray runs between the spheres, passing the left one's centre at about 1.4 units and the
    // right one's at about 3.2.
    EXPECT_EQ(pickObject(e, screenOf({0, 0, 8})), nullptr);
    // Measured along the camera's forward direction, the right sphere lies about 3 * sin 10° + 18
    // * cos 10° = 18.2 units away, well past 15.
    cam->farClipPlane = 15;  // the spheres now lie beyond the far plane
    EXPECT_EQ(pickObject(e, screenOf({3, -1, 8})), nullptr);
}

// Deactivating the object ends its press for good. Making it active again while the button is
// still held does not resume the drags, and the release brings no up, so a behaviour cannot count
// on an up for every down.
TEST_F(PointerTest, ObjectDeactivatedWhilePressedGetsNoFurtherCalls) {
    PointerProbe* button = target<BoxCollider2D>("button", {0, 0, 0});
    press(screenOf({0, 0, 0}));
    hold(screenOf({0, 0, 0}));
    button->gameObject()->setActive(false);
    hold(screenOf({0, 0, 0}));
    button->gameObject()->setActive(true);
    hold(screenOf({0, 0, 0}));
    release(screenOf({0, 0, 0}));
    EXPECT_EQ(calls(button), (Calls{1, 1, 0}));
}

TEST_F(PointerTest, DisabledColliderOrInactiveObjectIsNotPicked) {
    PointerProbe* front = target<BoxCollider>("front", {0, 0, 0});
    PointerProbe* back = target<BoxCollider2D>("back", {0, 0, 2});
    // Looked up by the base type, which finds the box. With its collider off, the front object no
    // longer hides the one behind it.
    front->getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(pickObject(e, screenOf({0, 0, 0})), back->gameObject());
    back->gameObject()->setActive(false);
    // Both changes take effect on the next pick, with no engine step in between.
    EXPECT_EQ(pickObject(e, screenOf({0, 0, 0})), nullptr);
}

}  // namespace
