/*
 * Loads the sprites, sounds and fonts that a JSON manifest lists and finds them again by name.
 * load() checks the whole manifest into local lists and replaces the current assets only when
 * nothing failed. Heavy data waits: a sprite's pixels are decoded on the first pixels() call, and
 * a clip gets a callback that decodes or streams its file later. The WAV reader serves both
 * stages, first for length and format alone, then for the samples. Clips are handed over to Audio,
 * and this class keeps plain pointers to them.
 */
#include "platform/assets/Assets.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/audio/Audio.h"
#include "platform/audio/OggVorbis.h"
#include "platform/core/Log.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The one rate accepted for WAV files. Ogg Vorbis clips keep the rate found in their own header.
constexpr int kSampleRate = 48000;

// Reads four bytes, lowest first: 80 BB 00 00 gives 0xBB80, which is 48000. Going through unsigned
// char keeps bytes of 0x80 and above from being sign-extended. The caller must make sure that four
// bytes exist at this offset.
uint32_t le32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Highest byte first, the order PNG uses: 00 00 01 00 gives 256.
uint32_t be32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

bool readFile(const std::string& path, std::string& out) {
    // One read of the whole file: the music clips run to megabytes.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so tellg() below gives the file size at once.
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file counts as read; the decoder is then the one to reject it.
    return static_cast<bool>(in.read(out.data(), size)) || size == 0;
}

// Width and height from a PNG's IHDR chunk.
bool pngSize(const std::string& path, int& w, int& h, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    // The 24 bytes are the signature (8), the chunk length (4), the chunk type (4), the width (4)
    // and the height (4), hence the offsets 12, 16 and 20 below. Pixel data is not looked at here.
    char head[24];
    if (!in.read(head, sizeof head)) {
        why = "is not a PNG (too short)";
        return false;
    }
    std::string_view b(head, sizeof head);
    if (b.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) || b.substr(12, 4) != "IHDR") {
        why = "is not a PNG";
        return false;
    }
    w = static_cast<int>(be32(b, 16));
    h = static_cast<int>(be32(b, 20));
    return true;
}

// Callers pass a null value for a missing key, which fails the string test, so a missing and an
// empty name are refused alike.
bool isName(const json& j) { return j.is_string() && !j.get<std::string>().empty(); }

// Whole numbers from 0 to 65536; 3.0 is refused because JSON holds it as a float. The upper bound
// also keeps the sum of two borders well within an int.
bool isCount(const json& j) { return j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 1 << 16; }

}  // namespace

