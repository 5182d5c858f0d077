#pragma once
// The app's one audio service. The first SoundManager created stays for the whole run (its
// object persists, with the clips of its scene) and is reached through `instance`; copies in
// scenes loaded later destroy their own object.
//
// Three channels, set in the scene: `efxSource` (effects), `musicSource` (background music)
// and `efxBackgrondSource` (looping background effect). Every operation changes only the
// channel state it names; clip, volume, loop and pitch otherwise carry over between calls
// and scenes. One-off sounds that must not cut each other off play on temporary objects of
// the active scene ("independent sounds").
//
// Named messages pass clips by name (the audio service's clip of that name).
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

class SoundManager : public engine::Behaviour {
public:
    // BG[0]: main menu and "CusLevel_1"; BG[i]: level i + 1.
    std::vector<engine::AudioClip*> BG;
    engine::AudioClip* click = nullptr;
    engine::AudioClip* yeahKids = nullptr;
    engine::AudioClip* playerdestroy = nullptr;
    engine::AudioClip* popup = nullptr;  // replaced by a hurdle skin's popup when one is chosen
    // The popup this sound manager's scene gave it, before any hurdle skin replaced it.
    engine::AudioClip* scenePopup() const { return scenePopup_; }
    engine::AudioClip* hairPopup = nullptr;
    engine::AudioClip* springPopup = nullptr;
    engine::AudioClip* paramidPopup = nullptr;
    engine::AudioClip* slide1 = nullptr;
    engine::AudioClip* slide2 = nullptr;
    std::vector<engine::AudioClip*> cheeringSounds;
    engine::AudioSource* efxSource = nullptr;
    engine::AudioSource* musicSource = nullptr;
    engine::AudioSource* efxBackgrondSource = nullptr;

    // The live instance; reads null once its object is gone, never dangles.
    static engine::Ref<SoundManager> instance;
    // The buttons' click on the live instance; silent when there is none (a scene opened
    // on its own, without the start-up scene's sound manager).
    static void playClick();

    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;

    // Effects channel.
    void PlaySingle(engine::AudioClip* clip);
    void PlaySingleAtEnd(engine::AudioClip* clip);
    void PlayMusicInDrag(engine::AudioClip* clip);
    void PlaySingleAtEndAndStop(engine::AudioClip* clip);
    void StopPlaySingle();
    // Stops the channel after T game seconds, whatever it plays by then.
    void PlaySingleForSec(engine::AudioClip* clip, float t);
    // A random clip of CLIPS at a random pitch; the pitch stays for later sounds.
    void RandomizeSfx(const std::vector<engine::AudioClip*>& clips);
    void StopPlayingMusicWithVolume();
    void PlayMusicInLoop(bool Loop);

    // Background music channel.
    void ChangeBackgroundMusic(engine::AudioClip* clip);
    void PlayBackgroundMusic();
    void StopBackgroundMusic();

    // Background-effect channel; note that the overload with a clip acts here.
    void PlayMusicEfxBGInLoop(engine::AudioClip* clip);
    void StopPlayingEfxBGMusicWithVolume();
    void PlayBackgroundMusic(engine::AudioClip* clip);

    // Independent sounds.
    void PlayIndependentSound(engine::AudioClip* clip);
    void PlayCheeringSound();

    // Clean-up of an independent sound, started as the sequence "destroyEfxIndependentGO".
    engine::Task destroyEfxIndependentGO(engine::Ref<engine::GameObject> soundObject, float length);

    static void resetForTests();

    void onCreate() override;
    void onStart() override;

    static void describe(engine::TypeBuilder<SoundManager>& b);

private:
    template <void (SoundManager::*Op)(engine::AudioClip*)>
    void playNamed(std::string clipName);
    engine::Task stopPlaySingleAfter(float t);
    bool wired(engine::AudioSource* source, const char* field) const;
    engine::AudioClip* scenePopup_ = nullptr;
};
