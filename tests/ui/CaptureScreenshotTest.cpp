// The photo: the controls are hidden in the frame that is read, the PNG has the screen's
// size and pixels, replaces the old file whole, and the switch to scene 1 comes 45 frames
// after the read whatever the write does (a folder that cannot be written is logged and
// keeps the old photo).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture.h"
#include "tests/support/Permissions.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/SceneText.h"
#include "ui/CaptureScreenshot.h"

using namespace engine;

namespace {

// A screen that is a left-to-right red ramp; each read notes the frame and whether the
// controls were shown.
struct FakeScreen : ScreenReader {
    // readScreen() follows this pointer for the frame number and the screen width, so it is set
    // before the reader is installed.
    Engine* e = nullptr;
    // Left null, a read would be recorded as made with the controls hidden, so SetUp() fills this
    // in too.
    GameObject* controls = nullptr;
    std::vector<std::pair<int64_t, bool>> reads;  // frame, controls active
    bool readScreen(int x, int y, int w, int h, std::vector<unsigned char>& rgba) override {
        // The state is noted at the moment of the read, not when the photo was asked for, so
        // controls hidden too late show up as true.
        reads.emplace_back(e->time().frameCount(), controls && controls->activeInHierarchy());
        rgba.resize(static_cast<size_t>(w) * h * 4);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                unsigned char* p = &rgba[(static_cast<size_t>(j) * w + i) * 4];
                // Red goes from 0 at the left column to 255 at the last: at width 90, column 89
                // gives 89 * 255 / 89 = 255. The division needs a screen at least 2 wide.
                p[0] = static_cast<unsigned char>((x + i) * 255 / (e->screenWidth() - 1));
                // Green marks row 0 alone, so a picture written upside down has the wrong colour
                // at (0, 0).
                p[1] = static_cast<unsigned char>(y + j == 0 ? 200 : 0);
                p[2] = 0;
                p[3] = 255;
            }
        return true;
    }
};