// Walks the RIFF chunks and writes to the clip only after the checks have passed, so a rejected
// file leaves it unchanged. With "samples" false it sets just the rate and the length.
bool decodeWav(std::string_view b, const std::string& file, AudioClip& clip, std::string& error,
               bool samples) {
    auto fail = [&](const std::string& what) {
        error = file + ": " + what;
        return false;
    };
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return fail("not a RIFF/WAVE file");
    // The stored count leaves out the first 8 bytes: a 44-byte file stores 36. The sum is made in
    // 64 bits so that a huge count cannot wrap around to a small one.
    const uint64_t riffEnd = uint64_t{le32(b, 4)} + 8;
    if (riffEnd > b.size())
        return fail("truncated: the RIFF header counts " + std::to_string(riffEnd) + " bytes, the file has " +
                    std::to_string(b.size()));
    bool haveFmt = false;
    uint16_t channels = 0;
    std::string_view data;
    bool haveData = false;
    // Chunks other than "fmt " and "data" are stepped over. The offsets are 64-bit for the same
    // reason as riffEnd.
    for (uint64_t at = 12; at < riffEnd;) {
        if (at + 8 > riffEnd) return fail("truncated chunk header at byte " + std::to_string(at));
        std::string id(b.substr(at, 4));
        const uint64_t size = le32(b, at + 4);
        const uint64_t body = at + 8;
        if (body + size > riffEnd) return fail("chunk '" + id + "' runs past the end of the file");
        if (id == "fmt ") {
            if (haveFmt) return fail("two fmt chunks");
            // A longer fmt chunk is accepted and its extra bytes are ignored.
            if (size < 16) return fail("fmt chunk too short (" + std::to_string(size) + " bytes)");
            const uint16_t format = le16(b, body);
            channels = le16(b, body + 2);
            const uint32_t rate = le32(b, body + 4);
            const uint32_t byteRate = le32(b, body + 8);
            const uint16_t blockAlign = le16(b, body + 12);
            const uint16_t bits = le16(b, body + 14);
            if (format != 1) return fail("format " + std::to_string(format) + " is not plain PCM (1)");
            if (bits != 16) return fail(std::to_string(bits) + "-bit samples, expected 16-bit");
            if (channels != 1 && channels != 2)
                return fail(std::to_string(channels) + " channels, expected mono or stereo");
            if (rate != kSampleRate)
                return fail("sample rate " + std::to_string(rate) + " Hz, expected " + std::to_string(kSampleRate) + " Hz");
            // The derived fields must agree with the rest: 16-bit stereo has a block align of 2 *
            // 2 = 4 and a byte rate of 48000 * 4 = 192000.
            if (blockAlign != channels * 2 || byteRate != rate * blockAlign)
                return fail("inconsistent fmt chunk (block align " + std::to_string(blockAlign) + ", byte rate " +
                            std::to_string(byteRate) + ")");
            haveFmt = true;
        } else if (id == "data") {
            // The frame size depends on the channel count, which is still 0 before the fmt chunk
            // and would make the remainder below divide by zero.
            if (!haveFmt) return fail("data chunk before the fmt chunk");
            if (haveData) return fail("two data chunks");
            if (size % (channels * 2u) != 0)
                return fail("data size " + std::to_string(size) + " is not a whole number of frames");
            if (size == 0) return fail("no samples");
            // A view into the caller's bytes, not a copy, so they must stay alive until the
            // samples are converted.
            data = b.substr(body, size);
            haveData = true;
        }
        // A 3-byte chunk whose body starts at 20 is followed by the next one at 24. If the last
        // chunk lacks its padding byte, the position lands one past riffEnd and the loop simply
        // ends.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFmt) return fail("no fmt chunk");
    if (!haveData) return fail("no data chunk");

    const size_t frames = data.size() / (channels * 2u);
    clip.sampleRate = kSampleRate;
    // 24000 frames give a length of 0.5 seconds.
    clip.length = static_cast<float>(frames) / kSampleRate;
    if (!samples) return true;
    // The clip is stored as interleaved stereo whatever the file holds, hence two values per
    // frame.
    clip.samples.resize(frames * 2);
    // Little-endian 16-bit samples; mono is spread to both channels.
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    float* out = clip.samples.data();
    const size_t values = frames * channels;
    for (size_t v = 0; v < values; ++v) {
        // The cast to int16_t restores the sign: bytes 00 80 become -32768 and so -1.0, while the
        // largest value, 32767, ends just below 1.0.
        const float sample = static_cast<int16_t>(in[2 * v] | in[2 * v + 1] << 8) / 32768.0f;
        if (channels == 2) {
            out[v] = sample;
        } else {
            out[2 * v] = sample;
            out[2 * v + 1] = sample;
        }
    }
    return true;
}

// Reads the whole file even when just the length is wanted, because decodeWav() works on bytes in
// memory.
bool readWav(const std::string& path, AudioClip& clip, std::string& error, bool samples) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        error = path + ": cannot read";
        return false;
    }
    return decodeWav(bytes, path, clip, error, samples);
}

