#pragma once
// The sound output's mixer: every playing source of the audio model at its volume and
// pitch, into interleaved stereo float frames. It keeps a read position per source and
// follows the model's play positions, so what is heard stays in step with the game: a
// restarted source starts again from 0, a seek or a long stall snaps back to the model,
// a paused source holds. Free of SDL so it can be checked without a device.
//
// A streamed clip (the music) is read through a stream of the voice's own, opened when it
// starts and closed when it stops, into a window of a few thousand frames that moves along
// with the play position: the track is never held decoded. Effects are read from their
// samples, decoded once.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Audio;
class AudioStream;
struct AudioClip;

// One source as the mixer sees it.
struct MixVoice {
    const void* id = nullptr;  // the same source across calls
    AudioClip* clip = nullptr;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playing = false;
    float time = 0;     // the model's play position, seconds into the clip
    int playCount = 0;  // changes when play() restarts the clip
};

class Mixer {
public:
    static constexpr int kChannels = 2;
    // How far (in output seconds) the mixer's read position may wander from the model's
    // before it snaps back; above the queue lead plus a frame, well below anything audible
    // as a jump in music.
    static constexpr double kTolerance = 0.15;

    explicit Mixer(int sampleRate = 48000) : rate_(sampleRate) {}
    int sampleRate() const { return rate_; }

    // Mixes FRAMES frames into OUT (FRAMES * 2 floats, overwritten). LEAD is how long after
    // the model's present positions the end of this block will be heard: the audio still
    // queued ahead of it plus the block itself. While AUDIO is paused the block is silent
    // and no source moves.
    void mix(const Audio& audio, int frames, double lead, float* out);
    void mix(const std::vector<MixVoice>& voices, int frames, double lead, float* out);

    // The last SECONDS of mixed output were thrown away unheard (the device queue was
    // cleared): every source picks up again from what was last heard.
    void discard(double seconds);

    // Soft limiter: linear up to a knee, then bending smoothly towards ±1, never past it.
    static float limit(float x);

    // Streams open now: one per voice playing a streamed clip.
    int openStreams() const;
    // Frames a streamed voice holds decoded at most (its window).
    static constexpr int kStreamWindow = 4096;

private:
    struct Voice {
        const void* id = nullptr;
        AudioClip* clip = nullptr;
        int playCount = 0;
        double cursor = 0;  // seconds into the clip of the next frame to mix
        float lastTime = 0;
        double pitch = 1;
        double length = 0;
        bool loop = false;
        bool ended = false;
        bool seen = false;
        // A streamed clip's reader and the decoded frames [windowStart, windowStart +
        // window.size() / 2); the clip's first frame is kept apart, for the interpolation
        // across a loop's seam.
        std::unique_ptr<AudioStream> stream;
        std::vector<float> window;
        int64_t windowStart = 0;
        int64_t streamAt = 0;  // where the stream reads next
        float head[2] = {0, 0};
        bool headKnown = false;
        bool streamFailed = false;  // reported; silent until played again
        bool damageLogged = false;  // a damaged stretch is reported once a play
    };

    Voice* find(const void* id);
    void render(Voice& v, float volume, int frames, float* out);
    // Frame I of the voice's clip into FRAME; false when there is none to hear.
    bool frameAt(Voice& v, const std::vector<float>* samples, size_t i, float* frame);
    bool streamFrame(Voice& v, int64_t i, float* frame);
    static void closeStream(Voice& v);

    int rate_;
    std::vector<Voice> voices_;
    std::vector<MixVoice> scratch_;
};

}  // namespace engine
