// The sound manager: what each operation does to its channel, the single instance across
// scenes, timers, and independent sounds.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "shell/SoundManager.h"
#include "ShellTestUtil.h"
#include "tests/support/SceneText.h"

using namespace engine;
using shelltest::advance;

namespace {

// Each test builds a SoundManager from scene text, calls its operations directly or by message,
// and reads the effect from its AudioSource channels. Channel is a snapshot of one source, so that
// the table test can compare the target with its expected row and the other two channels with
// their state before the call. Time moves in frames of the fixed step, so the clip lengths given
// in SetUp decide when sounds end by themselves and which ones can only have been stopped.
struct Channel {
    AudioClip* clip;
    float volume;
    bool loop;
    float pitch;
    bool playing;
    // Floats are compared exactly, which works because the volumes and pitches in the table, such
    // as 0.5, 0.25 and 1, are assigned as they are and have exact binary forms.
    bool operator==(const Channel&) const = default;
};

Channel state(const AudioSource* s) { return {s->clip, s->volume, s->loop, s->pitch, s->isPlaying()}; }

// Lets a failed comparison print readable channel contents; a source without a clip prints as
// "none".
std::ostream& operator<<(std::ostream& os, const Channel& c) {
    return os << "{" << (c.clip ? c.clip->name : "none") << ", volume " << c.volume << ", loop " << c.loop
              << ", pitch " << c.pitch << ", " << (c.playing ? "playing" : "stopped") << "}";
}

// A sound manager with its three channels on children, the click and one cheer.
const std::string kManager = R"({"name": "SoundManager", "components": [{"type": "SoundManager",
    "efxSource": {"ref": "./Efx"}, "musicSource": {"ref": "./Music"}, "efxBackgrondSource": {"ref": "./EfxBG"},
    "click": "click", "cheeringSounds": ["cheer"]}], "children": [
      {"name": "Efx", "components": [{"type": "AudioSource"}]},
      {"name": "Music", "components": [{"type": "AudioSource"}]},
      {"name": "EfxBG", "components": [{"type": "AudioSource"}]}]})";

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(shelltest::kStep);
        e.random().seed(7);
        registerGameTypes();
        // The clips have to exist before a scene is loaded, because kManager refers to "click" and
        // "cheer" by name. The lengths matter too: the click ends within a test, while song and
        // other last 10 seconds and outlive most of the waits.
        click = e.assets().addClip(e.audio(), "click", 0.3f);
        song = e.assets().addClip(e.audio(), "song", 10);
        other = e.assets().addClip(e.audio(), "other", 10);
        cheer = e.assets().addClip(e.audio(), "cheer", 1);
    }

    // Enters a scene holding only the sound manager on "SoundManager".
    SoundManager* makeManager() {
        EXPECT_TRUE(scenetext::load(e, scenetext::objects("[" + kManager + "]")));
        return e.find("SoundManager")->getComponent<SoundManager>();
    }
    // Matches root objects by name alone, so it also returns an object of that name which came
    // with a scene. The raw pointers are good only until the next step that destroys their
    // objects; wrap one in a Ref to watch it go.
    std::vector<GameObject*> independentSounds() const {
        std::vector<GameObject*> out;
        for (auto* r : e.roots())
            if (r->name() == "EfxIndependent") out.push_back(r);
        return out;
    }

    Engine e;
    AudioClip* click = nullptr;
    AudioClip* song = nullptr;
    AudioClip* other = nullptr;
    AudioClip* cheer = nullptr;
};

// The values index the channels array in the table test, so the order here must match efxSource,
// musicSource, efxBackgrondSource there.
enum class Ch { Efx, Music, EfxBG };

