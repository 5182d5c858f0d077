#pragma once
// The player's switches for music, sound effects and vibration, kept in the store under
// "MusicOn", "SoundOn" and "VibrationOn" (1 on, 0 off; absent is on), and what they do:
// the audio service mutes the music or every other sound, the vibration service stays
// still. Start-up and the sound manager apply them; the settings card flips them.
#include <string_view>

namespace engine {
class Engine;
}

namespace PlayerSettings {

bool isOn(engine::Engine& engine, std::string_view key);
// Stores KEY as ON and applies every switch at once.
void set(engine::Engine& engine, std::string_view key, bool on);
// Reads the three switches from the store into the audio and vibration services.
void apply(engine::Engine& engine);

// Keys a progress reset keeps: the consent and the switches above.
bool isKeptOnReset(std::string_view key);

}  // namespace PlayerSettings
