// The sound mixer, without a device: sources of a real audio model mixed block by block
// (each block after the frame that advanced the model, as the front end does) at their
// volume and pitch, looping, ending, pausing, restarting and seeking.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/sdl/Mixer.h"

using namespace engine;

namespace {

constexpr int kRate = 48000;

// Left rises by STEP per frame, right falls at half that: every position is recognisable.
float rampLeft(double frame, double step) { return static_cast<float>(frame * step); }

class MixerTest : public ::testing::Test {
protected:
    AudioClip* ramp(int frames, double step = 1e-4) {
        auto c = std::make_unique<AudioClip>();
        c->name = "ramp";
        c->sampleRate = kRate;
        c->length = static_cast<float>(frames) / kRate;
        for (int i = 0; i < frames; ++i) {
            c->samples.push_back(rampLeft(i, step));
            c->samples.push_back(-rampLeft(i, step) / 2);
        }
        return e.audio().addClip(std::move(c));
    }
    AudioClip* constant(int frames, float value) {
        auto c = std::make_unique<AudioClip>();
        c->sampleRate = kRate;
        c->length = static_cast<float>(frames) / kRate;
        c->samples.assign(static_cast<size_t>(frames) * 2, value);
        return e.audio().addClip(std::move(c));
    }
    AudioSource* source(AudioClip* clip, float volume = 1, float pitch = 1, bool loop = false) {
        auto* s = e.createObject("speaker")->addComponent<AudioSource>();
        s->clip = clip;
        s->volume = volume;
        s->pitch = pitch;
        s->loop = loop;
        return s;
    }
    // One frame of FRAMES output frames: the model advances, then the block is mixed with
    // QUEUED_BEFORE seconds still queued ahead of it. Returns the left channel.
    std::vector<float> block(int frames = 480, double queuedBefore = 0) {
        e.step(static_cast<float>(frames) / kRate);
        last.assign(static_cast<size_t>(frames) * 2, -9.f);
        mixer.mix(e.audio(), frames, queuedBefore + static_cast<double>(frames) / kRate, last.data());
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) left.push_back(last[static_cast<size_t>(i) * 2]);
        return left;
    }
    std::vector<float> blocks(int n, int frames = 480) {
        std::vector<float> all;
        for (int i = 0; i < n; ++i) {
            auto b = block(frames);
            all.insert(all.end(), b.begin(), b.end());
        }
        return all;
    }

    Engine e;
    Mixer mixer{kRate};
    std::vector<float> last;  // the last block, both channels
};

TEST_F(MixerTest, VolumeAndPitchResampleTheClip) {
    struct Case {
        float volume, pitch;
    };
    for (Case c : {Case{1, 1}, Case{0.5f, 1}, Case{0.5f, 2}, Case{0.8f, 0.5f}, Case{0.25f, 1.5f}}) {
        AudioSource* s = source(ramp(4800), c.volume, c.pitch);
        s->play();
        auto out = blocks(2);
        for (int k : {0, 1, 100, 479, 480, 701, 959})
            EXPECT_NEAR(out[static_cast<size_t>(k)], c.volume * rampLeft(k * c.pitch, 1e-4), 1e-5)
                << "volume " << c.volume << " pitch " << c.pitch << " frame " << k;
        s->stop();
        s->gameObject()->setActive(false);
    }
}

TEST_F(MixerTest, SourcesAddUpWithTheirChannelsApart) {
    source(constant(4800, 0.1f))->play();
    source(ramp(4800))->play();
    block();
    EXPECT_NEAR(last[400], 0.1f + rampLeft(200, 1e-4), 1e-6);
    EXPECT_NEAR(last[401], 0.1f - rampLeft(200, 1e-4) / 2, 1e-6);
}

TEST_F(MixerTest, LoopingWrapsAndAClipThatEndsFallsSilent) {
    AudioSource* looping = source(ramp(480), 1, 1, true);
    looping->play();
    auto out = blocks(5, 240);
    for (int k : {0, 479, 480, 700, 1100}) EXPECT_NEAR(out[static_cast<size_t>(k)], rampLeft(k % 480, 1e-4), 1e-5) << k;
    looping->stop();

    AudioSource* once = source(ramp(4800));
    once->play();
    out = blocks(12);
    EXPECT_NEAR(out[4799], rampLeft(4799, 1e-4), 1e-5);  // the tail after the model stopped it
    for (size_t k = 4800; k < out.size(); ++k) ASSERT_EQ(out[k], 0.f) << k;
}

