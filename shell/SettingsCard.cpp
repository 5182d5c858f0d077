/*
 * Shows and flips the three stored switches, leads back to the consent scene, and wipes progress
 * after a confirmation. A toggle goes through PlayerSettings and then redraws from the store, so
 * the card holds no copy of the switch states. ReviewConsent and ConfirmReset share leaving_, so
 * whichever runs first shuts out the other.
 */
#include "shell/SettingsCard.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/CoinsManager.h"
#include "shell/LoadingOverlay.h"
#include "shell/PlayerSettings.h"
#include "shell/PrefsKeys.h"
#include "shell/SoundManager.h"

void SettingsCard::describe(engine::TypeBuilder<SettingsCard>& b) {
    b.name("SettingsCard")
        .field("musicSwitch", &SettingsCard::musicSwitch)
        .field("effectsSwitch", &SettingsCard::effectsSwitch)
        .field("vibrationSwitch", &SettingsCard::vibrationSwitch)
        .field("confirmPanel", &SettingsCard::confirmPanel)
        .field("consentScene", &SettingsCard::consentScene)
        .names("Scene")
        .field("menuScene", &SettingsCard::menuScene)
        .names("Scene")
        .op("ToggleMusic", &SettingsCard::ToggleMusic)
        .op("ToggleEffects", &SettingsCard::ToggleEffects)
        .op("ToggleVibration", &SettingsCard::ToggleVibration)
        .op("ReviewConsent", &SettingsCard::ReviewConsent)
        .op("ResetProgress", &SettingsCard::ResetProgress)
        .op("CancelReset", &SettingsCard::CancelReset)
        .op("ConfirmReset", &SettingsCard::ConfirmReset);
}

namespace {

// Exactly one of the children "On" and "Off" is made active; a missing view or child is skipped.
void show(engine::GameObject* view, bool on) {
    if (!view) return;
    if (engine::GameObject* o = view->findChild("On")) o->setActive(on);
    if (engine::GameObject* o = view->findChild("Off")) o->setActive(!on);
}

}  // namespace

void SettingsCard::onEnable() {
    // The card may have been closed with the confirmation still open, so it is hidden on each
    // enable.
    if (confirmPanel) confirmPanel->setActive(false);
    refresh();
}

void SettingsCard::refresh() {
    show(musicSwitch, PlayerSettings::isOn(engine(), PrefsKeys::MusicOn));
    show(effectsSwitch, PlayerSettings::isOn(engine(), PrefsKeys::SoundOn));
    show(vibrationSwitch, PlayerSettings::isOn(engine(), PrefsKeys::VibrationOn));
}

// The click comes after the flip, so switching the effects on is heard and off is not.
void SettingsCard::toggle(std::string_view key) {
    // A key that was never stored reads as on, so its first toggle stores 0.
    PlayerSettings::set(engine(), key, !PlayerSettings::isOn(engine(), key));
    engine::Log::info(std::string(key) + (PlayerSettings::isOn(engine(), key) ? " on" : " off"));
    refresh();
    SoundManager::playClick();
}

void SettingsCard::ToggleMusic() { toggle(PrefsKeys::MusicOn); }
void SettingsCard::ToggleEffects() { toggle(PrefsKeys::SoundOn); }
void SettingsCard::ToggleVibration() { toggle(PrefsKeys::VibrationOn); }

void SettingsCard::ReviewConsent() {
    SoundManager::playClick();
    // The click above sounds even for an ignored tap; the guard only stops a second switch.
    if (leaving_) return;
    leaving_ = true;
    // The empty callable means this route asks for no ad.
    startSequence("ReviewConsent", LoadingOverlay::switchScene(engine(), [] {}, consentScene));
}

void SettingsCard::ResetProgress() {
    SoundManager::playClick();
    if (confirmPanel) confirmPanel->setActive(true);
}

void SettingsCard::CancelReset() {
    SoundManager::playClick();
    if (confirmPanel) confirmPanel->setActive(false);
}

void SettingsCard::ConfirmReset() {
    SoundManager::playClick();
    if (leaving_) return;
    leaving_ = true;
    // The wallet writes its balance back when the scene ends: empty it first.
    if (CoinsManager::myDelegate) CoinsManager::myDelegate(0);
    engine::PrefsStore& prefs = engine().prefs();
    // Deletes everything not on the keep list, so items stored under their own names go too. When
    // the bound wallet is disabled later, it writes availableCoins again, now as 0.
    for (const std::string& key : prefs.keys())
        if (!PlayerSettings::isKeptOnReset(key)) prefs.deleteKey(key);
    // The run's cube sound follows the hurdle skin, which is gone now.
    SoundManager* sound = SoundManager::instance.get();
    // Without a scene popup the current sound stays as it is.
    if (sound && sound->scenePopup()) sound->popup = sound->scenePopup();
    engine::Log::info("Progress reset");
    // Comes last, so the next scene starts from the emptied store; this route uses no overlay.
    engine().loadScene(menuScene);
}
