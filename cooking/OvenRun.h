#pragma once
// Runs the oven's bake between the oven's own behaviours, which know nothing of each other:
// the door opened by a tap brings the tray's tool to life; the tray set on the rack
// (its hand-over, `TrayIn`) closes the door and lets the dial be turned; the dial turned to
// its mark (`StartBaking`) lights the oven, hums, flickers the oven light and fills the
// baking bar, lighting its stars a third at a time; the bar full, the oven dings, the door
// opens, what shows the raw cake gives way to what shows it baked, and the next tool is
// told. The bake runs once.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/time/Timers.h"

namespace engine {
struct AudioClip;
class AudioSource;
class SpriteRenderer;
}
class OvenManager;
class ProgressBarManager;

class OvenRun : public engine::Behaviour {
public:
    static constexpr float kFlickerInterval = 0.12f;

    OvenManager* oven = nullptr;
    // Sent "InitiateObject" when the door opens.
    engine::GameObject* tray = nullptr;
    // Its BoxCollider2D is enabled by TrayIn.
    engine::GameObject* dial = nullptr;
    ProgressBarManager* bar = nullptr;
    // Sent "ChangeIntensity" every kFlickerInterval seconds while baking.
    engine::GameObject* flickerLight = nullptr;
    // Active while baking.
    engine::GameObject* bakeLight = nullptr;
    // Lit one by one, with the sprite starLit.
    std::vector<engine::SpriteRenderer*> stars;
    std::string starLit;
    // Plays while baking.
    engine::AudioSource* hum = nullptr;
    engine::AudioClip* doneClip = nullptr;
    // Deactivated (rawLook) and activated (bakedLook) as the bake ends.
    std::vector<engine::GameObject*> rawLook;
    std::vector<engine::GameObject*> bakedLook;
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;

    void onStart() override;
    void onUpdate() override;

    void TrayIn(engine::GameObject* trayObject);
    void StartBaking();

    static void describe(engine::TypeBuilder<OvenRun>& b);

private:
    void baked();

    bool baking_ = false;
    bool done_ = false;  // a cake bakes once
    size_t starsLit_ = 0;
    engine::TimerHandle flicker_;
    engine::Ref<engine::GameObject> flickering_;  // the light the timer flickers, while it is there
};
