#pragma once
// The level-selection screen ("SelectionLevel"): one button per runner level, lock badges
// from the stored unlock count, and the level switch.
// First frame: the badges of the first "levelUnlockedIndex" buttons are removed; the code
// never adds one, so later buttons keep the badge the scene gives them.
//
// A level switch covers the screen with the loading overlay and asks for an interstitial,
// alternating by the stored "switchAd" between the mediation package (0, then 1 is stored)
// and the direct AdMob loader on "AdMobHandler" (1, then 0); any other stored value asks
// for nothing. The waits are fixed (0.1 s, ad, 0.4 s, 1.4 s fade-out, switch after 1 s):
// nothing waits for the ad, and a missing sound manager or ad object only skips its step.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/time/Sequence.h"

namespace engine {
class GameObject;
}

class SelectionLevelManager : public engine::Behaviour {
public:
    // The level buttons in level order (items[0] is level 1), each with a child "BtnLock", its
    // lock badge.
    std::vector<engine::GameObject*> items;

    void onStart() override;

    // Bound to each level button with the level's scene name ("CusLevel_1" ...). It does
    // not check locks: the badge keeps a locked button from being pressed.
    void OnClickLoadLevel(std::string levelNum);
    // The level switch sequence to LEVELNAME.
    void ShowInter(std::string levelName);
    void OnClickShowPanel(engine::GameObject* panel);
    void OnClickHidePanel(engine::GameObject* panel);

    static void describe(engine::TypeBuilder<SelectionLevelManager>& b);

private:
    void requestInterstitial();
};
