/*
 * Picks the ring for a level from the stored playerIndex, activates it and passes it to the level
 * manager, which drives that ring from then on.
 */
#include "runner/SetPlayer.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "runner/cusLevel1Manager.h"
#include "shell/PrefsKeys.h"

void SetPlayer::onCreate() {
    auto& prefs = engine().prefs();
    // This runs before playerIndex is read, so the very first level already sees -1 and takes the
    // tag lookup below.
    if (prefs.getInt(PrefsKeys::setPlayerIndexOnceOnly) == 0) {
        prefs.setInt(PrefsKeys::playerIndex, -1);
        prefs.setInt(PrefsKeys::setPlayerIndexOnceOnly, 1);
        prefs.setInt(PrefsKeys::FirstPlay, 0);
    }
    const int p = prefs.getInt(PrefsKeys::playerIndex);
    engine::Log::info("playerIndex-->" + std::to_string(p));

    engine::GameObject* ring = nullptr;
    if (p >= 1 && p <= 4) {
        ring = gameObject()->child(static_cast<size_t>(p));
    } else if (p == -1) {
        engine::Log::info("aa");
        ring = engine().findWithTag("Player", true);
    }
    // An index such as 0 or 5 selects nothing, and the manager keeps its scene-set player.
    if (!ring) return;
    ring->setActive(true);
    if (auto* manager = cusLevel1Manager::find(engine())) manager->player = ring;
}
