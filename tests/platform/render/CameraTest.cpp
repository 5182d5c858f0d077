// Camera conversions between world, viewport and screen, the pointer ray, the drawing
// matrices, and which camera is the main one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

using namespace engine;

namespace {

// Compares each axis on its own, so the distance between the points can be somewhat larger than
// the tolerance.
void expectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct CameraCase {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;  // the camera ignores its object's scale
    int width, height;
};

// Both projections, portrait, landscape and square screens, and turned cameras. The two cases with
// a scale other than 1 must give the same results as unscaled ones, since inFront() leaves the
// scale out.
const CameraCase kCameras[] = {
    {"ortho_portrait", true, {0, 0, -10}, {0, 0, 0}, {1, 1, 1}, 720, 1280},
    {"perspective_portrait", false, {0, 0, -10}, {0, 0, 0}, {1, 1, 1}, 720, 1280},
    {"perspective_tilted_landscape", false, {3, 4, -7}, {20, 35, 10}, {1, 1, 1}, 1280, 720},
    {"ortho_turned_scaled", true, {-2, 1, 5}, {0, 90, 0}, {3, 3, 3}, 720, 1280},
    {"perspective_looking_down", false, {0, 12, 0}, {90, 0, 0}, {1, 2, 1}, 1000, 1000},
};

class CameraConversions : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override {
        const CameraCase& c = GetParam();
        e.time().setFixedStep(1.f / 60);
        // The screen's shape sets the width of the view: with the half height of 4 below, 720 x
        // 1280 gives a half width of 2.25 units.
        e.setScreenSize(c.width, c.height);
        GameObject* o = e.createObject("Main Camera");
        o->setTag("MainCamera");
        o->setPosition(c.position);
        o->setLocalEulerAngles(c.euler);
        o->setLocalScale(c.scale);
        cam = o->addComponent<Camera>();
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 4;
        cam->fieldOfView = 50;
    }
    // Turns a point given in the camera's own axes into world space from the case's data alone,
    // without asking the camera, so it can serve as the expected value. local.z is the depth: for
    // the first camera, (1, 0, 10) becomes (1, 0, 0).
    Vector3 inFront(Vector3 local) const {
        return GetParam().position + Quaternion::euler(GetParam().euler) * local;
    }
    Engine e;
    Camera* cam = nullptr;
};

TEST_P(CameraConversions, ScreenCentreIsOnTheCameraAxis) {
    const CameraCase& c = GetParam();
    Vector3 centre{c.width / 2.f, c.height / 2.f, 0};
    for (float d : {0.5f, 7.f, 300.f}) {
        // The z of a screen point is its distance along the camera's forward axis, in world units.
        centre.z = d;
        Vector3 onAxis = c.position + cam->forward() * d;
        // The tolerance grows with the distance, as rounding does: 0.0005 at half a unit and 0.3
        // at 300.
        expectNear(cam->screenToWorldPoint(centre), onAxis, 1e-3f * d);
        expectNear(cam->worldToScreenPoint(onAxis), centre, 1e-2f);
    }
}

TEST_P(CameraConversions, CameraRightIsScreenRightAndCameraUpIsScreenUp) {
    const CameraCase& c = GetParam();
    Vector3 right = cam->worldToScreenPoint(inFront({1, 0, 10}));
    // The extra pixel keeps a result that is merely rounded away from the centre from passing.
    EXPECT_GT(right.x, c.width / 2.f + 1);
    EXPECT_NEAR(right.y, c.height / 2.f, 1e-2f);
    Vector3 up = cam->worldToScreenPoint(inFront({0, 1, 10}));
    EXPECT_GT(up.y, c.height / 2.f + 1);
    EXPECT_NEAR(up.x, c.width / 2.f, 1e-2f);
    // The depth is measured along the forward axis, so moving the point up by 1 leaves it at 10.
    EXPECT_NEAR(up.z, 10, 1e-3f);
}

TEST_P(CameraConversions, WorldScreenAndViewportRoundTrip) {
    const CameraCase& c = GetParam();
    // Some points lie outside the view, for example x = -3 for a half width of 2.25, so the
    // conversions must not clamp to the screen.
    for (Vector3 local : {Vector3{0, 0, 5}, Vector3{1.5f, -2, 12}, Vector3{-3, 2.5f, 40}, Vector3{0.25f, 0.5f, 0.4f}}) {
        Vector3 world = inFront(local);
        Vector3 screen = cam->worldToScreenPoint(world);
        Vector3 viewport = cam->worldToViewportPoint(world);
        EXPECT_NEAR(screen.z, local.z, 1e-3f);
        // Viewport coordinates are fractions of the screen, so 0.5 on a 720 pixel width is pixel
        // 360; the depth is the same in both.
        expectNear(screen, {viewport.x * c.width, viewport.y * c.height, viewport.z}, 1e-2f);
        expectNear(cam->screenToWorldPoint(screen), world, 1e-3f * local.z);
        expectNear(cam->viewportToWorldPoint(viewport), world, 1e-3f * local.z);
    }
}