TEST_F(MixerTest, AClickShorterThanAFrameSoundsOnce) {
    AudioSource* click = source(ramp(100));
    click->play();
    auto out = block();
    EXPECT_FALSE(click->isPlaying());
    EXPECT_NEAR(out[99], rampLeft(99, 1e-4), 1e-6);
    EXPECT_EQ(out[100], 0.f);
    out = block();
    EXPECT_EQ(out[99], 0.f);
}

TEST_F(MixerTest, PausedMeansSilenceAndNoMovement) {
    struct Case {
        const char* name;
        void (*pause)(Engine&, AudioSource&);
        void (*resume)(Engine&, AudioSource&);
    };
    const Case cases[] = {
        {"global pause", [](Engine& e, AudioSource&) { e.audio().setPaused(true); },
         [](Engine& e, AudioSource&) { e.audio().setPaused(false); }},
        {"source pause", [](Engine&, AudioSource& s) { s.pause(); }, [](Engine&, AudioSource& s) { s.unPause(); }},
    };
    for (const auto& c : cases) {
        AudioSource* music = source(ramp(48000), 1, 1, true);
        music->play();
        auto heard = blocks(2);
        c.pause(e, *music);
        float at = music->time();
        auto silent = blocks(3);
        for (float v : silent) ASSERT_EQ(v, 0.f) << c.name;
        EXPECT_EQ(music->time(), at) << c.name;
        c.resume(e, *music);
        auto after = blocks(1);
        heard.insert(heard.end(), after.begin(), after.end());
        // The music goes on from where it was heard, no jump.
        for (int k : {0, 959, 960, 1439})
            EXPECT_NEAR(heard[static_cast<size_t>(k)], rampLeft(k, 1e-4), 1e-5) << c.name << " " << k;
        music->gameObject()->setActive(false);
    }
}

// The player's switches: muted music leaves the effects heard and the other way round, and
// a muted source plays on unheard, so switching back picks it up where it has got to.
TEST_F(MixerTest, MutingMusicOrEffectsSilencesOnlyThatKind) {
    AudioSource* music = source(constant(48000, 0.1f), 1, 1, true);
    music->music = true;
    AudioSource* effect = source(ramp(48000), 1, 1, true);
    music->play();
    effect->play();
    for (bool musicMuted : {true, false}) {
        SCOPED_TRACE(musicMuted ? "music muted" : "effects muted");
        e.audio().setMusicMuted(musicMuted);
        e.audio().setEffectsMuted(!musicMuted);
        const float before = effect->time();
        auto out = block();
        const double at = static_cast<double>(before) * kRate;
        const float expected = musicMuted ? rampLeft(at + 200, 1e-4) : 0.1f;
        EXPECT_NEAR(out[200], expected, 1e-4);
        EXPECT_GT(effect->time(), before);
    }
    e.audio().setEffectsMuted(false);
    auto out = block();
    EXPECT_NEAR(out[0], 0.1f + rampLeft(effect->time() * kRate - 480, 1e-4), 1e-3);
}

TEST_F(MixerTest, FollowsTheModelsPlayPosition) {
    AudioSource* s = source(ramp(48000, 1e-5), 1, 1, true);
    s->play();
    blocks(3);

    s->play();  // restarted: from the top again
    auto out = block();
    EXPECT_NEAR(out[0], 0, 1e-6);
    EXPECT_NEAR(out[300], rampLeft(300, 1e-5), 1e-6);

    s->setTime(0.5f);  // a seek: the mixer jumps to it
    out = block();
    double at = s->time() * kRate;  // where the model is after this frame: the block starts there
    EXPECT_NEAR(out[0], rampLeft(at, 1e-5), 1e-4);

    // Audio already queued ahead: the block starts that far ahead of the model.
    AudioSource* late = source(ramp(48000, 1e-5), 1, 1, true);
    late->play();
    late->setTime(0.5f);
    s->stop();
    out = block(480, 0.04);
    EXPECT_NEAR(out[0], rampLeft((late->time() + 0.04) * kRate, 1e-5), 1e-4);
}

TEST_F(MixerTest, LoudMixesAreLimitedSoftly) {
    source(constant(4800, 0.7f))->play();
    source(constant(4800, 0.7f))->play();
    auto out = block();
    EXPECT_GT(out[10], 0.8f);
    EXPECT_LT(out[10], 1.f);

    EXPECT_EQ(Mixer::limit(0.5f), 0.5f);
    EXPECT_EQ(Mixer::limit(-0.8f), -0.8f);
    float previous = -2;
    for (float x = -50; x <= 50; x += 0.01f) {
        float y = Mixer::limit(x);
        ASSERT_LE(std::fabs(y), 1.f) << x;
        ASSERT_GE(y, previous) << x;
        previous = y;
    }
}

}  // namespace
