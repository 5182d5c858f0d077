/*
 * Opens Ogg Vorbis files through libvorbisfile and hands them out as interleaved stereo float
 * frames, at most as many as the file states. One stream class does the decoding; the functions at
 * the end wrap it to check a file, decode it whole or keep it open as a stream. open() must
 * succeed before read() or seek(). read() pays out owed silence first, then frames left from the
 * last packet, and decodes more only when both have run out. Errors stop a read, while damage is
 * noted and replaced by silence.
 */
#include "platform/audio/OggVorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

constexpr int kSampleRate = 48000;
// Frames asked of the decoder at once; it hands back at most one packet's worth anyway.
constexpr int kDecodeFrames = 4096;

std::string describe(int code) {
    switch (code) {
        case OV_EREAD: return "cannot read";
        case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
        case OV_EVERSION: return "a Vorbis version this decoder does not know";
        case OV_EBADHEADER: return "damaged Vorbis headers";
        case OV_EFAULT: return "the decoder failed";
        case OV_HOLE: return "damaged data";
        case OV_EBADLINK: return "a damaged link in the stream";
        case OV_ENOSEEK: return "not seekable";
        case OV_EINVAL: return "the decoder was not set up";
        default: return code == -1 ? "cannot read" : "decoder error " + std::to_string(code);
    }
}

// Frames become seconds at the one rate open() accepts: frame 72000 gives "1.50 s".
std::string seconds(int64_t frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frame) / kSampleRate);
    return text;
}

class VorbisStream : public AudioStream {
public:
    explicit VorbisStream(std::string path) : path_(std::move(path)) {}
    ~VorbisStream() override {
        // ov_clear also closes the FILE, through the default callbacks, so it runs only if the
        // decoder took the file over; after a failed ov_open_callbacks, open() has closed it
        // itself.
        if (open_) ov_clear(&file_);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool open(VorbisInfo& info) {
        // Close-on-exec ("e"), like every file the game holds, so a child started while the
        // music streams (a link opener) inherits none.
        std::FILE* f = std::fopen(path_.c_str(), "rbe");
        if (!f) return fail(describe(OV_EREAD));
        const int code = ov_open_callbacks(f, &file_, nullptr, 0, OV_CALLBACKS_DEFAULT);
        if (code != 0) {
            std::fclose(f);  // the decoder owns the file only once it is open
            return fail(describe(code));
        }
        // Set before the checks below: when one of them refuses the file, the destructor still
        // releases the decoder and the FILE.
        open_ = true;
        // With a single link the channel count and rate cannot change midway, so decode() can
        // ignore the link number it gets back.
        if (ov_streams(&file_) != 1) return fail("a chain of " + std::to_string(ov_streams(&file_)) + " streams, expected one");
        const vorbis_info* vi = ov_info(&file_, -1);
        if (!vi) return fail("no stream information");
        channels_ = vi->channels;
        if (channels_ != 1 && channels_ != 2)
            return fail(std::to_string(channels_) + " channels, expected mono or stereo");
        if (vi->rate != kSampleRate)
            return fail("sample rate " + std::to_string(vi->rate) + " Hz, expected " + std::to_string(kSampleRate) + " Hz");
        frames_ = ov_pcm_total(&file_, -1);
        // A negative total is a decoder code and goes through describe(); zero means an empty
        // file, which is refused as well.
        if (frames_ <= 0) return fail(frames_ == 0 ? "no samples" : describe(static_cast<int>(frames_)));
        info = {frames_, channels_, kSampleRate};
        return true;
    }

    int64_t frames() const override { return frames_; }
    const std::string& error() const override { return error_; }
    std::string damage() const override { return damage_; }

    // OUT needs room for WANTED * 2 floats, for mono files too. Fewer frames come back only at the
    // stated end, 0 once there, and -1 when the decoder fails. damage_ is cleared first, so
    // damage() speaks of the latest read alone.
    long read(float* out, long wanted) override {
        damage_.clear();
        long done = 0;
        while (done < wanted && position_ < frames_) {
            const int64_t room = std::min<int64_t>(wanted - done, frames_ - position_);
            if (gap_ > 0) {  // the silence standing in for a lost stretch
                const long n = static_cast<long>(std::min(gap_, room));
                std::fill(out + done * 2, out + (done + n) * 2, 0.f);
                gap_ -= n;
                done += n;
                position_ += n;
            } else if (heldAt_ < held_.size()) {
                // held_ and heldAt_ count floats, two to a frame: with 1024 held and heldAt_ at
                // 1000, 12 frames are left.
                const long n = static_cast<long>(std::min<int64_t>(static_cast<int64_t>(held_.size() - heldAt_) / 2, room));
                std::copy_n(held_.data() + heldAt_, n * 2, out + done * 2);
                heldAt_ += static_cast<size_t>(n) * 2;
                done += n;
                position_ += n;
            } else if (!decode()) {
                return -1;
            }
        }
        return done;
    }

    bool seek(int64_t frame) override {
        frame = std::clamp<int64_t>(frame, 0, frames_);
        // Silence and frames left over belong to the old place and would otherwise be played first
        // at the new one.
        gap_ = 0;
        held_.clear();
        heldAt_ = 0;
        const int code = ov_pcm_seek(&file_, frame);
        if (code != 0) {
            error_ = path_ + ": cannot seek to " + seconds(frame) + " (" + describe(code) + ")";
            return false;
        }
        position_ = frame;
        return true;
    }

private:
    // Decodes the next packet into HELD; after a lost stretch the decoder's position has
    // moved on, and the frames between are owed as silence first.
    bool decode() {
        float** pcm = nullptr;
        int link = 0;
        const long got = ov_read_float(&file_, &pcm, kDecodeFrames, &link);
        // A hole yields no frames. read() calls again, and the next good packet shows below how
        // much was lost.
        if (got == OV_HOLE) {
            noteDamage(describe(OV_HOLE));
            return true;
        }
        if (got < 0) {
            error_ = path_ + ": " + describe(static_cast<int>(got)) + " at " + seconds(position_);
            return false;
        }
        if (got == 0) {  // the file ends before its stated length: the rest is silent
            noteDamage("the data ends early");
            gap_ = frames_ - position_;
            return true;
        }
        // The decoder now stands after the frames it returned, while position_ is the next frame
        // owed, as nothing is held. With position_ 1000, 512 frames got and tell 2536, the packet
        // begins at 2024, so 1024 silent frames go first.
        const int64_t tell = ov_pcm_tell(&file_);
        if (tell - got > position_) gap_ = tell - got - position_;
        const float* right = pcm[channels_ == 2 ? 1 : 0];
        held_.resize(static_cast<size_t>(got) * 2);
        for (long i = 0; i < got; ++i) {
            held_[2 * static_cast<size_t>(i)] = pcm[0][i];
            held_[2 * static_cast<size_t>(i) + 1] = right[i];
        }
        heldAt_ = 0;
        return true;
    }
    bool fail(const std::string& what) {
        error_ = path_ + ": " + what;
        return false;
    }
    void noteDamage(const std::string& what) {
        if (damage_.empty()) damage_ = path_ + ": " + what + " at " + seconds(position_) + ", heard as silence";
    }

    std::string path_;
    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 0;
    int64_t frames_ = 0;
    int64_t position_ = 0;  // the next frame read() hands out
    int64_t gap_ = 0;       // silent frames still to hand out before the held ones
    std::vector<float> held_;  // decoded frames not handed out yet, from HELD_AT
    size_t heldAt_ = 0;
    std::string error_;
    std::string damage_;
};

}  // namespace

