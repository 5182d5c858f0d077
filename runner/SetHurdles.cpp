/*
 * Switches on one hurdle set by its stored child index; an index outside 0 to 4 leaves the
 * children as the scene has them.
 */
#include "runner/SetHurdles.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/PrefsKeys.h"

void SetHurdles::onCreate() {
    const int h = engine().prefs().getInt(PrefsKeys::hurdleIndex);
    engine::Log::info("hurdleIndex-->" + std::to_string(h));
    if (h < 0 || h > 4) return;
    if (engine::GameObject* set = gameObject()->child(static_cast<size_t>(h))) set->setActive(true);
}
