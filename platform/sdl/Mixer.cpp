/*
 * Mixes a snapshot of the sources into one stereo block: each source is matched to a voice by id,
 * its read position is compared with where the model puts the start of the block, and render()
 * adds its interpolated samples to the output. Voices persist between blocks and carry the cursor,
 * the last play count and, for a streamed clip, the open stream and its window. A voice whose
 * source is not met in a block is dropped at the end of it. The limiter runs last, on the sum of
 * all voices.
 */
#include "platform/sdl/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

constexpr float kKnee = 0.8f;

// A length already known is used as it is, which spares decoding the clip. Otherwise pcm() runs
// first and the length follows from the samples, two floats a frame.
double clipLength(AudioClip& c) {
    if (c.length > 0) return c.length;
    c.pcm();
    return c.sampleRate > 0 ? static_cast<double>(c.samples.size() / 2) / c.sampleRate : 0;
}

// fmod keeps the sign of its first argument, so a negative result is lifted by one length:
// wrap(-0.5, 2) is 1.5.
double wrap(double t, double length) {
    if (length <= 0) return 0;
    t = std::fmod(t, length);
    return t < 0 ? t + length : t;
}

}  // namespace

float Mixer::limit(float x) {
    float a = std::fabs(x);
    if (a <= kKnee) return x;
    // tanh starts with slope 1, so the curve leaves the straight part without a corner. An input
    // of 1 comes out as 0.8 + 0.2 * tanh(1), about 0.95.
    float y = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
    return std::copysign(std::min(y, 1.f), x);
}

Mixer::Voice* Mixer::find(const void* id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void Mixer::mix(const Audio& audio, int frames, double lead, float* out) {
    if (audio.paused()) {
        std::fill(out, out + static_cast<size_t>(std::max(frames, 0)) * kChannels, 0.f);
        return;
    }
    scratch_.clear();
    for (const AudioSource* s : audio.sources()) {
        scratch_.push_back({s, s->clip, audio.audibleVolume(*s), s->pitch, s->loop, s->isPlaying(), s->time(), s->playCount()});
    }
    mix(scratch_, frames, lead, out);
}

void Mixer::mix(const std::vector<MixVoice>& voices, int frames, double lead, float* out) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.f);
    const double span = static_cast<double>(frames) / rate_;
    for (auto& v : voices_) v.seen = false;

    for (const MixVoice& mv : voices) {
        if (!mv.clip) continue;
        Voice* v = find(mv.id);
        const double length = clipLength(*mv.clip);
        const double pitch = std::max(0.f, mv.pitch);
        if (!v) {
            voices_.push_back({});
            // push_back may move the voices, so the pointer is taken after it and looked up afresh
            // for each source.
            v = &voices_.back();
            v->id = mv.id;
            // Met for the first time: whatever it played is still unheard (a click that came
            // and went within the last frame sounds all the same).
            v->playCount = mv.playCount > 0 ? mv.playCount - 1 : 0;
            v->ended = true;
        }
        if (!mv.playing) {
            bool unheard = v->playCount != mv.playCount;
            // A 10 ms block at pitch 1 lets a clip of up to 0.16 s through (0.01 + 0.15); a longer
            // one is taken as stopped early and stays silent.
            if (unheard && length <= (span + kTolerance) * pitch) {
                // Started and over since the last block: a click shorter than a frame.
                v->clip = mv.clip;
                v->cursor = 0;
                v->pitch = pitch;
                v->length = length;
                v->loop = false;
                v->ended = false;
                render(*v, mv.volume, frames, out);
            } else if (!unheard && v->clip == mv.clip && !v->loop && !v->ended &&
                       length - v->cursor <= (span + kTolerance) * v->pitch) {
                // It ran out within this block: its tail is still to be heard. One
                // stopped part-way is not.
                render(*v, mv.volume, frames, out);
            }
            v->playCount = mv.playCount;
            v->seen = true;
            v->ended = true;
            closeStream(*v);
            continue;
        }

        // LEAD reaches to the end of the block, so lead - span reaches to its start: model time 2,
        // lead 0.05, span 0.01 and pitch 2 give 2.08.
        const double expectedStart = mv.time + (lead - span) * pitch;
        bool restart = v->playCount != mv.playCount || v->clip != mv.clip;
        v->length = length;
        v->loop = mv.loop;
        if (restart) {
            // The same clip played again keeps its open stream and its first frame; going back to
            // the top is then a seek.
            if (v->clip != mv.clip) closeStream(*v);
            v->streamFailed = v->damageLogged = false;
            v->clip = mv.clip;
            v->playCount = mv.playCount;
            v->ended = false;
            // Just started: from the top, for the attack; already well under way (a source
            // met for the first time): where the model says.
            bool fresh = mv.time <= (lead + kTolerance) * pitch;
            v->cursor = fresh ? 0 : (mv.loop ? wrap(expectedStart, length) : std::clamp(expectedStart, 0.0, length));
        } else if (mv.time == v->lastTime && pitch > 0) {
            // The model did not move it: the source is paused.
            v->seen = true;
            continue;
        } else {
            double drift = v->cursor - expectedStart;
            // On a loop the drift is measured the short way round: in a 10 s clip, cursor 9.95
            // against an expected 0.05 is a drift of -0.1, within tolerance, not 9.9.
            if (mv.loop && length > 0) drift = wrap(drift + length / 2, length) - length / 2;
            if (std::fabs(drift) > kTolerance * std::max(pitch, 1e-6)) {
                v->cursor = mv.loop ? wrap(expectedStart, length) : std::clamp(expectedStart, 0.0, length);
                v->ended = false;
            }
        }
        v->pitch = pitch;
        v->lastTime = mv.time;
        v->seen = true;
        render(*v, mv.volume, frames, out);
    }

    std::erase_if(voices_, [](const Voice& v) { return !v.seen; });
    for (size_t i = 0, n = static_cast<size_t>(frames) * kChannels; i < n; ++i) out[i] = limit(out[i]);
}

