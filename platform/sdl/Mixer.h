#pragma once
// The sound output's mixer: every playing source of the audio model at its volume and
// pitch, into interleaved stereo float frames. It keeps a read position per source and
// follows the model's play positions, so what is heard stays in step with the game: a
// restarted source starts again from 0, a seek or a long stall snaps back to the model,
// a paused source holds. Free of SDL so it can be checked without a device.
#include <cstdint>
#include <vector>

namespace engine {

class Audio;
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
    };

    Voice* find(const void* id);
    void render(Voice& v, float volume, int frames, float* out);

    int rate_;
    std::vector<Voice> voices_;
    std::vector<MixVoice> scratch_;
};

}  // namespace engine