TEST_F(SoundManagerTest, EachOperationChangesOnlyWhatItsChannelRowSays) {
    // Every channel starts at clip "song", volume 0.5, loop on, pitch 1, playing or idle.
    struct Case {
        const char* name;
        Ch channel;
        // Whether the target channel is already playing when the operation is called.
        bool busy;
        // The second argument is the clip to play, which is "other" in each row; operations that
        // take no clip ignore it.
        std::function<void(SoundManager&, AudioClip*)> call;
        Channel expected;  // clip nullptr stands for "song", the starting clip
    };
    AudioClip* const kOld = nullptr;
    AudioClip* o = other;
    // Take PlaySingleAtEnd. On an idle channel it gives other at volume 1 and leaves the loop on,
    // while on a busy one the channel stays as it was, with song at 0.5. PlaySingleAtEndAndStop
    // differs when idle: it turns the loop off but leaves the volume at 0.5.
    const Case cases[] = {
        {"PlaySingle idle", Ch::Efx, false, [](SoundManager& s, AudioClip* c) { s.PlaySingle(c); }, {o, 1, false, 1, true}},
        {"PlaySingle cuts off", Ch::Efx, true, [](SoundManager& s, AudioClip* c) { s.PlaySingle(c); }, {o, 1, false, 1, true}},
        {"PlaySingleAtEnd idle keeps loop", Ch::Efx, false, [](SoundManager& s, AudioClip* c) { s.PlaySingleAtEnd(c); },
         {o, 1, true, 1, true}},
        {"PlaySingleAtEnd busy", Ch::Efx, true, [](SoundManager& s, AudioClip* c) { s.PlaySingleAtEnd(c); },
         {kOld, 0.5f, true, 1, true}},
        {"PlayMusicInDrag idle", Ch::Efx, false, [](SoundManager& s, AudioClip* c) { s.PlayMusicInDrag(c); },
         {o, 1, true, 1, true}},
        {"PlayMusicInDrag busy", Ch::Efx, true, [](SoundManager& s, AudioClip* c) { s.PlayMusicInDrag(c); },
         {kOld, 0.5f, true, 1, true}},
        {"PlaySingleAtEndAndStop idle keeps volume", Ch::Efx, false,
         [](SoundManager& s, AudioClip* c) { s.PlaySingleAtEndAndStop(c); }, {o, 0.5f, false, 1, true}},
        {"PlaySingleAtEndAndStop busy", Ch::Efx, true, [](SoundManager& s, AudioClip* c) { s.PlaySingleAtEndAndStop(c); },
         {kOld, 0.5f, true, 1, true}},
        {"StopPlaySingle", Ch::Efx, true, [](SoundManager& s, AudioClip*) { s.StopPlaySingle(); },
         {kOld, 0.5f, false, 1, false}},
        {"PlaySingleForSec keeps volume and loop", Ch::Efx, false,
         [](SoundManager& s, AudioClip* c) { s.PlaySingleForSec(c, 2); }, {o, 0.5f, true, 1, true}},
        {"StopPlayingMusicWithVolume", Ch::Efx, true, [](SoundManager& s, AudioClip*) { s.StopPlayingMusicWithVolume(); },
         {kOld, 0, true, 1, false}},
        {"PlayMusicInLoop(false)", Ch::Efx, true, [](SoundManager& s, AudioClip*) { s.PlayMusicInLoop(false); },
         {kOld, 0.5f, false, 1, true}},
        {"ChangeBackgroundMusic", Ch::Music, false, [](SoundManager& s, AudioClip* c) { s.ChangeBackgroundMusic(c); },
         {o, 0.25f, true, 1, true}},
        {"PlayBackgroundMusic()", Ch::Music, false, [](SoundManager& s, AudioClip*) { s.PlayBackgroundMusic(); },
         {kOld, 0.25f, true, 1, true}},
        {"StopBackgroundMusic", Ch::Music, true, [](SoundManager& s, AudioClip*) { s.StopBackgroundMusic(); },
         {kOld, 0, true, 1, false}},
        {"PlayMusicEfxBGInLoop", Ch::EfxBG, false, [](SoundManager& s, AudioClip* c) { s.PlayMusicEfxBGInLoop(c); },
         {o, 1, true, 1, true}},
        {"StopPlayingEfxBGMusicWithVolume", Ch::EfxBG, true,
         [](SoundManager& s, AudioClip*) { s.StopPlayingEfxBGMusicWithVolume(); }, {kOld, 0, true, 1, false}},
        {"PlayBackgroundMusic(clip) acts on the background-effect channel", Ch::EfxBG, false,
         [](SoundManager& s, AudioClip* c) { s.PlayBackgroundMusic(c); }, {o, 0.5f, true, 1, true}},
    };
    SoundManager* sm = makeManager();
    AudioSource* channels[] = {sm->efxSource, sm->musicSource, sm->efxBackgrondSource};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager serves all rows, so each row first puts the channels back. A volume of 0.5
        // with the loop on differs from the 0, 0.25 and 1 and the loop off that operations set, so
        // a write shows up in the comparison.
        for (AudioSource* s : channels) {
            s->clip = song;
            s->volume = 0.5f;
            s->loop = true;
            s->pitch = 1;
            s->stop();
        }
        AudioSource* target = channels[static_cast<int>(c.channel)];
        if (c.busy) target->play();
        std::vector<Channel> before;
        // Taken after the target may have started, so the snapshots hold the state right before
        // the call.
        for (AudioSource* s : channels) before.push_back(state(s));

        c.call(*sm, other);

        Channel expected = c.expected;
        if (!expected.clip) expected.clip = song;
        EXPECT_EQ(state(target), expected);
        for (int i = 0; i < 3; ++i)
            if (channels[i] != target) {
                // An operation that also touched a neighbouring channel would fail here, even if
                // its own channel came out right.
                EXPECT_EQ(state(channels[i]), before[static_cast<size_t>(i)]) << "channel " << i;
            }
        // PlaySingleForSec leaves a stop timer pending; ending the sequences keeps it from
        // reaching into later rows.
        sm->stopAllSequences();
    }
}

