/*
 * Hands the scene's clip to the shared sound manager once, at start.
 */
#include "shell/SceneMusic.h"

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "shell/SoundManager.h"

void SceneMusic::describe(engine::TypeBuilder<SceneMusic>& b) {
    b.name("SceneMusic").field("clip", &SceneMusic::clip);
}

void SceneMusic::onStart() {
    // With no clip set, the manager is not called, so its music is left as it was, and nothing is
    // logged.
    if (!clip) return;
    SoundManager* sound = SoundManager::instance.get();
    if (!sound) {
        engine::Log::warning("SceneMusic on \"" + gameObject()->path() + "\": no sound manager; no music");
        return;
    }
    sound->ChangeBackgroundMusic(clip);
}
