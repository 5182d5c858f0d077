#pragma once
// The audio model: clips, sources on scene objects, and the global pause. Sources keep
// their own play position; the front end mixes what they play. A source that is not
// looping stops by itself once its clip has played at its pitch, in real time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {

// A clip's samples read a block at a time from where they are kept (a compressed file),
// for clips too long to hold decoded: a music track is megabytes of samples.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Frames in the whole clip.
    virtual int64_t frames() const = 0;
    // Reads up to FRAMES interleaved stereo frames into OUT from the read position and moves
    // it on; 0 at the end, -1 when the data cannot be decoded (error() says why).
    virtual long read(float* out, long frames) = 0;
    // Moves the read position to FRAME; false (with error()) when it cannot.
    virtual bool seek(int64_t frame) = 0;
    virtual const std::string& error() const = 0;
    // What the last read met that could not be decoded and was heard as silence instead
    // (empty when nothing): the stream goes on after it.
    virtual std::string damage() const { return {}; }
};

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    // Interleaved stereo float samples at the output rate, filled by the asset loader.
    std::vector<float> samples;
    int sampleRate = 48000;
    // A clip read from a file keeps its samples there until they are first wanted (the
    // effects are decoded once, on their first play): SOURCE fills them once.
    std::function<void(AudioClip&)> source;
    // A streamed clip is never decoded whole: each playing voice opens its own stream, and
    // SAMPLES stays empty. Null with ERROR set when the stream cannot be opened.
    std::function<std::unique_ptr<AudioStream>(std::string& error)> openStream;

    bool streamed() const { return static_cast<bool>(openStream); }

    const std::vector<float>& pcm() {
        if (source) std::exchange(source, nullptr)(*this);
        return samples;
    }
};

// Scene fields holding a clip: the data names the clip, the loader resolves it.
template <>
struct FieldTraits<AudioClip*> {
    static FieldType type() { return {FieldValue::Kind::Asset, "AudioClip", nullptr}; }
    static std::string set(AudioClip*& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::Asset) return "expected an audio clip";
        f = static_cast<AudioClip*>(v.asset);
        return "";
    }
    static std::string show(const AudioClip* f) { return f ? textValue(f->name) : "null"; }
};

class AudioSource : public Component {
public:
    AudioClip* clip = nullptr;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool music = false;  // background music, switched apart from the effects

    void play();
    void stop();
    void pause() { paused_ = true; }
    void unPause() { paused_ = false; }
    bool isPlaying() const { return playing_; }
    // Seconds into the clip.
    float time() const { return position_; }
    void setTime(float t) { position_ = t; }
    // How many times play() started the clip; lets tests and scripts see what was heard.
    int playCount() const { return playCount_; }

    // Advances the play position by SECONDS of real time (called by the audio service).
    void advance(float seconds);

    static void describe(TypeBuilder<AudioSource>& b) {
        b.name("AudioSource")
            .field("clip", &AudioSource::clip)
            .field("volume", &AudioSource::volume)
            .field("pitch", &AudioSource::pitch)
            .field("loop", &AudioSource::loop)
            .field("playOnAwake", &AudioSource::playOnAwake)
            .field("music", &AudioSource::music)
            .op("Play", &AudioSource::play)
            .op("Stop", &AudioSource::stop);
    }

    void onEnable() override;
    void onDisable() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0;
    int playCount_ = 0;
};

class Audio {
public:
    // Global pause, as the game sets it: every source stands still (music included).
    void setPaused(bool p) { paused_ = p; }
    // Held by the engine while the game stands still (in the background, behind a
    // full-screen ad). Apart from the game's pause, so that neither lifts the other.
    void setHeld(bool h) { held_ = h; }
    bool held() const { return held_; }
    // Nothing plays: paused by the game or held.
    bool paused() const { return paused_ || held_; }

    // The player's switches: music sources and all the others (effects) fall silent apart.
    // Muted sources still play on (their position runs), so switching back resumes them.
    void setMusicMuted(bool m) { musicMuted_ = m; }
    void setEffectsMuted(bool m) { effectsMuted_ = m; }
    bool musicMuted() const { return musicMuted_; }
    bool effectsMuted() const { return effectsMuted_; }
    // The volume the source is heard at: its own, or 0 when its kind is muted.
    float audibleVolume(const AudioSource& s) const {
        return (s.music ? musicMuted_ : effectsMuted_) ? 0.f : s.volume;
    }

    // Clips by name, owned here.
    AudioClip* addClip(std::string name, float lengthSeconds);
    AudioClip* addClip(std::unique_ptr<AudioClip> clip);
    AudioClip* clip(const std::string& name) const;

    const std::vector<AudioSource*>& sources() const { return sources_; }
    // Room for N sources at once (the engine gives its room for objects).
    void reserveSources(size_t n) { sources_.reserve(n); }
    void addSource(AudioSource* s);
    void removeSource(AudioSource* s);

    // Per frame, with the real time that passed.
    void update(float unscaledSeconds);

private:
    bool paused_ = false;
    bool held_ = false;
    bool musicMuted_ = false;
    bool effectsMuted_ = false;
    std::vector<std::unique_ptr<AudioClip>> clips_;
    std::vector<AudioSource*> sources_;
};

}  // namespace engine
