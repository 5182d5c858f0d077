#pragma once
// The back key (Escape on the desktop) goes back, as phones do. It presses the first of
// `buttons` that is on screen, as a tap would: the close buttons of the scene's panels,
// topmost first, then the screen's own back button if it has one. With none of them on
// screen it leaves for `sceneName` through the loading overlay (no ad is asked for); with
// no `sceneName` the app quits, as ExitGame does. A screen reached from several places (the
// consent screen: at the first start, and from the main menu's settings card) names in
// `openedFrom` the scene it goes back to: opened from there, the back key leads to
// `sceneName`; opened from anywhere else, it quits.
// Scenes whose back key only quits carry ExitGame instead.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class GameObject;
}

class GoBack : public engine::Behaviour {
public:
    // Objects carrying a UIButton, in the order they are tried.
    std::vector<engine::GameObject*> buttons;
    // Where the back key leads when no button takes it ("": quit).
    std::string sceneName;
    std::string openedFrom;

    void onUpdate() override;

    static void describe(engine::TypeBuilder<GoBack>& b);

private:
    bool leaving_ = false;  // the switch is under way; later presses wait for it
};