TEST_F(SoundManagerTest, PlaySingleAtEndWaitsForTheClickToEndWhilePlaySingleCutsItOff) {
    SoundManager* sm = makeManager();
    sm->PlaySingle(click);
    advance(e, 0.2f);
    // The click lasts 0.3 seconds and 0.2 have passed, so the channel is busy and the call is
    // dropped, not queued: once the click has ended the channel is silent, and other plays only
    // after a second call.
    sm->PlaySingleAtEnd(other);
    EXPECT_EQ(sm->efxSource->clip, click);
    advance(e, 0.15f);  // the click has ended by itself
    ASSERT_FALSE(sm->efxSource->isPlaying());
    sm->PlaySingleAtEnd(other);
    EXPECT_EQ(sm->efxSource->clip, other);
    EXPECT_TRUE(sm->efxSource->isPlaying());

    // Here other is still playing, and PlaySingle replaces it at once and starts the click from
    // time 0.
    sm->PlaySingle(click);
    EXPECT_EQ(sm->efxSource->clip, click);
    EXPECT_FLOAT_EQ(sm->efxSource->time(), 0);
}

TEST_F(SoundManagerTest, RandomizeSfxPicksEveryClipAndItsPitchStaysForLaterSounds) {
    SoundManager* sm = makeManager();
    AudioClip* a = e.audio().addClip("a", 1);
    AudioClip* b = e.audio().addClip("b", 1);
    AudioClip* c = e.audio().addClip("c", 1);
    std::set<AudioClip*> picked;
    std::set<float> pitches;
    // With 200 draws, missing one of three clips is practically impossible, and more than 100
    // different pitches show that the pitch is drawn over the range and not picked from a few
    // steps.
    for (int i = 0; i < 200; ++i) {
        sm->RandomizeSfx({a, b, c});
        picked.insert(sm->efxSource->clip);
        float p = sm->efxSource->pitch;
        pitches.insert(p);
        ASSERT_GE(p, 0.95f);
        ASSERT_LE(p, 1.05f);
        EXPECT_TRUE(sm->efxSource->isPlaying());
    }
    EXPECT_EQ(picked, (std::set<AudioClip*>{a, b, c}));
    EXPECT_GT(pitches.size(), 100u);

    float pitch = sm->efxSource->pitch;
    // PlaySingle sets the clip, volume and loop but not the pitch, so the last random pitch
    // carries over to it.
    sm->PlaySingle(click);
    EXPECT_EQ(sm->efxSource->pitch, pitch);

    // Equal bounds leave a single possible pitch, which shows that the range is read from these
    // two fields on each call.
    sm->lowPitchRange = sm->highPitchRange = 2;
    sm->RandomizeSfx({a});
    EXPECT_FLOAT_EQ(sm->efxSource->pitch, 2);

    sm->RandomizeSfx({});  // nothing to choose: the channel is left alone
    EXPECT_EQ(sm->efxSource->clip, a);
}

TEST_F(SoundManagerTest, ChangeBackgroundMusicRestartsAtQuarterVolumeEvenAfterStop) {
    SoundManager* sm = makeManager();
    sm->ChangeBackgroundMusic(song);
    advance(e, 1);
    sm->ChangeBackgroundMusic(song);  // the same clip restarts
    EXPECT_FLOAT_EQ(sm->musicSource->time(), 0);
    EXPECT_EQ(sm->musicSource->playCount(), 2);
    sm->StopBackgroundMusic();
    ASSERT_EQ(sm->musicSource->volume, 0);
    // StopBackgroundMusic leaves the volume at 0, so the change has to set 0.25 itself or the new
    // music would play unheard.
    sm->ChangeBackgroundMusic(other);
    EXPECT_EQ(sm->musicSource->volume, 0.25f);
    EXPECT_TRUE(sm->musicSource->isPlaying());
}