TEST_P(CameraConversions, PointerRayStartsOnTheNearPlaneAndRunsThroughThePoint) {
    const CameraCase& c = GetParam();
    for (Vector2 s : {Vector2{0, 0}, Vector2{c.width / 2.f, c.height / 2.f}, Vector2{c.width * 0.8f, c.height * 0.3f}}) {
        Ray ray = cam->screenPointToRay(s);
        EXPECT_NEAR(ray.direction.length(), 1, 1e-5f);
        // The distance to the near plane is measured along the forward axis, not along the ray,
        // which in perspective is longer towards the corners.
        EXPECT_NEAR(dot(ray.origin - c.position, cam->forward()), cam->nearClipPlane, 1e-4f);
        expectNear(ray.origin, cam->screenToWorldPoint({s.x, s.y, cam->nearClipPlane}), 1e-4f);
        Vector3 far = cam->screenToWorldPoint({s.x, s.y, 25});
        // The direction has length 1, so this projection is the distance along the ray to the
        // point at depth 25.
        float t = dot(far - ray.origin, ray.direction);
        EXPECT_GT(t, 0);
        expectNear(ray.point(t), far, 2e-3f);
        // Orthographic rays are all parallel to the view; only their origins differ.
        if (c.orthographic) expectNear(ray.direction, cam->forward(), 1e-5f);
    }
}

TEST_P(CameraConversions, DrawingMatricesAgreeWithTheViewport) {
    Matrix4 view = cam->worldToCameraMatrix();
    // The view matrix flips z: a point 5 in front of the camera lands at -5.
    expectNear(view.multiplyPoint3x4(inFront({1, 2, 5})), {1, 2, -5}, 1e-4f, "eye space looks down -Z");
    Matrix4 vp = cam->viewProjectionMatrix();
    for (Vector3 local : {Vector3{0, 0, 5}, Vector3{1.5f, -2, 12}, Vector3{-3, 2.5f, 40}}) {
        Vector3 world = inFront(local);
        Vector3 ndc = vp.multiplyPoint(world);
        Vector3 viewport = cam->worldToViewportPoint(world);
        // Normalized device coordinates run from -1 to 1 and the viewport from 0 to 1, hence the
        // shift and the halving.
        EXPECT_NEAR((ndc.x + 1) / 2, viewport.x, 1e-4f);
        EXPECT_NEAR((ndc.y + 1) / 2, viewport.y, 1e-4f);
    }
    // The near plane maps to -1 and the far plane to 1, the depth range that OpenGL uses.
    EXPECT_NEAR(vp.multiplyPoint(inFront({0, 0, cam->nearClipPlane})).z, -1, 1e-3f);
    EXPECT_NEAR(vp.multiplyPoint(inFront({0, 0, cam->farClipPlane})).z, 1, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraConversions, ::testing::ValuesIn(kCameras),
                         [](const auto& info) { return std::string(info.param.name); });

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { e.time().setFixedStep(1.f / 60); }
    // The default tag makes the camera a candidate for Camera::main(). At z = -10, points on the
    // world's z = 0 plane are at depth 10.
    Camera* camera(const char* name, const char* tag = "MainCamera") {
        GameObject* o = e.createObject(name);
        o->setTag(tag);
        o->setPosition({0, 0, -10});
        return o->addComponent<Camera>();
    }
    Engine e;
};

TEST_F(CameraTest, ViewEdgesFollowSizeFieldOfViewAndAspect) {
    Camera* cam = camera("cam");
    e.setScreenSize(720, 1280);
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // Half height 5; half width 5 * 720 / 1280.
    expectNear(cam->worldToScreenPoint({2.8125f, 5, 0}), {720, 1280, 10}, 1e-2f);
    // At depth 40 the edge is still 2.8125 units out, because an orthographic view does not widen
    // with distance.
    expectNear(cam->worldToScreenPoint({-2.8125f, -5, 30}), {0, 0, 40}, 1e-2f);

    // The size changes after the camera was made, so the conversions must use the current aspect,
    // now 2.
    e.setScreenSize(1000, 500);
    cam->orthographic = false;
    cam->fieldOfView = 90;
    // Ten units away a 90-degree view is 20 high and 40 wide.
    expectNear(cam->worldToViewportPoint({20, 10, 0}), {1, 1, 10}, 1e-4f);
    expectNear(cam->worldToViewportPoint({10, -5, 0}), {0.75f, 0.25f, 10}, 1e-4f);
    // At depth 20 the view is 80 wide and 40 high, so the point that was on the corner at depth 10
    // is now only halfway out from the centre: 0.5 + 20/80 = 0.75.
    expectNear(cam->worldToViewportPoint({20, 10, 10}), {0.75f, 0.75f, 20}, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveTaggedObject) {
    EXPECT_EQ(Camera::main(e), nullptr);
    Camera* untagged = camera("other", "Untagged");
    EXPECT_EQ(Camera::main(e), nullptr);
    Camera* off = camera("off");
    off->setEnabled(false);
    Camera* hidden = camera("hidden");
    hidden->gameObject()->setActive(false);
    EXPECT_EQ(Camera::main(e), nullptr);
    Camera* first = camera("first");
    Camera* second = camera("second");
    EXPECT_EQ(Camera::main(e), first);
    first->gameObject()->setActive(false);
    EXPECT_EQ(Camera::main(e), second);
    // "off" was created before "second", so it becomes the main camera once enabled: the order of
    // creation counts, not the order of enabling.
    off->setEnabled(true);
    EXPECT_EQ(Camera::main(e), off);
    (void)untagged;
}

TEST_F(CameraTest, CamerasDrawFromLowToHighDepth) {
    Camera* a = camera("a");
    Camera* b = camera("b");
    Camera* c = camera("c");
    Camera* off = camera("off");
    a->depth = 2;
    b->depth = -1;
    c->depth = 2;
    off->setEnabled(false);
    // "a" and "c" share depth 2 and keep the order in which they were made; the disabled camera is
    // left out.
    EXPECT_EQ(Camera::allByDepth(e), (std::vector<Camera*>{b, a, c}));
}

}  // namespace
