#pragma once
// The photo of the finished cake. CaptureScreen(obj) hides OBJ and every object of
// `objsToHide`, lets the frame be drawn without them, reads the whole screen into a
// texture, applies it, encodes it as PNG and has it written as "PelvanoScreenshot_.png" in
// the data folder by a background thread (100 ms after it starts; whole or not at all, the
// outcome in the debug log), then switches to scene number 1. The three steps after the
// read lie 15 frames apart; the switch does not wait for the file. A screen that cannot be
// read is logged and the switch still happens; the hidden objects stay hidden (the switch
// replaces them).
//
// Scene keys: objsToHide ([]).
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
    engine::Task capture();

    int imageIndex = 0;
    engine::Texture* texture = nullptr;
};
