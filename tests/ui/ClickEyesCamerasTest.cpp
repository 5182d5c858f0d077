// The click button's messages and their "-1" markers, the eyes that watch the finger, and
// the camera fitters at phone, tablet and landscape sizes.
#include "platform/render/SpriteKit.h"
#include "tests/cooking/KitchenFixture.h"
#include "ui/ButtonClick.h"
#include "ui/FollowEyes.h"
#include "ui/PixelDensityCamera.h"
#include "ui/ScaleWithCamera.h"
#include "ui/ToolkitScaleWithCamera.h"

using namespace kitchen;

namespace {

// The receiving end of the button: each method adds one line to a list, so a test can compare
// which messages came, in what order and with which argument.
struct Calls : Behaviour {
    std::vector<std::string> got;  // "Down()", "Up(text)", "Up(@object)", ...
    void Down() { got.push_back("Down()"); }
    void DownText(std::string t) { got.push_back("Down(" + t + ")"); }
    void Up(GameObject* o) { got.push_back("Up(@" + (o ? o->name() : std::string("null")) + ")"); }
    void UpText(std::string t) { got.push_back("Up(" + t + ")"); }
    // The names given here are what a scene's "ActionDownMethodCall" and "ActionUpMethodCall"
    // refer to. The text versions have names of their own, yet record plain "Down(...)" and
    // "Up(...)".
    static void describe(TypeBuilder<Calls>& b) {
        b.name("Calls").op("Down", &Calls::Down).op("DownText", &Calls::DownText).op("Up", &Calls::Up).op("UpText",
                                                                                                      &Calls::UpText);
    }
};

// FIELDS is pasted into the ButtonClick component right after a comma, so it must hold at least
// one JSON member and end without a comma. An empty EXPECTED means that no message may arrive.
struct ClickCase {
    const char* name;
    const char* fields;
    std::vector<std::string> expected;
};

class ButtonClickTest : public KitchenTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickTest, SendsItsDownAndUpMessagesWithTheirArguments) {
    // Registered before the load, because the scene text names this type.
    Registry::add<Calls>();
    ASSERT_TRUE(load(std::string(R"({"name": "Receiver", "components": [{"type": "Calls"}]},
      {"name": "Camera", "components": [{"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "ButtonClick", "TargetObject": {"ref": "Receiver"}, )") + GetParam().fields + "}]}"));
    frame();
    GameObject* button = find("Camera");
    press(button);
    // The release is at the button's own position, so it lands on the collider that was pressed.
    release(button->position());
    EXPECT_EQ(find("Receiver")->getComponent<Calls>()->got, GetParam().expected);
}

// Without parameters, Down comes with no argument and Up with the button's own object, here named
// "Camera". With parameters, both pass the text, and "3" stays a string. A disabled component
// sends neither.
INSTANTIATE_TEST_SUITE_P(
    , ButtonClickTest,
    ::testing::Values(
        ClickCase{"Defaults", R"("ActionDownMethodCall": "Down", "ActionUpMethodCall": "Up")", {"Down()", "Up(@Camera)"}},
        ClickCase{"Texts", R"("ActionDownMethodCall": "DownText", "ActionUpMethodCall": "UpText",
                  "ItemDownParam": "3", "ItemUpParam": "photo")", {"Down(3)", "Up(photo)"}},
        ClickCase{"UpOnly", R"("ActionUpMethodCall": "Up")", {"Up(@Camera)"}},
        ClickCase{"Disabled", R"("enabled": false, "ActionDownMethodCall": "Down", "ActionUpMethodCall": "Up")", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitchenTest, ButtonClickSendsNothingWhenReleasedWhereNoColliderIs) {
    Registry::add<Calls>();
    ASSERT_TRUE(load(R"({"name": "Receiver", "components": [{"type": "Calls"}]},
      {"name": "Camera", "components": [{"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "ButtonClick", "TargetObject": {"ref": "Receiver"}, "ActionUpMethodCall": "Up"}]})"));
    frame();
    press(find("Camera"));
    // The button's box is only 1 x 1, so this point is well off it. No down message is set, so
    // even the press leaves the list empty.
    release({3, 3, 0});
    EXPECT_TRUE(find("Receiver")->getComponent<Calls>()->got.empty());
}

// The angle is taken after each axis is scaled to the viewport. A finger 1 right and 1 up of the
// eyes gives atan2(0.1, 0.178), about 29.4 degrees, where plain world units would give 45.
TEST_F(KitchenTest, TheEyesPointAtTheFingerInViewportTerms) {
    ASSERT_TRUE(load(R"({"name": "Eyes", "position": [0, -2, 0], "components": [{"type": "FollowEyes"}]})"));
    GameObject* eyes = find("Eyes");
    struct Case {
        Vector3 finger;
        float degrees;
    };
    // The screen is 5.625 x 10 world units: 1 unit right is 0.178 of the viewport, 1 up 0.1.
    for (Case c : {Case{{2, -2, 0}, 0}, Case{{0, 1, 0}, 90}, Case{{-1, -2, 0}, 180},
                   Case{{1, -1, 0}, std::atan2(0.1f, 1 / 5.625f) * 57.29578f}}) {
        hold(c.finger);
        float z = eyes->eulerAngles().z;
        // Brings an angle just under 360 next to 0, so 359.98 compares as -0.02. The limit lies
        // above 180 so that 180.02, a good answer for the leftward case, is not turned into
        // -179.98.
        if (z > 180.5f) z -= 360;
        EXPECT_NEAR(z, c.degrees, 0.05f) << c.finger.x << ", " << c.finger.y;
    }
}

struct ScreenCase {
    int w, h;
    // The first is the height / 200: 640 gives 3.2. The second scales the height as if the screen
    // were 640 wide, rounds it and divides by 200: 360 x 640 gives 1138 / 200 = 5.69.
    float pixelDensity, scaleWithCamera;  // sizes for the defaults
};

class CameraFitterTest : public KitchenTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CameraFitterTest, EachFitterSetsItsCamerasSizeFromTheScreen) {
    // The first object lists no camera of its own, and its fitter's result is read from the main
    // camera. The other two fitters are checked on the cameras beside them.
    ASSERT_TRUE(load(R"({"name": "Fitters", "components": [{"type": "PixelDensityCamera"}]},
      {"name": "Second", "components": [{"type": "Camera", "orthographic": true}, {"type": "ScaleWithCamera"}]},
      {"name": "Kit", "components": [{"type": "Camera", "orthographic": true}, {"type": "KitCamera"},
                                     {"type": "ToolkitScaleWithCamera"}]})"));
    const ScreenCase c = GetParam();
    // The size changes after the scene is loaded, so the fitters have one frame to pick it up.
    e.setScreenSize(c.w, c.h);
    frame();
    EXPECT_FLOAT_EQ(Camera::main(e)->orthographicSize, c.pixelDensity);
    EXPECT_FLOAT_EQ(find("Second")->getComponent<Camera>()->orthographicSize, c.scaleWithCamera);
    // This object carries two kinds of camera, and both must end up with the same size.
    EXPECT_FLOAT_EQ(find("Kit")->getComponent<KitCamera>()->orthographicSize, c.scaleWithCamera);
    EXPECT_FLOAT_EQ(find("Kit")->getComponent<Camera>()->orthographicSize, c.scaleWithCamera);
}

// 640 / 360 * 640 = 1137.78 -> 1138; 640 / 1440 * 3200 = 1422.2 -> 1422; 640 / 1280 * 720 = 360;
// 640 / 600 * 1001 = 1067.73 -> 1068; 640 / 256 * 101 = 252.5 -> 252 (halves to even).
INSTANTIATE_TEST_SUITE_P(, CameraFitterTest,
                         ::testing::Values(ScreenCase{640, 960, 4.8f, 4.8f}, ScreenCase{360, 640, 3.2f, 5.69f},
                                           ScreenCase{720, 1280, 6.4f, 5.69f}, ScreenCase{1440, 3200, 16, 7.11f},
                                           ScreenCase{1280, 720, 3.6f, 1.8f}, ScreenCase{256, 101, 0.505f, 1.26f}),
                         [](const auto& info) {
                             // Gives test names such as "360x640", so two cases must not share a
                             // screen size.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// The kitchen's camera: the fitters fit its width, the floor keeps its height on wide screens.
TEST_F(KitchenTest, TheKitchenCameraShowsItsWholeWidthAndHeightOnAnyScreen) {
    // Both fitters get the same target width, so they agree on the size whichever runs last; the
    // floor of 6.4 applies on top of their result.
    ASSERT_TRUE(load(R"({"name": "KitchenCamera", "components": [{"type": "Camera", "orthographic": true},
      {"type": "ScaleWithCamera", "targetWidth": 720}, {"type": "ToolkitScaleWithCamera", "targetWidth": 720},
      {"type": "KitCamera"}, {"type": "CameraKeepsHeight", "minOrthographicSize": 6.4}]})"));
    struct Case {
        int w, h;
        float size;
    };
    // At width 720 the heights scale to 1280, 1600, 405 and 960, which gives 6.4, 8, 2.025 and
    // 4.8; the last two are raised to 6.4. One scene goes through all the sizes, so the 8 of the
    // tall screen must also come down again.
    for (Case c : {Case{360, 640, 6.4f}, Case{1440, 3200, 8}, Case{1280, 720, 6.4f}, Case{1536, 2048, 6.4f}}) {
        e.setScreenSize(c.w, c.h);
        frame();
        auto* camera = find("KitchenCamera")->getComponent<Camera>();
        EXPECT_NEAR(camera->orthographicSize, c.size, 1e-4f) << c.w << "x" << c.h;
        // Twice the size is the height in world units, and times the aspect it is the width: 12.8
        // * 0.5625 = 7.2 at 360 x 640. That is an exact fit, hence the small tolerance.
        EXPECT_GE(camera->orthographicSize * 2 * camera->aspect(), 7.2f - 1e-3f) << "the whole width shows";
    }
}

}  // namespace
