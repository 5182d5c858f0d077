/*
 * Chooses a target from a stored index when created, then copies the target's X on each update.
 */
#include "runner/FollowPlayer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/PrefsKeys.h"

void FollowPlayer::onCreate() {
    engine::GameObject* rings = engine().findWithTag("PlayerParent", true);
    if (!rings) return;
    const int p = engine().prefs().getInt(PrefsKeys::playerIndex);
    engine::GameObject* chosen = nullptr;
    // Index 0 and values outside -1 to 4 match neither case, so whomToFollow keeps its scene
    // value.
    if (p == -1) chosen = rings->child(0);
    else if (p >= 1 && p <= 4) chosen = rings->child(static_cast<size_t>(p));
    if (chosen) whomToFollow = chosen;
}

void FollowPlayer::onUpdate() {
    if (!whomToFollow) return;
    gameObject()->setPosition({whomToFollow->position().x, 0, 0});
}
