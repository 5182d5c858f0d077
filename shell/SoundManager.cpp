/*
 * Runs the app's sound through three scene-wired audio sources and short-lived extra objects.
 * Messages that carry a clip name are resolved to a clip first and then reach the same methods
 * that code calls directly. Each channel method checks its source, sets the state it needs and
 * starts or stops playback, so whatever it leaves alone comes from the call before. Timed stops
 * and the removal of one-off objects run as sequences on this component.
 */
#include "shell/SoundManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "shell/PlayerSettings.h"

engine::Ref<SoundManager> SoundManager::instance;

void SoundManager::describe(engine::TypeBuilder<SoundManager>& b) {
    using Self = SoundManager;
    // PlayBackgroundMusic is registered twice under one name: without an argument it restarts the
    // music channel, with a clip name it acts on the background-effect channel. The cast picks the
    // overload without a parameter.
    b.name("SoundManager")
        .field("BG", &Self::BG)
        .field("click", &Self::click)
        .field("yeahKids", &Self::yeahKids)
        .field("playerdestroy", &Self::playerdestroy)
        .field("popup", &Self::popup)
        .field("hairPopup", &Self::hairPopup)
        .field("springPopup", &Self::springPopup)
        .field("paramidPopup", &Self::paramidPopup)
        .field("slide1", &Self::slide1)
        .field("slide2", &Self::slide2)
        .field("cheeringSounds", &Self::cheeringSounds)
        .field("efxSource", &Self::efxSource)
        .field("musicSource", &Self::musicSource)
        .field("efxBackgrondSource", &Self::efxBackgrondSource)
        .field("lowPitchRange", &Self::lowPitchRange)
        .field("highPitchRange", &Self::highPitchRange)
        .op("PlaySingle", &Self::playNamed<&Self::PlaySingle>)
        .op("PlaySingleAtEnd", &Self::playNamed<&Self::PlaySingleAtEnd>)
        .op("PlayMusicInDrag", &Self::playNamed<&Self::PlayMusicInDrag>)
        .op("PlaySingleAtEndAndStop", &Self::playNamed<&Self::PlaySingleAtEndAndStop>)
        .op("StopPlaySingle", &Self::StopPlaySingle)
        .op("StopPlayingMusicWithVolume", &Self::StopPlayingMusicWithVolume)
        .op("PlayMusicInLoop", &Self::PlayMusicInLoop)
        .op("ChangeBackgroundMusic", &Self::playNamed<&Self::ChangeBackgroundMusic>)
        .op("PlayBackgroundMusic", static_cast<void (Self::*)()>(&Self::PlayBackgroundMusic))
        .op("PlayBackgroundMusic", &Self::playNamed<&Self::PlayBackgroundMusic>)
        .op("StopBackgroundMusic", &Self::StopBackgroundMusic)
        .op("PlayMusicEfxBGInLoop", &Self::playNamed<&Self::PlayMusicEfxBGInLoop>)
        .op("StopPlayingEfxBGMusicWithVolume", &Self::StopPlayingEfxBGMusicWithVolume)
        .op("PlayIndependentSound", &Self::playNamed<&Self::PlayIndependentSound>)
        .op("PlayCheeringSound", &Self::PlayCheeringSound);
}

void SoundManager::onCreate() {
    if (!instance) instance = this;
    else if (instance.get() != this) engine().destroy(gameObject());
    engine().markPersistent(gameObject());
    // The music channel answers to the player's music switch, everything else to the
    // effects switch.
    if (musicSource) musicSource->music = true;
    PlayerSettings::apply(engine());
}

// Copies popup as it stands at start, so later assignments to popup leave scenePopup() unchanged.
void SoundManager::onStart() { scenePopup_ = popup; }

// Adapts a clip operation to a message that carries a name. Op is fixed at compile time, which
// gives every registered operation its own function. An unknown name ends here, so the channel
// keeps its clip and goes on playing.
template <void (SoundManager::*Op)(engine::AudioClip*)>
void SoundManager::playNamed(std::string clipName) {
    engine::AudioClip* clip = engine().audio().clip(clipName);
    if (!clip) {
        engine::Log::warning("SoundManager: no audio clip named \"" + clipName + "\"");
        return;
    }
    (this->*Op)(clip);
}

// Guards the channel methods against a source the scene left unset: the error names the object and
// the field, and the caller returns without touching anything.
bool SoundManager::wired(engine::AudioSource* source, const char* field) const {
    if (source) return true;
    engine::Log::error("SoundManager on \"" + gameObject()->path() + "\": " + field + " is not set");
    return false;
}

// Cuts off whatever the effects channel plays. Loop and volume are set each time because
// PlayMusicInLoop may have left looping on and StopPlayingMusicWithVolume leaves the volume at 0.
void SoundManager::PlaySingle(engine::AudioClip* clip) {
    if (!wired(efxSource, "efxSource")) return;
    efxSource->loop = false;
    efxSource->volume = 1;
    efxSource->clip = clip;
    efxSource->play();
}

// Drops the clip while the channel is busy; nothing is queued for later. Loop is left as it was,
// so after PlayMusicInLoop(true) the clip repeats.
void SoundManager::PlaySingleAtEnd(engine::AudioClip* clip) {
    if (!wired(efxSource, "efxSource") || efxSource->isPlaying()) return;
    efxSource->volume = 1;
    efxSource->clip = clip;
    efxSource->play();
}

// Repeated calls during a drag let the running sound finish instead of restarting it.
void SoundManager::PlayMusicInDrag(engine::AudioClip* clip) { PlaySingleAtEnd(clip); }

