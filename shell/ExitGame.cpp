/*
 * Polls the back key every frame and quits without asking.
 */
#include "shell/ExitGame.h"

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"

void ExitGame::onUpdate() {
    if (engine().input().backKeyDown()) engine().device().quit();
}