bool Assets::load(const std::string& dir, Audio& audio, std::string& error) {
    // Made absolute so that the file paths kept for later decoding still hold if the working
    // directory changes.
    const fs::path root = fs::absolute(dir);
    const std::string manifestPath = (root / "manifest.json").string();
    auto fail = [&](const std::string& what) {
        error = manifestPath + ": " + what;
        return false;
    };
    std::ifstream in(manifestPath);
    if (!in) return fail("cannot open (the build makes it: target pelvano_assets)");
    json doc;
    try {
        doc = json::parse(in);
    } catch (const json::parse_error& e) {
        return fail(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) return fail("expected an object with sprites, sounds and fonts");
    for (const char* key : {"sprites", "sounds", "fonts"})
        if (!doc.contains(key) || !doc[key].is_array()) return fail(std::string("no '") + key + "' list");

    // Resolves an entry's file against the manifest's folder, or takes an absolute path as it is,
    // and requires the file to exist. On failure it has already set the error, so callers just
    // return false.
    auto fileOf = [&](const json& entry, const std::string& what, std::string& path) {
        if (!entry.contains("file") || !entry["file"].is_string()) return fail(what + ": no file");
        fs::path p = entry["file"].get<std::string>();
        path = (p.is_absolute() ? p : root / p).lexically_normal().string();
        if (!fs::is_regular_file(path)) return fail(what + ": " + path + " is missing");
        return true;
    };

    std::vector<std::unique_ptr<Sprite>> sprites;
    std::set<std::string> names;
    for (const auto& e : doc["sprites"]) {
        // The object test comes first because value() throws on other JSON types.
        if (!e.is_object() || !isName(e.value("name", json()))) return fail("a sprite without a name");
        auto s = std::make_unique<Sprite>();
        s->name = e["name"].get<std::string>();
        const std::string what = "sprite '" + s->name + "'";
        if (!names.insert(s->name).second) return fail(what + " listed twice");
        if (!fileOf(e, what, s->file)) return false;
        if (!isCount(e.value("width", json())) || !isCount(e.value("height", json())) || e["width"] == 0 ||
            e["height"] == 0)
            return fail(what + ": width and height must be positive whole pixels");
        s->width = e["width"];
        s->height = e["height"];
        // The pixels are loaded much later, so the size given in the manifest is compared with the
        // PNG header now and not at the first draw.
        int pw = 0, ph = 0;
        std::string why;
        if (!pngSize(s->file, pw, ph, why)) return fail(what + ": " + s->file + " " + why);
        if (pw != s->width || ph != s->height)
            return fail(what + ": " + s->file + " is " + std::to_string(pw) + "x" + std::to_string(ph) +
                        ", the manifest says " + std::to_string(s->width) + "x" + std::to_string(s->height));
        const json ppu = e.value("pixelsPerUnit", json(100));
        if (!ppu.is_number() || ppu.get<double>() <= 0) return fail(what + ": pixelsPerUnit must be positive");
        s->pixelsPerUnit = ppu.get<float>();
        const json border = e.value("border", json::array({0, 0, 0, 0}));
        if (!border.is_array() || border.size() != 4)
            return fail(what + ": border must be [left, bottom, right, top] in pixels");
        for (size_t k = 0; k < 4; ++k) {
            if (!isCount(border[k])) return fail(what + ": border must be [left, bottom, right, top] in pixels");
            s->border[k] = border[k];
        }
        // The order is left, bottom, right, top, so 0 pairs with 2 and 1 with 3. On a sprite 64
        // wide, 40 and 30 are refused (70), while 32 and 32 just fit.
        if (s->border[0] + s->border[2] > s->width || s->border[1] + s->border[3] > s->height)
            return fail(what + ": the borders are wider than the sprite");
        const json pivot = e.value("pivot", json::array({0.5, 0.5}));
        if (!pivot.is_array() || pivot.size() != 2 || !pivot[0].is_number() || !pivot[1].is_number() ||
            pivot[0].get<double>() < 0 || pivot[0].get<double>() > 1 || pivot[1].get<double>() < 0 ||
            pivot[1].get<double>() > 1)
            return fail(what + ": pivot must be [x, y], each from 0 to 1");
        s->pivot = {pivot[0].get<float>(), pivot[1].get<float>()};
        sprites.push_back(std::move(s));
    }

    std::vector<std::unique_ptr<AudioClip>> clips;
    // Names must be unique within one list; a sound may share its name with a sprite.
    names.clear();
    for (const auto& e : doc["sounds"]) {
        if (!e.is_object() || !isName(e.value("name", json()))) return fail("a sound without a name");
        auto c = std::make_unique<AudioClip>();
        c->name = e["name"].get<std::string>();
        const std::string what = "sound '" + c->name + "'";
        if (!names.insert(c->name).second) return fail(what + " listed twice");
        // Clips end up in the shared audio model, so a name must be free there as well as in the
        // manifest.
        if (audio.clip(c->name)) return fail(what + ": the audio model already holds a clip of that name");
        std::string path;
        if (!fileOf(e, what, path)) return false;
        const json stream = e.value("stream", json(false));
        if (!stream.is_boolean()) return fail(what + ": stream must be true or false");
        // Checked now; an effect is decoded when first played, music is read as it plays.
        if (path.ends_with(".ogg")) {
            VorbisInfo info;
            // The probe writes its own message into "error", so fail() is not used here.
            if (!probeVorbis(path, info, error)) return false;
            c->length = static_cast<float>(static_cast<double>(info.frames) / info.sampleRate);
            c->sampleRate = info.sampleRate;
            if (stream.get<bool>()) {
                // The path is captured by value because the callback runs after this loop's
                // variable is gone.
                c->openStream = [path](std::string& why) { return openVorbis(path, why); };
            } else {
                c->source = [path](AudioClip& clip) {
                    std::string why, damage;
                    // A failed decode is an error and leaves the sound silent; a decode that
                    // succeeds but reports damage is just a warning.
                    if (!decodeVorbis(path, clip, why, damage))
                        Log::error("Sound '" + clip.name + "' is silent: " + why);
                    else if (!damage.empty())
                        Log::warning("Sound '" + clip.name + "' is damaged: " + damage);
                };
            }
        } else if (path.ends_with(".wav")) {
            if (stream.get<bool>()) return fail(what + ": only Ogg Vorbis sounds (.ogg) stream");
            // The last argument leaves the samples out: this pass checks the file and fills in the
            // length and rate.
            if (!readWav(path, *c, error, false)) return false;
            c->source = [path](AudioClip& clip) {
                std::string why;
                if (!readWav(path, clip, why)) Log::error("Sound '" + clip.name + "' is silent: " + why);
            };
        } else {
            return fail(what + ": " + path + " is neither Ogg Vorbis (.ogg) nor WAV (.wav)");
        }
        clips.push_back(std::move(c));
    }

    std::vector<std::unique_ptr<Font>> fonts;
    names.clear();
    for (const auto& e : doc["fonts"]) {
        if (!e.is_object() || !isName(e.value("name", json()))) return fail("a font without a name");
        auto f = std::make_unique<Font>();
        f->name = e["name"].get<std::string>();
        const std::string what = "font '" + f->name + "'";
        if (!names.insert(f->name).second) return fail(what + " listed twice");
        if (!fileOf(e, what, f->file)) return false;
        fonts.push_back(std::move(f));
    }

    // Everything checked: only now does anything change.
    dir_ = root.string();
    // The previous sprites and fonts are destroyed here, so pointers obtained earlier from
    // sprite() or font() must not be used after a successful load.
    sprites_ = std::move(sprites);
    fonts_ = std::move(fonts);
    // This drops the pointers alone; clips registered before remain with Audio.
    clips_.clear();
    for (auto& c : clips) clips_.push_back(audio.addClip(std::move(c)));
    return true;
}

// Makes a sprite from part of a texture. The rectangle is cut to the texture, and the size follows
// the cut: on a texture 100 wide, a rectangle 40 wide starting at x 80 gives a sprite 20 wide. The
// pivot is taken over unchanged.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, PixelRect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    // A null texture is a caller's mistake; in builds with NDEBUG this check is gone and the next
    // use would dereference null.
    assert(texture);
    auto s = std::make_shared<Sprite>();
    s->rect = rect.intersected({0, 0, texture->width(), texture->height()});
    s->width = s->rect.width;
    s->height = s->rect.height;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    // Moved last, since the lines above still read the texture's size.
    s->texture = std::move(texture);
    return s;
}