class CaptureScreenshotTest : public ::testing::Test {
protected:
    // The types are registered before the scene text names them, and the reader gets its engine
    // and controls before it is installed. "MainMenu" stands second in the list, which makes it
    // the scene 1 that the photo leads to.
    void SetUp() override {
        registerGameTypes();
        Log::clear();
        e.time().setFixedStep(1.f / 60);
        e.setScreenSize(90, 160);
        e.device().setPersistentDataPath(dir.path());
        ASSERT_TRUE(scenetext::loadScenes(
            e, {{"Kitchen", scenetext::objects(R"([{"name": "Controls"}, {"name": "CameraButton"},
                  {"name": "Photo", "components": [{"type": "CaptureScreenshot", "objsToHide": [{"ref": "Controls"}]}]}])")},
                {"MainMenu", scenetext::objects(R"([{"name": "Menu"}])")}}));
        controls = e.find("Controls");
        cameraButton = e.find("CameraButton");
        capture = e.find("Photo")->getComponent<CaptureScreenshot>();
        screen.e = &e;
        screen.controls = controls;
        ScreenCapture::install(e, &screen);
        e.step(0);
    }
    // Members are destroyed in reverse order, so the screen and the folder go before the engine.
    // The reader is therefore taken out first, and the wait lets a running write finish while its
    // folder is still there.
    void TearDown() override {
        ScreenCapture::uninstall(e, &screen);
        e.device().backgroundWrites().waitAll();
    }
    std::string photoPath() const { return dir.path() + "/PelvanoScreenshot_.png"; }
    // Gives the file's raw bytes, or an empty string when there is no file.
    std::string photo() const {
        std::ifstream in(photoPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Frames until the scene switches (at most LIMIT).
    int framesUntilSwitch(int limit = 200) {
        // Counting starts at 1, so the result is the number of steps taken when the switch is
        // first seen. Running past LIMIT gives -1, which no expected count equals.
        for (int n = 1; n <= limit; ++n) {
            e.step(0);
            if (e.activeSceneName() == "MainMenu") return n;
        }
        return -1;
    }

    Engine e;
    scenefiles::DataDir dir;
    FakeScreen screen;
    GameObject* controls = nullptr;
    GameObject* cameraButton = nullptr;
    CaptureScreenshot* capture = nullptr;
};

TEST_F(CaptureScreenshotTest, TheFrameReadIsTheFirstWithoutTheControlsAndThePhotoIsThatScreen) {
    const int64_t before = e.time().frameCount();
    capture->CaptureScreen(cameraButton);
    // Both are hidden inside the call itself, before any frame has run.
    EXPECT_FALSE(cameraButton->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    // One frame for the read, then the 45 of the wait.
    EXPECT_EQ(framesUntilSwitch(), 1 + 45);
    ASSERT_EQ(screen.reads.size(), 1u);
    EXPECT_EQ(screen.reads[0], (std::pair<int64_t, bool>{before + 1, false}));

    // The file is written in the background and may lag behind the scene switch, so the log and
    // the file are looked at only after this wait.
    e.device().backgroundWrites().waitAll();
    EXPECT_TRUE(Log::contains("File written: " + photoPath()));
    std::string error;
    auto png = Texture::decodePNG(photo(), error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width(), 90);
    EXPECT_EQ(png->height(), 160);
    // Column 0 has no red and row 0 has green 200; the next check, at the last column and away
    // from row 0, gets full red and no green.
    EXPECT_EQ(png->GetPixel(0, 0), Color::rgba8(0, 200, 0, 255));
    EXPECT_EQ(png->GetPixel(89, 100), Color::rgba8(255, 0, 0, 255));
}

TEST_F(CaptureScreenshotTest, ASecondPhotoReplacesTheFirstWholeAndLeavesNoTemporaryFile) {
    // This text is no PNG, so a photo that decodes later proves that the old content is gone.
    dir.write("PelvanoScreenshot_.png", "an old photo");
    capture->CaptureScreen(cameraButton);
    framesUntilSwitch();
    e.device().backgroundWrites().waitAll();
    std::string error;
    EXPECT_TRUE(Texture::decodePNG(photo(), error)) << error;
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) names.push_back(f.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"PelvanoScreenshot_.png"});
}

TEST_F(CaptureScreenshotTest, AnUnwritableFolderIsLoggedKeepsTheOldPhotoAndTheGameStillMovesOn) {
    dir.write("PelvanoScreenshot_.png", "an old photo");
    // Without write permission on the folder no new file can be created in it or renamed into
    // place.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    {
        permissions::PermissionsBite bite;  // the writer thread starts within it
        capture->CaptureScreen(cameraButton);
        EXPECT_EQ(framesUntilSwitch(), 46);
        // Waiting inside the block keeps the whole write within the life of BITE.
        e.device().backgroundWrites().waitAll();
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(photo(), "an old photo");
    // The two log texts differ right after "File", so a failure line cannot pass for a success
    // line in the next check.
    EXPECT_TRUE(Log::contains("File not written: "));
    EXPECT_FALSE(Log::contains("File written: "));
}

TEST_F(CaptureScreenshotTest, AScreenThatCannotBeReadIsLoggedAndTheSwitchStillHappens) {
    // With no reader there is nothing to read from. TearDown() makes this same call again at the
    // end of the test.
    ScreenCapture::uninstall(e, &screen);
    capture->CaptureScreen(cameraButton);
    EXPECT_EQ(framesUntilSwitch(), 46);
    EXPECT_TRUE(Log::contains("Screenshot not taken: "));
    // Checked without a wait: a failed read must not leave a write in the queue.
    EXPECT_EQ(e.device().backgroundWrites().pending(), 0u);
    EXPECT_FALSE(std::filesystem::exists(photoPath()));
}

// On the frames' clock (scripts) the writer's moment is six frames of 1/60 s: the file is
// written and logged at the end of the sixth frame after the switch, never before, however
// slow or fast its thread.
TEST_F(CaptureScreenshotTest, OnTheFramesClockTheWriteIsReportedInTheFrameThatReachesItsTime) {
    e.device().backgroundWrites().followFrames([this] { return e.time().realtimeSinceStartup(); });
    capture->CaptureScreen(cameraButton);
    EXPECT_EQ(framesUntilSwitch(), 46);
    for (int n = 1; n < 6; ++n) {
        e.step(0);
        EXPECT_FALSE(Log::contains("File written: ")) << n;
    }
    EXPECT_EQ(e.device().backgroundWrites().pending(), 1u);
    e.step(0);
    EXPECT_TRUE(Log::contains("File written: " + photoPath()));
    EXPECT_EQ(e.device().backgroundWrites().pending(), 0u);
    std::string error;
    EXPECT_TRUE(Texture::decodePNG(photo(), error)) << error;
}

}  // namespace
