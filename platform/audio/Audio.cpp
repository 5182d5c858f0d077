/*
 * Moves playback positions on and holds the clip list; no samples are touched here. A source
 * enters Audio's list when enabled and leaves it when disabled, and update() passes the frame's
 * time to those in it. Clips sit behind unique_ptr, so pointers handed out stay good as the list
 * grows.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace engine {

void AudioSource::play() {
    playing_ = clip != nullptr;
    paused_ = false;
    position_ = 0;
    if (playing_) ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::advance(float seconds) {
    if (!playing_ || paused_ || !clip) return;
    position_ += seconds * pitch;
    if (position_ >= clip->length) {
        // The part past the end carries over, so a loop keeps its beat: with a 2 s clip, reaching
        // 2.25 leaves 0.25. A zero length must not get into the loop, since subtracting it would
        // never end.
        if (loop && clip->length > 0) {
            while (position_ >= clip->length) position_ -= clip->length;
        } else {
            stop();
        }
    }
}

void AudioSource::onEnable() {
    engine().audio().addSource(this);
    if (playOnAwake && !playing_) play();
}

void AudioSource::onDisable() {
    engine().audio().removeSource(this);
    stop();
}

AudioClip* Audio::addClip(std::string name, float lengthSeconds) {
    auto c = std::make_unique<AudioClip>();
    c->name = std::move(name);
    c->length = lengthSeconds;
    return addClip(std::move(c));
}

AudioClip* Audio::addClip(std::unique_ptr<AudioClip> clip) {
    clips_.push_back(std::move(clip));
    return clips_.back().get();
}

AudioClip* Audio::clip(const std::string& name) const {
    for (const auto& c : clips_)
        if (c->name == name) return c.get();
    return nullptr;
}

void Audio::addSource(AudioSource* s) {
    // A source listed twice would advance twice a frame.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void Audio::removeSource(AudioSource* s) { sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end()); }

void Audio::update(float unscaledSeconds) {
    if (paused()) return;
    for (auto* s : sources_) s->advance(unscaledSeconds);
}

}  // namespace engine
