/*
 * Turns button taps into scene changes by two routes. Replay, main menu and named scenes call
 * loadScene directly, while ShowInter and ShowInter2 start LoadingOverlay::switchScene as a
 * sequence with their own ad call and target. The table in describe repeats the target scenes as
 * text, so a target changed in a handler has to be changed there too.
 */
#include "shell/ButtonManager.h"

#include "ads/AdsHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/LoadingOverlay.h"
#include "shell/PrefsKeys.h"
#include "shell/SoundManager.h"

void ButtonManager::describe(engine::TypeBuilder<ButtonManager>& b) {
    b.name("ButtonManager")
        .op("OnClickRateUs", &ButtonManager::OnClickRateUs)
        .op("OnClickLoadGalleryScene", &ButtonManager::OnClickLoadGalleryScene).switchesTo("MorvelActivities")
        .op("OnClickReplay", &ButtonManager::OnClickReplay)
        .op("OnClickGoToMainMenu", &ButtonManager::OnClickGoToMainMenu).switchesTo("MainMenu")
        .op("OnClickLoadScene", &ButtonManager::OnClickLoadScene).switchesToArgument()
        .op("ShowInter", &ButtonManager::ShowInter).switchesTo("MorvelActivities")
        .op("ShowInter2", &ButtonManager::ShowInter2).switchesTo("MainMenu");
}

void ButtonManager::onStart() {
    // A missing key reads as 0 and leaves the button alone; only a stored 1 goes on.
    if (engine().prefs().getInt(PrefsKeys::BtnGallery, 0) != 1) return;
    engine::GameObject* panel = gameObject()->findChild("Panel");
    // The button is found by its position under Panel, not by name, so reordering Panel's children
    // would activate a different object.
    engine::GameObject* gallery = panel ? panel->child(1) : nullptr;
    if (!gallery) {
        engine::Log::warning("ButtonManager on \"" + gameObject()->path() + "\": no gallery button at Panel child 1");
        return;
    }
    gallery->setActive(true);
}

void ButtonManager::OnClickRateUs() {
    std::string link = engine().settings().get(kStorePageLink);
    if (link.empty()) {
        engine::Log::warning(std::string("No address is set for ") + kStorePageLink);
        return;
    }
    engine().device().openURL(link);
}

void ButtonManager::OnClickLoadGalleryScene() {
    // The click is played here because ShowInter itself makes no sound.
    SoundManager::playClick();
    ShowInter();
}

void ButtonManager::OnClickReplay() {
    SoundManager::playClick();
    engine().loadScene(engine().activeSceneName());
}

void ButtonManager::OnClickGoToMainMenu() { engine().loadScene("MainMenu"); }

void ButtonManager::OnClickLoadScene(std::string sceneName) { engine().loadScene(sceneName); }

void ButtonManager::ShowInter() {
    // The lambda captures nothing and looks the handler up only when the sequence calls it, so it
    // does not depend on this component.
    startSequence("ShowInter", LoadingOverlay::switchScene(
                                   engine(), [] { AdsHandler::Instance()->ShowIntestitial(); }, "MorvelActivities"));
}

void ButtonManager::ShowInter2() {
    startSequence("ShowInter2",
                  LoadingOverlay::switchScene(engine(), [] { AdsHandler::Instance()->ShowEngineAdLocal(); }, "MainMenu"));
}
