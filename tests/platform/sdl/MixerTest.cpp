// The sound mixer, without a device: sources of a real audio model mixed block by block
// (each block after the frame that advanced the model, as the front end does) at their
// volume and pitch, looping, ending, pausing, restarting and seeking.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdl/Mixer.h"

using namespace engine;

namespace {

constexpr int kRate = 48000;

// Left rises by STEP per frame, right falls at half that: every position is recognisable.
float rampLeft(double frame, double step) { return static_cast<float>(frame * step); }

// A stream over samples in memory that counts what it is asked for, and can be made to
// fail at a frame.
struct StreamLog {
    int open = 0;       // streams alive now
    int opened = 0;
    int64_t framesRead = 0;
    int64_t failAt = -1;  // a read reaching this frame fails
    bool refuseOpen = false;
};

class FakeStream : public AudioStream {
public:
    FakeStream(const std::vector<float>& samples, StreamLog& log) : samples_(samples), log_(log) {
        ++log_.open;
        ++log_.opened;
    }
    ~FakeStream() override { --log_.open; }
    int64_t frames() const override { return static_cast<int64_t>(samples_.size() / 2); }
    long read(float* out, long n) override {
        n = static_cast<long>(std::min<int64_t>(n, frames() - at_));
        if (log_.failAt >= 0 && at_ + n > log_.failAt) {
            error_ = "ramp.ogg: damaged data at 0.05 s";
            return -1;
        }
        std::copy_n(samples_.data() + at_ * 2, n * 2, out);
        at_ += n;
        log_.framesRead += n;
        return n;
    }
    bool seek(int64_t frame) override {
        at_ = frame;
        return true;
    }
    const std::string& error() const override { return error_; }

private:
    const std::vector<float>& samples_;
    StreamLog& log_;
    int64_t at_ = 0;
    std::string error_;
};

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
    // The same ramp as a streamed clip: its samples stay in the stream.
    AudioClip* streamedRamp(int frames, double step = 1e-4) {
        AudioClip* held = ramp(frames, step);
        auto c = std::make_unique<AudioClip>();
        c->name = "ramp";
        c->sampleRate = kRate;
        c->length = held->length;
        c->openStream = [this, held](std::string& error) -> std::unique_ptr<AudioStream> {
            if (streams.refuseOpen) {
                error = "ramp.ogg: not an Ogg Vorbis file";
                return nullptr;
            }
            return std::make_unique<FakeStream>(held->samples, streams);
        };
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
    StreamLog streams;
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

// A streamed clip sounds exactly as the same clip held in memory through everything a
// source does: a loop's seam (longer than the stream's window, so the window moves on and
// wraps), pitch, a seek, a pause and a restart; and only about what was played is read.
TEST_F(MixerTest, AStreamedClipSoundsAsItsSamplesDo) {
    auto session = [&](AudioClip* clip, float pitch) {
        AudioSource* s = source(clip, 0.8f, pitch, true);
        s->play();
        std::vector<float> heard = blocks(12);
        s->setTime(0.03f);
        auto more = blocks(3);
        heard.insert(heard.end(), more.begin(), more.end());
        s->pause();
        blocks(2);
        s->unPause();
        more = blocks(3);
        heard.insert(heard.end(), more.begin(), more.end());
        s->play();
        more = blocks(4);
        heard.insert(heard.end(), more.begin(), more.end());
        s->gameObject()->setActive(false);
        blocks(1);
        return heard;
    };
    for (float pitch : {1.f, 1.5f, 0.5f}) {
        SCOPED_TRACE(pitch);
        const int frames = Mixer::kStreamWindow + 700;
        const std::vector<float> held = session(ramp(frames), pitch);
        streams.framesRead = 0;
        AudioClip* streamed = streamedRamp(frames);
        const std::vector<float> heard = session(streamed, pitch);
        ASSERT_EQ(heard.size(), held.size());
        for (size_t k = 0; k < held.size(); ++k) ASSERT_FLOAT_EQ(heard[k], held[k]) << "frame " << k;
        EXPECT_TRUE(streamed->samples.empty());
        const double played = 22 * 480 * pitch;
        EXPECT_LT(static_cast<double>(streams.framesRead), played + 6 * Mixer::kStreamWindow);
        EXPECT_EQ(streams.open, 0);
    }
}

// A stream is open while its source plays, and closed (its window freed) once the source
// stops, is switched to another clip, ends, or goes away.
TEST_F(MixerTest, AStreamIsOpenOnlyWhileItPlays) {
    struct Case {
        const char* what;
        bool loop;
        std::function<void(AudioSource&)> end;
    };
    const Case cases[] = {
        {"stopped", true, [](AudioSource& s) { s.stop(); }},
        {"deactivated", true, [](AudioSource& s) { s.gameObject()->setActive(false); }},
        {"another clip", true, [this](AudioSource& s) {
             s.clip = ramp(48000);
             s.play();
         }},
        {"played to its end", false, [this](AudioSource&) { blocks(12); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = source(streamedRamp(4800), 1, 1, c.loop);
        s->play();
        blocks(3);
        EXPECT_EQ(streams.open, 1);
        EXPECT_EQ(mixer.openStreams(), 1);
        c.end(*s);
        blocks(2);
        EXPECT_EQ(streams.open, 0);
        EXPECT_EQ(mixer.openStreams(), 0);
        s->gameObject()->setActive(false);
        blocks(1);
    }
    // Played again, it opens again from the top.
    AudioSource* again = source(streamedRamp(48000), 1, 1, true);
    again->play();
    blocks(1);
    again->stop();
    blocks(1);
    again->play();
    EXPECT_NEAR(block()[10], rampLeft(10, 1e-4), 1e-6);
    EXPECT_EQ(streams.open, 1);
}

// A stream that cannot be opened, or fails part-way, is reported once with the sound's name
// and falls silent; the game goes on, and other sources still sound.
TEST_F(MixerTest, AFailingStreamIsReportedAndFallsSilent) {
    struct Case {
        const char* what;
        bool refuseOpen;
        int64_t failAt;
        const char* line;
        int heardFrames;  // frames heard before the silence
    };
    const Case cases[] = {
        {"cannot open", true, -1, "Sound 'ramp' is silent: ramp.ogg: not an Ogg Vorbis file", 0},
        {"fails part-way", false, 2 * Mixer::kStreamWindow, "Sound 'ramp' stops: ramp.ogg: damaged data at 0.05 s",
         2 * Mixer::kStreamWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        streams.refuseOpen = c.refuseOpen;
        streams.failAt = c.failAt;
        Log::clear();
        AudioSource* s = source(streamedRamp(48000, 1e-5), 1, 1, true);
        s->play();
        AudioSource* other = source(constant(48000, 0.1f), 1, 1, true);
        other->play();
        std::vector<float> heard = blocks(40);
        EXPECT_TRUE(Log::contains(c.line));
        size_t reports = 0;
        for (const auto& line : Log::lines()) reports += line.text.find("Sound 'ramp'") != std::string::npos;
        EXPECT_EQ(reports, 1u);
        for (int k = 0; k < c.heardFrames; k += 997) {
            EXPECT_NEAR(heard[static_cast<size_t>(k)], 0.1f + rampLeft(k, 1e-5), 1e-5) << k;
        }
        for (size_t k = static_cast<size_t>(c.heardFrames) + 1; k < heard.size(); ++k)
            ASSERT_NEAR(heard[k], 0.1f, 1e-6) << "only the other source, frame " << k;
        EXPECT_EQ(streams.open, 0);
        s->gameObject()->setActive(false);
        other->gameObject()->setActive(false);
        blocks(1);
    }
}

}  // namespace
