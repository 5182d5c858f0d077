/*
 * Starts a sequence that shows the overlay, waits, and chooses the next scene from the stored
 * consent.
 */
#include "shell/LoadNextScene.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/LoadingOverlay.h"
#include "shell/PrefsKeys.h"

void LoadNextScene::describe(engine::TypeBuilder<LoadNextScene>& b) {
    b.name("LoadNextScene").op("LoadNewLevel", &LoadNextScene::LoadNewLevel);
}

void LoadNextScene::LoadNewLevel() { startSequence("startUp", startUp()); }

engine::Task LoadNextScene::startUp() {
    LoadingOverlay::show(engine(), 0.1f);
    co_await engine::WaitSeconds{2};
    // Read only after the wait. A missing key gives 0 and leads to the consent screen, as does any
    // value but 1.
    if (engine().prefs().getInt(PrefsKeys::GDPR, 0) == 1) engine().loadScene("MainMenu");
    else engine().loadScene("GDPR Consent");
}
