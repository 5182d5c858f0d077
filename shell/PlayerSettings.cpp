/*
 * Keeps the store and the services in step: set writes one key, then apply reads all three back. A
 * key written straight to the store changes nothing audible until apply runs.
 */
#include "shell/PlayerSettings.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/PrefsKeys.h"

namespace PlayerSettings {

bool isOn(engine::Engine& engine, std::string_view key) { return engine.prefs().getInt(key, 1) != 0; }

void set(engine::Engine& engine, std::string_view key, bool on) {
    engine.prefs().setInt(key, on ? 1 : 0);
    apply(engine);
}

void apply(engine::Engine& engine) {
    // The audio service takes muted flags, the reverse of the stored ones.
    engine.audio().setMusicMuted(!isOn(engine, PrefsKeys::MusicOn));
    engine.audio().setEffectsMuted(!isOn(engine, PrefsKeys::SoundOn));
    engine.device().setVibrationOn(isOn(engine, PrefsKeys::VibrationOn));
}

bool isKeptOnReset(std::string_view key) {
    // A new switch must be listed here too, or a progress reset deletes it.
    return key == PrefsKeys::GDPR || key == PrefsKeys::MusicOn || key == PrefsKeys::SoundOn ||
           key == PrefsKeys::VibrationOn;
}

}  // namespace PlayerSettings
