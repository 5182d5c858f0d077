#pragma once
// The main menu's settings card: switches for music, sound effects and vibration (see
// PlayerSettings), a way back to the consent screen, and a progress reset behind a
// confirmation. The links on the card are the consent screen's own Policy operations.
//
// Each switch object shows its state by its children "On" and "Off" (one active), refreshed
// whenever the card is shown and after each flip.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class GameObject;
}

class SettingsCard : public engine::Behaviour {
public:
    engine::GameObject* musicSwitch = nullptr;
    engine::GameObject* effectsSwitch = nullptr;
    engine::GameObject* vibrationSwitch = nullptr;
    // The "are you sure" panel ResetProgress shows.
    engine::GameObject* confirmPanel = nullptr;
    // Opened again by ReviewConsent (through the overlay).
    std::string consentScene = "GDPR Consent";
    // Reopened after a reset, so everything shows fresh state.
    std::string menuScene = "MainMenu";

    void ToggleMusic();
    void ToggleEffects();
    void ToggleVibration();
    void ReviewConsent();
    void ResetProgress();
    void CancelReset();
    // Forgets every stored key but the consent and the switches (coins, levels, skins,
    // bought and unlocked items, tutorials) and reopens the menu.
    void ConfirmReset();

    void onEnable() override;

    static void describe(engine::TypeBuilder<SettingsCard>& b);

private:
    void toggle(std::string_view key);
    void refresh();
    bool leaving_ = false;  // a switch of scene is under way; further taps wait for it
};