// Like PlaySingleAtEnd it gives way to a running sound, but it turns looping off and keeps the
// channel's current volume.
void SoundManager::PlaySingleAtEndAndStop(engine::AudioClip* clip) {
    if (!wired(efxSource, "efxSource") || efxSource->isPlaying()) return;
    efxSource->clip = clip;
    efxSource->loop = false;
    efxSource->play();
}

// Clearing loop makes a following PlaySingleAtEnd play its clip once.
void SoundManager::StopPlaySingle() {
    if (!wired(efxSource, "efxSource")) return;
    efxSource->stop();
    efxSource->loop = false;
}

void SoundManager::PlaySingleForSec(engine::AudioClip* clip, float t) {
    if (!wired(efxSource, "efxSource")) return;
    efxSource->clip = clip;
    // Timers are not cancelled by later sounds: each one stops the channel when it fires.
    startSequence("Co_StopPlaySingle", stopPlaySingleAfter(t));
    efxSource->play();
}

engine::Task SoundManager::stopPlaySingleAfter(float t) {
    co_await engine::WaitSeconds{t};
    StopPlaySingle();
}

void SoundManager::RandomizeSfx(const std::vector<engine::AudioClip*>& clips) {
    if (!wired(efxSource, "efxSource")) return;
    if (clips.empty()) {
        engine::Log::warning("SoundManager.RandomizeSfx: no clips to choose from");
        return;
    }
    engine::Random& random = engine().random();
    // The index must stay below the size: three clips give 0 to 2. The empty list has already been
    // turned away above.
    int index = random.range(0, static_cast<int>(clips.size()));
    efxSource->pitch = random.range(lowPitchRange, highPitchRange);
    efxSource->clip = clips[static_cast<size_t>(index)];
    efxSource->play();
}

// The volume stays at 0 afterwards, until PlaySingle or PlaySingleAtEnd sets it back to 1.
void SoundManager::StopPlayingMusicWithVolume() {
    if (!wired(efxSource, "efxSource")) return;
    efxSource->volume = 0;
    efxSource->stop();
}

void SoundManager::PlayMusicInLoop(bool Loop) {
    if (!wired(efxSource, "efxSource")) return;
    efxSource->loop = Loop;
}

// The clip has to be in place before the call, since the overload without a parameter plays
// whatever the source holds.
void SoundManager::ChangeBackgroundMusic(engine::AudioClip* clip) {
    if (!wired(musicSource, "musicSource")) return;
    musicSource->clip = clip;
    PlayBackgroundMusic();
}

void SoundManager::PlayBackgroundMusic() {
    if (!wired(musicSource, "musicSource")) return;
    // Set on every start, because StopBackgroundMusic leaves the volume at 0.
    musicSource->volume = 0.25f;
    musicSource->play();
}

void SoundManager::StopBackgroundMusic() {
    if (!wired(musicSource, "musicSource")) return;
    musicSource->volume = 0;
    musicSource->stop();
}

void SoundManager::PlayMusicEfxBGInLoop(engine::AudioClip* clip) {
    if (!wired(efxBackgrondSource, "efxBackgrondSource")) return;
    efxBackgrondSource->volume = 1;
    efxBackgrondSource->clip = clip;
    efxBackgrondSource->loop = true;
    efxBackgrondSource->play();
}

void SoundManager::StopPlayingEfxBGMusicWithVolume() {
    if (!wired(efxBackgrondSource, "efxBackgrondSource")) return;
    efxBackgrondSource->volume = 0;
    efxBackgrondSource->stop();
}

// Volume and loop stay as the channel last had them, so after PlayMusicEfxBGInLoop this clip loops
// too.
void SoundManager::PlayBackgroundMusic(engine::AudioClip* clip) {
    if (!wired(efxBackgrondSource, "efxBackgrondSource")) return;
    efxBackgrondSource->clip = clip;
    efxBackgrondSource->play();
}

void SoundManager::PlayIndependentSound(engine::AudioClip* clip) {
    if (!clip) {
        engine::Log::warning("SoundManager.PlayIndependentSound: no clip");
        return;
    }
    // The object joins the active scene, so a scene switch silences it early. (A name short
    // enough to be kept in place: made with every one-off sound.)
    engine::GameObject* soundObject = engine().createObject("EfxIndependent");
    auto* source = soundObject->addComponent<engine::AudioSource>();
    source->clip = clip;
    source->play();
    // The sequence belongs to the manager and not to the new object, and the length is read now,
    // while the clip is at hand.
    startSequence("destroyEfxIndependentGO", destroyEfxIndependentGO(soundObject, clip->length));
}

// The reference is held by value across the wait and reads null if the object went away in the
// meantime, for instance with its scene; then there is nothing left to destroy.
engine::Task SoundManager::destroyEfxIndependentGO(engine::Ref<engine::GameObject> soundObject, float length) {
    co_await engine::WaitSeconds{length};
    if (engine::GameObject* o = soundObject.get()) engine().destroy(o);
}

void SoundManager::PlayCheeringSound() {
    if (cheeringSounds.empty()) {
        engine::Log::warning("SoundManager.PlayCheeringSound: cheeringSounds is empty");
        return;
    }
    int index = engine().random().range(0, static_cast<int>(cheeringSounds.size()));
    // A null entry in the list is caught by PlayIndependentSound, which logs it and plays nothing.
    PlayIndependentSound(cheeringSounds[static_cast<size_t>(index)]);
}

void SoundManager::resetForTests() { instance = nullptr; }

void SoundManager::playClick() {
    if (SoundManager* sound = instance.get()) sound->PlaySingle(sound->click);
}
