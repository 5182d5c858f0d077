#pragma once
// Runs the oven's bake between the oven's own behaviours, which know nothing of each other:
// the door opened by a tap brings the tray's tool to life; the tray set on the rack
// (its hand-over, `TrayIn`) closes the door and lets the dial be turned; the dial turned to
// its mark (`StartBaking`) lights the oven, hums, flickers the oven light and fills the
// baking bar, lighting its stars a third at a time; the bar full, the oven dings, the door
// opens, what shows the raw cake gives way to what shows it baked, and the next tool is
// told. The bake runs once.
//
// Scene keys: oven (its OvenManager), tray (sent "InitiateObject" when the door opens),
// dial (its BoxCollider2D is enabled by TrayIn), bar (a ProgressBarManager), flickerLight
// (sent "ChangeIntensity" every 0.12 s while baking), bakeLight (activated while baking),
// stars (lit one by one), starLit (their lit sprite), hum (an AudioSource playing while
// baking), doneClip, rawLook / bakedLook (objects deactivated / activated as the bake
// ends; none by default), nextTool / nextToolEvent.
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
    engine::GameObject* tray = nullptr;
    engine::GameObject* dial = nullptr;
    ProgressBarManager* bar = nullptr;
    engine::GameObject* flickerLight = nullptr;
    engine::GameObject* bakeLight = nullptr;
    std::vector<engine::SpriteRenderer*> stars;
    std::string starLit;
    engine::AudioSource* hum = nullptr;
    engine::AudioClip* doneClip = nullptr;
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
