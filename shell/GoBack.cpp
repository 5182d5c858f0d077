/*
 * Turns a back key press into one outcome: a button's click, quitting the app or a scene switch.
 */
#include "shell/GoBack.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/UIButton.h"
#include "shell/LoadingOverlay.h"

void GoBack::describe(engine::TypeBuilder<GoBack>& b) {
    b.name("GoBack")
        .field("buttons", &GoBack::buttons)
        .field("sceneName", &GoBack::sceneName)
        .names("Scene")
        .field("openedFrom", &GoBack::openedFrom)
        .names("Scene");
}

void GoBack::onUpdate() {
    if (!engine().input().backKeyDown() || leaving_) return;
    for (engine::GameObject* o : buttons) {
        auto* button = o ? o->getComponent<engine::UIButton>() : nullptr;
        // Null entries, objects without a UIButton and buttons whose click returns false fall
        // through to the next entry.
        if (button && button->click()) return;
    }
    if (sceneName.empty() || (!openedFrom.empty() && engine().previousSceneName() != openedFrom)) {
        engine().device().quit();
        return;
    }
    // Set before the sequence starts and not cleared here, so presses during its roughly 1.5 s of
    // waits neither click buttons nor start a second switch.
    leaving_ = true;
    startSequence("GoBack", LoadingOverlay::switchScene(engine(), [] {}, sceneName));
}