void Mixer::render(Voice& v, float volume, int frames, float* out) {
    AudioClip& c = *v.clip;
    const std::vector<float>* samples = c.streamed() ? nullptr : &c.pcm();
    const double length = v.length;
    const size_t n = samples ? samples->size() / 2 : static_cast<size_t>(std::llround(length * c.sampleRate));
    const double step = v.pitch * c.sampleRate / rate_;  // clip frames per output frame
    const float gain = std::clamp(volume, 0.f, 1.f);
    const double limitFrames = length * c.sampleRate;
    double pos = v.cursor * c.sampleRate;
    if (step <= 0) return;
    for (int i = 0; i < frames; ++i) {
        if (pos >= limitFrames) {
            if (v.loop && limitFrames > 0) {
                pos = std::fmod(pos, limitFrames);
            } else {
                v.ended = true;
                break;
            }
        }
        size_t i0 = static_cast<size_t>(pos);
        float f = static_cast<float>(pos - static_cast<double>(i0));
        // At zero gain nothing is read, not even from a stream, but pos still advances, so the
        // voice is in step when its volume comes back.
        if (i0 < n && gain > 0) {
            size_t i1 = i0 + 1;
            // The last frame has no neighbour to blend with: a loop takes its first frame, a
            // one-shot holds its last.
            if (i1 >= n || static_cast<double>(i1) >= limitFrames) i1 = v.loop ? 0 : i0;
            float a[2], b[2];
            if (frameAt(v, samples, i0, a) && frameAt(v, samples, i1, b)) {
                out[i * 2] += gain * (a[0] + (b[0] - a[0]) * f);
                out[i * 2 + 1] += gain * (a[1] + (b[1] - a[1]) * f);
            }
        }
        pos += step;
    }
    v.cursor = pos / c.sampleRate;
}

bool Mixer::frameAt(Voice& v, const std::vector<float>* samples, size_t i, float* frame) {
    if (!samples) return streamFrame(v, static_cast<int64_t>(i), frame);
    frame[0] = (*samples)[i * 2];
    frame[1] = (*samples)[i * 2 + 1];
    return true;
}

