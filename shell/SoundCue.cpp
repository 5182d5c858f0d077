/*
 * Plays a clip that scene content asks for by name: the name becomes a clip first, the clip then
 * goes to the live SoundManager, and failing at either step ends the call with a logged warning.
 */
#include "shell/SoundCue.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "shell/SoundManager.h"

void SoundCue::describe(engine::TypeBuilder<SoundCue>& b) {
    b.name("SoundCue").op("PlayCue", &SoundCue::PlayCue);
}

void SoundCue::PlayCue(std::string clipName) {
    engine::AudioClip* clip = engine().audio().clip(clipName);
    if (!clip) {
        engine::Log::warning("SoundCue on \"" + gameObject()->path() + "\": no clip \"" + clipName + "\"");
        return;
    }
    // Fetched again on every call, because the reference turns null once the manager's object is
    // gone.
    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->PlayIndependentSound(clip);
        return;
    }
    // Composed in the log's storage: a scene without the manager cues in play.
    std::string& line = engine::Log::compose();
    line += "SoundCue on \"";
    gameObject()->appendPath(line);
    line += "\": no sound manager";
    engine::Log::warning(line);
}