TEST_F(SoundManagerTest, StopTimerOfPlaySingleForSecStopsWhateverPlaysWhenItFires) {
    SoundManager* sm = makeManager();
    sm->PlaySingleForSec(song, 2);
    advance(e, 1);
    // A new sound does not cancel the pending timer, which is still due 2 seconds after the first
    // call.
    sm->PlaySingle(other);
    // Together with the first second this ends two frames short of the 2 second mark; the three
    // frames further down end one frame past it. The margins absorb rounding in the frame count.
    advance(e, 1 - 2 * shelltest::kStep);
    EXPECT_TRUE(sm->efxSource->isPlaying());
    EXPECT_EQ(sm->efxSource->clip, other);
    advance(e, 3 * shelltest::kStep);
    EXPECT_FALSE(sm->efxSource->isPlaying());
    EXPECT_FALSE(sm->efxSource->loop);
}

TEST_F(SoundManagerTest, SeveralStopTimersEachStopTheChannel) {
    SoundManager* sm = makeManager();
    sm->PlaySingleForSec(song, 1);
    sm->PlaySingleForSec(song, 2);
    // One frame past the first timer. The second one is due at 2 seconds, so it falls within the
    // next wait and ends other, a 10 second clip that could not have finished by itself.
    advance(e, 1 + shelltest::kStep);
    EXPECT_FALSE(sm->efxSource->isPlaying());
    sm->PlaySingle(other);
    advance(e, 1);
    EXPECT_FALSE(sm->efxSource->isPlaying()) << "the second timer fired too";
}

TEST_F(SoundManagerTest, CheeringSoundPlaysFullyBesidePlaySingleAndItsObjectGoesAfterTheClip) {
    SoundManager* sm = makeManager();
    sm->PlayCheeringSound();
    auto sounds = independentSounds();
    ASSERT_EQ(sounds.size(), 1u);
    // A Ref shows when the object has been destroyed; the raw pointer in the list cannot.
    Ref<GameObject> cheerObject(sounds[0]);
    AudioSource* source = cheerObject->getComponent<AudioSource>();
    EXPECT_EQ(source->clip, cheer);
    // Not being persistent means that a scene switch takes the sound away before its clip has
    // ended.
    EXPECT_FALSE(cheerObject->persistent());
    // Five clicks, each cut off by the next after about 0.18 seconds, take up about 0.9 of the
    // cheer's 1 second. The cheer has its own source, so the restarts on efxSource do not disturb
    // it.
    for (int i = 0; i < 5; ++i) {
        sm->PlaySingle(click);
        advance(e, 0.18f);
    }
    ASSERT_TRUE(cheerObject);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(sm->efxSource->playCount(), 5);
    // This wait ends just short of the cheer's full second, and the three frames after it pass the
    // end, when the object has to go.
    advance(e, 0.1f - 2 * shelltest::kStep);
    EXPECT_TRUE(cheerObject);
    advance(e, 3 * shelltest::kStep);
    EXPECT_FALSE(cheerObject);
}

