/*
 * Opens the publisher's pages and takes the player's answer on consent. Agreeing runs a delayed
 * sequence that stores the answer, shows the overlay and informs the ad mediation; declining calls
 * AdsHandler and moves on without a wait. Both routes end in toMainMenu.
 */
#include "shell/Policy.h"

#include "ads/AdsHandler.h"
#include "platform/ads/AdsMediation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/LoadingOverlay.h"
#include "shell/PrefsKeys.h"

void Policy::describe(engine::TypeBuilder<Policy>& b) {
    b.name("Policy")
        .field("MainMenuSceneNumber", &Policy::MainMenuSceneNumber)
        .field("MainMenuSceneName", &Policy::MainMenuSceneName)
        .names("Scene")
        .field("CallSceneWithName", &Policy::CallSceneWithName)
        .op("PrivacyPolicy", &Policy::PrivacyPolicy)
        .op("TermsAndCondition", &Policy::TermsAndCondition)
        .op("LetsPlay", &Policy::LetsPlay)
        .op("NoThanks", &Policy::NoThanks);
}

void Policy::openSetting(const char* key) {
    std::string link = engine().settings().get(key);
    if (link.empty()) {
        engine::Log::warning(std::string("No address is set for ") + key);
        return;
    }
    engine().device().openURL(link);
}

void Policy::PrivacyPolicy() { openSetting(kPrivacyPolicyLink); }

void Policy::TermsAndCondition() { openSetting(kTermsLink); }

void Policy::LetsPlay() {
    engine::GameObject* button = engine().find("LetPlay");
    // The sound is optional: without the object or its audio source, the consent sequence starts
    // all the same.
    if (auto* source = button ? button->getComponent<engine::AudioSource>() : nullptr) source->play();
    startSequence("consent", consent());
}

engine::Task Policy::consent() {
    // If the sequence is stopped during this wait, no consent has been stored yet.
    co_await engine::WaitSeconds{1};
    // LoadNextScene looks for exactly this 1 to go straight to the main menu at the next start.
    engine().prefs().setInt(PrefsKeys::GDPR, 1);
    LoadingOverlay::show(engine(), 0.1f);
    engine::AdsMediation::instance().setUserConsent(true);
    toMainMenu();
}

void Policy::NoThanks() {
    AdsHandler::Instance()->WithdrawConsent();
    LoadingOverlay::show(engine(), 0.1f);
    toMainMenu();
}

void Policy::toMainMenu() {
    // The name is used by default; the scene number counts only when the scene sets
    // CallSceneWithName to false.
    if (CallSceneWithName) engine().loadScene(MainMenuSceneName);
    else engine().loadScene(MainMenuSceneNumber);
}
