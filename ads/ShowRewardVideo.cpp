/*
 * Keeps an item locked until its rewarded video has been watched to the end. At start the item's
 * name joins the game manager's locked list and a stored unlock is applied. A press shows the
 * video, and a finished one stores the unlock and swaps the lock for the item. The start check
 * reads the key and value that the reward writes, so both must change together.
 */
#include "ads/ShowRewardVideo.h"

#include <algorithm>
#include <exception>

#include "ads/Guarded.h"
#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/GameManager.h"
#include "shell/PrefsKeys.h"

void ShowRewardVideo::onStart() {
    auto& locked = GameManager::Instance().itemsLocked;
    // Searching first keeps the name to a single entry when the list already holds it.
    if (std::find(locked.begin(), locked.end(), itemName) == locked.end()) locked.push_back(itemName);
    if (engine().prefs().getString(itemName) == PrefsValues::rewardedUnlocked) unlock();
}

void ShowRewardVideo::unlock() {
    // Without an item set, only the lock disappears.
    if (ToActivate) ToActivate->setActive(true);
    gameObject()->setActive(false);
}

void ShowRewardVideo::PlayEngineVideoAdLocal() {
    engine::Log::info("Done");
    auto& network = engine::EngineAdNetwork::instance();
    if (!network.isReady(engine::EngineAdNetwork::kRewardedPlacement)) return;
    engine::EngineAdNetwork::ShowOptions options;
    // The name is copied because this object and its field may be gone when the result arrives.
    options.resultCallback = [self = engine::Ref<ShowRewardVideo>(this), item = itemName](engine::ShowResult result) {
        if (self) {
            self->HandleShowResult(result);
        } else if (result == engine::ShowResult::Finished) {
            // The lock went with its scene while the video ran: the reward is kept all the same.
            engine::Engine::current().prefs().setString(item, PrefsValues::rewardedUnlocked);
        }
    };
    guarded("From EngineAds rewarded video ",
            [&] { network.show(engine::EngineAdNetwork::kRewardedPlacement, std::move(options)); });
}

void ShowRewardVideo::HandleShowResult(engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Failed:
            engine::Log::error("The ad failed to be shown.");
            break;
        case engine::ShowResult::Skipped:
            engine::Log::info("The ad was skipped before reaching the end.");
            break;
        case engine::ShowResult::Finished:
            engine::Log::info("The ad was successfully shown.");
            engine().prefs().setString(itemName, PrefsValues::rewardedUnlocked);
            unlock();
            break;
    }
}