TEST_F(SoundManagerTest, IndependentSoundsOverlapAndAreRemovedEarlyByASceneSwitch) {
    // The level holds an object of the same name that no sound manager made.
    ASSERT_TRUE(scenetext::loadScenes(e, {{"Menu", scenetext::objects("[" + kManager + "]")},
                                          {"Level", scenetext::objects(R"([{"name": "EfxIndependent"}])")}}));
    SoundManager* sm = SoundManager::instance.get();
    ASSERT_NE(sm, nullptr);
    sm->PlayIndependentSound(song);
    sm->PlayIndependentSound(other);
    auto sounds = independentSounds();
    ASSERT_EQ(sounds.size(), 2u);
    for (auto* s : sounds) EXPECT_TRUE(s->getComponent<AudioSource>()->isPlaying());
    // Both clips last 10 seconds, so after one second neither could have ended, and their removal
    // must come from the scene switch.
    advance(e, 1);
    e.loadScene("Level");
    e.step(0);
    auto left = independentSounds();
    ASSERT_EQ(left.size(), 1u);
    GameObject* bystander = left[0];
    // Having no AudioSource identifies this object as the level's own and not a leftover sound.
    EXPECT_FALSE(bystander->getComponent<AudioSource>());
    ASSERT_TRUE(SoundManager::instance);
    // The clean-up runs later and finds nothing to destroy.
    advance(e, 10);
    // More than 10 seconds have passed since the sounds began, so their clean-up is due by now. It
    // must not take the bystander, which merely shares the name, nor log an error for objects that
    // are already gone.
    EXPECT_EQ(independentSounds(), std::vector<GameObject*>{bystander});
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

TEST_F(SoundManagerTest, FirstInstanceStaysAcrossScenesAndLaterCopiesRemoveThemselves) {
    ASSERT_TRUE(scenetext::loadScenes(
        e, {{"Splash", scenetext::objects(R"([{"name": "Managers", "components": [{"type": "SoundManager"}]}])")},
            {"MainMenu", scenetext::objects("[" + kManager + "]")}}));
    SoundManager* first = e.find("Managers")->getComponent<SoundManager>();
    ASSERT_EQ(SoundManager::instance.get(), first);
    EXPECT_TRUE(first->gameObject()->persistent());

    Ref<SoundManager> firstRef(first);
    // This enters the scene without running a frame, which is why the second manager can still be
    // found here before it removes itself.
    e.loadSceneNow("MainMenu");
    ASSERT_TRUE(firstRef);
    Ref<SoundManager> copyRef(e.find("SoundManager")->getComponent<SoundManager>());
    ASSERT_TRUE(copyRef);  // removed at the end of the frame
    e.step(0);
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(SoundManager::instance.get(), first);

    e.loadScene("Splash");  // a new copy of the first scene is removed as well
    e.step(0);
    ASSERT_EQ(e.activeSceneName(), "Splash");
    // The step above performs the switch to Splash, and this one gives the newly loaded manager
    // its frame to be removed.
    e.step(0);
    EXPECT_EQ(e.findObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(SoundManager::instance.get(), first);
}

TEST_F(SoundManagerTest, InstanceReadsNullOnceItsObjectIsGoneAndTheNextOneTakesOver) {
    SoundManager* sm = makeManager();
    e.destroy(sm->gameObject());
    // The destroy is completed by the step, after which the static reference must read null; a
    // stale one would make the next manager count as a mere copy.
    e.step(0);
    EXPECT_FALSE(SoundManager::instance);
    SoundManager* next = makeManager();
    EXPECT_EQ(SoundManager::instance.get(), next);
}

TEST_F(SoundManagerTest, NamedMessagesPassClipsByName) {
    SoundManager* sm = makeManager();
    GameObject* o = sm->gameObject();
    sm->musicSource->clip = song;
    EXPECT_TRUE(e.sendMessage(o, "PlaySingle", "click"));
    EXPECT_EQ(sm->efxSource->clip, click);
    // The same message name reaches two operations: without an argument it plays the music channel
    // at 0.25, and with a clip name it plays on efxBackgrondSource and leaves the music clip
    // alone.
    EXPECT_TRUE(e.sendMessage(o, "PlayBackgroundMusic"));
    EXPECT_TRUE(sm->musicSource->isPlaying());
    EXPECT_EQ(sm->musicSource->volume, 0.25f);
    EXPECT_FALSE(sm->efxBackgrondSource->isPlaying());
    EXPECT_TRUE(e.sendMessage(o, "PlayBackgroundMusic", "other"));  // the overload with a clip
    EXPECT_EQ(sm->efxBackgrondSource->clip, other);
    EXPECT_TRUE(sm->efxBackgrondSource->isPlaying());
    EXPECT_EQ(sm->musicSource->clip, song);
    // The integer 1 arrives as true. PlaySingle had turned the loop off before, so the change is
    // visible.
    EXPECT_TRUE(e.sendMessage(o, "PlayMusicInLoop", 1));
    EXPECT_TRUE(sm->efxSource->loop);

    // The channel is stopped first so that silence afterwards proves that the unknown name started
    // nothing; the name itself must appear in the log.
    sm->efxSource->stop();
    e.sendMessage(o, "PlaySingle", "no such clip");
    EXPECT_FALSE(sm->efxSource->isPlaying());
    EXPECT_TRUE(Log::contains("no such clip"));
}

TEST_F(SoundManagerTest, MissingChannelIsReportedInsteadOfPlayed) {
    SoundManager* sm = makeManager();
    // With the channel unset, each of the two calls must log one error that names the field and
    // return without using the null source.
    sm->musicSource = nullptr;
    sm->ChangeBackgroundMusic(song);
    sm->StopBackgroundMusic();
    EXPECT_EQ(Log::count(LogLevel::Error), 2u);
    EXPECT_TRUE(Log::contains("musicSource"));
}

}  // namespace
