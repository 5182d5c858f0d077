/*
 * Plays the click sound and opens the store address kept in the settings.
 */
#include "ads/Rateus.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "shell/SoundManager.h"

void Rateus::OnClickRateUs() {
    // Without a sound manager the press is silent but still opens the page.
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(sound->click);
    std::string link = engine().settings().get(kStorePageLink);
    if (link.empty()) {
        engine::Log::warning(std::string("No address is set for ") + kStorePageLink);
        return;
    }
    engine().device().openURL(link);
}
