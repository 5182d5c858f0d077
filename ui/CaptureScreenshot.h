#pragma once
// The photo of the finished cake. CaptureScreen(obj) hides OBJ and every object of
// `objsToHide`, lets the frame be drawn without them, reads the whole screen into a
// texture, applies it 15 frames later, and 30 frames after that hands it to a background
// thread, which encodes it as PNG (off the main thread: it takes longer than a frame) and
// 100 ms later writes it as "PelvanoScreenshot_.png" in the data folder (whole or not at
// all, the outcome in the debug log); then it switches to scene number 1 without waiting
// for the file. A screen that cannot be
// read is logged and the switch still happens; the hidden objects stay hidden (the switch
// replaces them).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class Texture;
}

class CaptureScreenshot : public engine::Behaviour {
public:
    static constexpr const char* kFileName = "PelvanoScreenshot_.png";

    std::vector<engine::GameObject*> objsToHide;

    void CaptureScreen(engine::GameObject* obj);

    static void describe(engine::TypeBuilder<CaptureScreenshot>& b);

private:
    engine::Task capture(std::unique_ptr<engine::Texture> shot);

    int imageIndex = 0;
    engine::Texture* texture = nullptr;
};