// Looks in the kept first frame, then in the window, and only then reads the stream. False means
// silence for this frame; after a failure streamFailed keeps it from trying again until the voice
// restarts.
bool Mixer::streamFrame(Voice& v, int64_t i, float* frame) {
    auto copy = [&](const float* from) {
        frame[0] = from[0];
        frame[1] = from[1];
        return true;
    };
    if (i == 0 && v.headKnown) return copy(v.head);
    int64_t windowEnd = v.windowStart + static_cast<int64_t>(v.window.size() / 2);
    if (i >= v.windowStart && i < windowEnd) return copy(&v.window[static_cast<size_t>(i - v.windowStart) * 2]);
    if (v.streamFailed) return false;
    AudioClip& c = *v.clip;
    auto stop = [&](const std::string& why) {
        Log::error("Sound '" + c.name + "' " + why);
        closeStream(v);
        v.streamFailed = true;
        return false;
    };
    if (!v.stream) {
        std::string error;
        v.stream = c.openStream(error);
        if (!v.stream) return stop("is silent: " + error);
        // Room for a full read plus the one frame carried over, so later reads stay within this
        // storage.
        v.window.reserve(static_cast<size_t>(kStreamWindow + 1) * 2);
        v.window.clear();
        v.windowStart = v.streamAt = 0;
        windowEnd = 0;
    }
    // Behind the window, or further ahead than reading on is worth: a seek.
    if (i < v.windowStart || i > v.streamAt + kStreamWindow) {
        if (!v.stream->seek(i)) return stop("stops: " + v.stream->error());
        v.window.clear();
        v.windowStart = v.streamAt = windowEnd = i;
    }
    while (i >= windowEnd) {
        // Read on, keeping the window's last frame: the interpolation looks one frame back.
        if (!v.window.empty()) {
            // With frames 0 to 4095 in the window, asking for 4096 keeps 4095 and reads on: the
            // window becomes 4095 to 8191.
            const float last[2] = {v.window[v.window.size() - 2], v.window.back()};
            v.window.assign(last, last + 2);
            v.windowStart = windowEnd - 1;
        } else {
            v.windowStart = v.streamAt;
        }
        const size_t kept = v.window.size();
        v.window.resize(kept + static_cast<size_t>(kStreamWindow) * 2);
        const long got = v.stream->read(v.window.data() + kept, kStreamWindow);
        if (got < 0) return stop("stops: " + v.stream->error());
        if (std::string damage = v.stream->damage(); !damage.empty() && !v.damageLogged) {
            Log::warning("Sound '" + c.name + "' is damaged: " + damage);
            v.damageLogged = true;
        }
        v.window.resize(kept + static_cast<size_t>(got) * 2);
        v.streamAt += got;
        windowEnd = v.windowStart + static_cast<int64_t>(v.window.size() / 2);
        if (v.windowStart == 0 && !v.window.empty() && !v.headKnown) {
            v.head[0] = v.window[0];
            v.head[1] = v.window[1];
            v.headKnown = true;
        }
        if (got == 0) return false;  // past the stream's end
    }
    return copy(&v.window[static_cast<size_t>(i - v.windowStart) * 2]);
}

void Mixer::closeStream(Voice& v) {
    v.stream.reset();
    // clear() would keep the storage; swapping with an empty vector gives it back.
    std::vector<float>().swap(v.window);
    v.windowStart = v.streamAt = 0;
    v.headKnown = false;
}

int Mixer::openStreams() const {
    int n = 0;
    for (const auto& v : voices_) n += v.stream != nullptr;
    return n;
}

void Mixer::discard(double seconds) {
    for (auto& v : voices_) {
        // The time thrown away is in output seconds, so 0.1 s at pitch 2 steps back 0.2 s of the
        // clip. A loop may step back over its seam, a one-shot stops at 0.
        v.cursor -= seconds * v.pitch;
        if (v.loop)
            v.cursor = wrap(v.cursor, v.length);
        else
            v.cursor = std::max(0.0, v.cursor);
        if (v.cursor < v.length) v.ended = false;
    }
}

}  // namespace engine