bool probeVorbis(const std::string& path, VorbisInfo& info, std::string& error) {
    VorbisStream s(path);
    if (s.open(info)) return true;
    error = s.error();
    return false;
}

std::unique_ptr<AudioStream> openVorbis(const std::string& path, std::string& error) {
    auto s = std::make_unique<VorbisStream>(path);
    VorbisInfo info;
    if (!s->open(info)) {
        error = s->error();
        return nullptr;
    }
    return s;
}

bool decodeVorbis(const std::string& path, AudioClip& clip, std::string& error, std::string& damage) {
    VorbisStream s(path);
    VorbisInfo info;
    if (!s.open(info)) {
        error = s.error();
        return false;
    }
    damage.clear();
    clip.sampleRate = kSampleRate;
    clip.length = static_cast<float>(info.frames) / kSampleRate;
    // Filled with zeros first, so what an error leaves undecoded stays silent; two channels even
    // for a mono file.
    clip.samples.assign(static_cast<size_t>(info.frames) * 2, 0.f);
    for (int64_t at = 0; at < info.frames;) {
        const long n = s.read(clip.samples.data() + at * 2, static_cast<long>(std::min<int64_t>(info.frames - at, 1 << 16)));
        // The next read clears the stream's note, so the first one is copied out here.
        if (damage.empty()) damage = s.damage();
        if (n < 0) {
            if (damage.empty()) damage = s.error() + ", the rest is silent";
            break;
        }
        if (n == 0) break;
        at += n;
    }
    return true;
}

}  // namespace engine