Texture* Sprite::pixels() {
    // Covers three cases: already loaded, failed before, and no file to load from. Remembering the
    // failure keeps a broken file from being read and logged again at every call; the result is
    // then null.
    if (texture || loadFailed || file.empty()) return texture.get();
    std::string error;
    std::unique_ptr<Texture> t = Texture::loadPNG(file, error);
    if (!t) {
        loadFailed = true;
        Log::warning("cannot load the sprite \"" + name + "\": " + error);
        return nullptr;
    }
    texture = std::move(t);
    return texture.get();
}

// Searches in order and returns the first match, or null. addSprite() does not check for
// duplicates, so the earlier of two equal names wins.
Sprite* Assets::sprite(std::string_view name) const {
    for (const auto& s : sprites_)
        if (s->name == name) return s.get();
    return nullptr;
}

Font* Assets::font(std::string_view name) const {
    for (const auto& f : fonts_)
        if (f->name == name) return f.get();
    return nullptr;
}

// Finds the clips added through this object, not others that Audio may hold.
AudioClip* Assets::clip(std::string_view name) const {
    for (auto* c : clips_)
        if (c->name == name) return c;
    return nullptr;
}

// The sprite lives on the heap, so the returned pointer survives later additions, but not the next
// successful load().
Sprite* Assets::addSprite(Sprite s) {
    sprites_.push_back(std::make_unique<Sprite>(std::move(s)));
    return sprites_.back().get();
}

Font* Assets::addFont(Font f) {
    fonts_.push_back(std::make_unique<Font>(std::move(f)));
    return fonts_.back().get();
}

// Audio creates and keeps the clip; the pointer is stored here so that clip() can find it too.
AudioClip* Assets::addClip(Audio& audio, std::string name, float lengthSeconds) {
    clips_.push_back(audio.addClip(std::move(name), lengthSeconds));
    return clips_.back();
}

// Tries the environment variable, then an "assets" folder beside the executable, then the built-in
// path. A non-empty variable is taken unchecked, so a wrong one surfaces as an error from load().
std::string Assets::defaultDirectory() {
    if (const char* env = std::getenv("PELVANO_ASSETS"); env && *env) return env;
    std::error_code ec;
    // This link exists on Linux; elsewhere the error code is set and the step is skipped without
    // an exception.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "assets";
        if (fs::is_regular_file(beside / "manifest.json", ec)) return beside.string();
    }
#ifdef PELVANO_BUILD_ASSETS
    return PELVANO_BUILD_ASSETS;
#else
    // Relative to the working directory, which load() turns into an absolute path.
    return "assets";
#endif
}

}  // namespace engine
