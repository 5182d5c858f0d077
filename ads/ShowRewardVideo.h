#pragma once
// A lock in front of one item, opened for good by watching a rewarded video of the engine
// ad network to the end. The behaviour's object is the lock; `ToActivate` is the item shown
// once unlocked. The unlock is stored as "Unlocked" under `itemName`, so later starts of
// the scene open the lock at once. A scene control starts the video (PlayEngineVideoAdLocal).
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class GameObject;
}

class ShowRewardVideo : public engine::Behaviour {
public:
    // The item that becomes active once unlocked.
    engine::GameObject* ToActivate = nullptr;
    // The item's name and its preferences key.
    std::string itemName;

    void onStart() override;

    void PlayEngineVideoAdLocal();

    static void describe(engine::TypeBuilder<ShowRewardVideo>& b) {
        b.name("ShowRewardVideo")
            .field("ToActivate", &ShowRewardVideo::ToActivate)
            .field("itemName", &ShowRewardVideo::itemName)
            .op("PlayEngineVideoAdLocal", &ShowRewardVideo::PlayEngineVideoAdLocal);
    }

private:
    void HandleShowResult(engine::ShowResult result);
    void unlock();
};
