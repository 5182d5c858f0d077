/*
 * Shows one ring look by stored index; the initial -1 that SetPlayer stores falls back to child 0.
 */
#include "runner/SetRingLook.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/PrefsKeys.h"

void SetRingLook::onCreate() {
    const int p = engine().prefs().getInt(PrefsKeys::playerIndex);
    const size_t look = p >= 1 && p <= 4 ? static_cast<size_t>(p) : 0;
    if (engine::GameObject* o = gameObject()->child(look)) o->setActive(true);
}
