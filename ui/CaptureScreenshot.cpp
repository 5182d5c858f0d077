#include "ui/CaptureScreenshot.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture.h"

void CaptureScreenshot::describe(engine::TypeBuilder<CaptureScreenshot>& b) {
    b.name("CaptureScreenshot")
        .field("objsToHide", &CaptureScreenshot::objsToHide)
        .op("CaptureScreen", &CaptureScreenshot::CaptureScreen);
}

void CaptureScreenshot::CaptureScreen(engine::GameObject* obj) {
    if (obj) obj->setActive(false);
    for (engine::GameObject* o : objsToHide)
        if (o) o->setActive(false);
    // The screen-sized texture is made now, in the frame of the tap, so the frame that reads
    // the screen only fills it.
    startSequence("capture",
                  capture(std::make_unique<engine::Texture>(engine().screenWidth(), engine().screenHeight())));
}

engine::Task CaptureScreenshot::capture(std::unique_ptr<engine::Texture> shot) {
    co_await engine::WaitEndOfFrame{};
    engine::Engine& e = engine();
    const std::string path = e.device().persistentDataPath() + "/" + kFileName;
    const int w = shot->width(), h = shot->height();
    std::string error;
    const bool read = engine::ScreenCapture::ReadPixels(e, 0, 0, w, h, *shot, 0, 0, error);
    if (!read) engine::Log::warning("Screenshot not taken: " + error);
    co_await engine::WaitFrames{15};
    shot->Apply();
    co_await engine::WaitFrames{15};
    co_await engine::WaitFrames{15};
    // The texture goes to the writer, which encodes it (too slow for a frame) and writes it.
    if (read) {
        std::shared_ptr<engine::Texture> picture = std::move(shot);
        e.device().backgroundWrites().write(
            path,
            [picture](std::string& png, std::string& why) {
                png = picture->EncodeToPNG();
                if (png.empty()) why = "the PNG encoder failed";
                return !png.empty();
            },
            0.1f);
    }
    e.loadScene(1);
}
