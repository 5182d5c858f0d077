/*
 * Checks the game's asset pipeline from end to end: the built folder against its source manifest,
 * the manifest loader, the WAV reader and the sound generator. Small helpers move bytes between
 * disk and strings, run the generator as a child process and measure samples; the tests then
 * compare error text, sizes, levels and pitches. Refusal cases write broken input to a temporary
 * folder or build it in memory, and look for a fragment of the expected message. Samples are
 * interleaved stereo at 48000 Hz, so frame i has its left sample at 2 * i and its right one just
 * after. The asset folder and the generator must already be built.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/audio/OggVorbis.h"
#include "platform/core/Log.h"
#include "tests/support/OggDamage.h"
#include "tests/support/TestKit.h"

namespace fs = std::filesystem;
using engine::Assets;
using engine::Audio;
using engine::AudioClip;
using engine::Log;

namespace {

// The directory macros must expand to string literals, because the suffix is joined to them by
// literal concatenation.
const std::string kBuilt = PELVANO_BINARY_DIR "/assets";
const std::string kSource = PELVANO_SOURCE_DIR "/assets";
const std::string kSoundgen = PELVANO_BINARY_DIR "/tools/soundgen";

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string rather than an error, so a missing file shows up as a failed comparison in the caller.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is flushed and closed on return, so a load or a
// child process started afterwards sees all the bytes.
void spit(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

using testkit::TempDir;

// Reads the size straight from the PNG header, independently of the loader: after the 8-byte
// signature and the 8 bytes of chunk length and type come width at 16 and height at 20. A file
// under 24 bytes gives {-1, -1}, which matches no real sprite.
std::pair<int, int> pngSize(const std::string& file) {
    std::string b = slurp(file).substr(0, 24);
    if (b.size() < 24) return {-1, -1};
    auto be = [&](size_t at) {
        // Big-endian, so 00 00 00 80 is 128. Each byte passes through unsigned char first; where
        // char is signed, 0x80 would otherwise widen to -128 and fill the upper bits with ones.
        return int((unsigned char)b[at]) << 24 | int((unsigned char)b[at + 1]) << 16 |
               int((unsigned char)b[at + 2]) << 8 | int((unsigned char)b[at + 3]);
    };
    return {be(16), be(20)};
}

// Runs a command, returning its exit status and its merged output.
int run(const std::string& cmd, std::string& output) {
    // Standard error is merged in because the tests search this one string for the generator's
    // messages.
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    // Callers reuse one string over several runs, so it must hold only the latest command's
    // output.
    output.clear();
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    // This is the wait status from pclose, in which 0 means a normal exit with code 0. Other
    // values are not the plain exit code (on Linux, exit code 1 arrives as 256), so compare it
    // with 0 only.
    return ::pclose(p);
}

// The background music, menu first then one track per level.
const char* const kMusic[] = {"menu_music",  "level_sunny", "level_bubble", "level_island",
                              "level_funk",  "level_candy", "level_skate",  "level_march",
                              "level_zoom",  "level_jet",   "level_carnival", "level_final",
                              "kitchen_music"};

// Largest absolute sample and root mean square, taken over both channels together.
struct Levels {
    float peak = 0, rms = 0;
};

// Reads the samples already in memory and does not trigger decoding, so call pcm() first on a clip
// that came from a load. Samples 0.5 and -0.5 give peak 0.5 and rms 0.5; an empty clip gives 0 for
// both instead of dividing by zero.
Levels levels(const AudioClip& c) {
    Levels l;
    double sum = 0;
    for (float s : c.samples) {
        l.peak = std::max(l.peak, std::abs(s));
        // Summed in double, since a float total would lose the small squares over the million or
        // more samples of a music track.
        sum += double(s) * s;
    }
    l.rms = c.samples.empty() ? 0 : float(std::sqrt(sum / c.samples.size()));
    return l;
}

// --- the built assets ------------------------------------------------------------------

TEST(BuiltAssets, EverySourceEntryLoadsWithTheFilesItNames) {
    Assets assets;
    Audio audio;
    std::string error;
    ASSERT_TRUE(assets.load(kBuilt, audio, error)) << error;

    const auto src = nlohmann::json::parse(slurp(kSource + "/manifest.json"));
    // The loop below looks up source names only, so this count is what catches an extra sprite in
    // the built manifest.
    ASSERT_EQ(assets.sprites().size(), src["sprites"].size());
    for (const auto& e : src["sprites"]) {
        SCOPED_TRACE(e["name"].get<std::string>());
        const engine::Sprite* s = assets.sprite(e["name"].get<std::string>());
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(fs::path(s->file).is_absolute());
        EXPECT_EQ(s->width, e["size"][0]);
        EXPECT_EQ(s->height, e["size"][1]);
        // The third witness: source manifest, loaded sprite and the PNG's own header must all
        // agree on the size.
        EXPECT_EQ(pngSize(s->file), std::make_pair(s->width, s->height));
        std::array<int, 4> border{};
        // The source may leave out border and pivot; the loaded sprite must then have no border
        // and a pivot at its centre, 0.5 by 0.5.
        if (e.contains("border")) border = e["border"].get<std::array<int, 4>>();
        EXPECT_EQ(s->border, border);
        std::array<float, 2> pivot{0.5f, 0.5f};
        if (e.contains("pivot")) pivot = e["pivot"].get<std::array<float, 2>>();
        EXPECT_EQ(s->pivot.x, pivot[0]);
        EXPECT_EQ(s->pivot.y, pivot[1]);
        EXPECT_GT(s->pixelsPerUnit, 0);
    }

    for (const char* name : {"Title", "Body"}) {
        SCOPED_TRACE(name);
        const engine::Font* f = assets.font(name);
        ASSERT_NE(f, nullptr);
        const std::string head = slurp(f->file).substr(0, 4);
        // These are the opening tags of TrueType and OpenType files. The first one needs its
        // explicit length of 4, because it begins with a zero byte and would otherwise become an
        // empty string.
        EXPECT_TRUE(head == std::string("\0\1\0\0", 4) || head == "OTTO" || head == "true") << f->file;
    }
}

TEST(BuiltAssets, SoundsHaveTheirLengthsAndHealthyLevels) {
    TempDir dir;
    Assets assets;
    Audio audio;
    std::string error;
    ASSERT_TRUE(assets.load(kBuilt, audio, error)) << error;

    // Lengths are in seconds and both bounds are allowed values.
    struct Case {
        const char* name;
        float minLength, maxLength;
        bool loops = false;  // a looping effect may start and end mid-sound
    };
    std::vector<Case> cases = {{"click", 0.03f, 0.2f},         {"letsplay", 0.8f, 1.5f},   {"whoosh", 0.25f, 0.8f},
                               {"popup", 0.05f, 0.4f},         {"popup_hair", 0.05f, 0.4f}, {"popup_spring", 0.1f, 0.6f},
                               {"popup_crystal", 0.1f, 1.f},   {"shatter", 0.4f, 1.2f},    {"yeah_kids", 0.5f, 1.5f},
                               {"cheer_fanfare", 0.8f, 2.f},   {"cheer_bells", 0.8f, 2.f}, {"cheer_hooray", 0.8f, 2.f},
                               {"slide_up", 0.1f, 0.5f},       {"slide_down", 0.1f, 0.5f}, {"bump", 0.08f, 0.4f},
                               {"egg_crack", 0.05f, 0.3f},     {"flour_pour", 0.7f, 1.3f}, {"sugar_pour", 1.2f, 1.8f},
                               {"milk_pour", 1.2f, 1.8f},      {"butter_plop", 0.08f, 0.4f}, {"cocoa_pour", 0.8f, 1.5f},
                               {"stir", 1.f, 1.5f, true},      {"ding", 0.5f, 1.6f},       {"batter_pour", 1.2f, 1.8f},
                               {"rolling", 0.8f, 1.2f, true},  {"chop", 0.06f, 0.3f},      {"oven_door", 0.3f, 0.9f},
                               {"dial_click", 0.015f, 0.1f},   {"oven_hum", 1.8f, 2.2f, true}, {"sizzle", 1.3f, 1.7f, true}};
    // The lower bound of 15 doubles as the mark of a music row in the loop below. The longest
    // effect allows 2.2 seconds, so an effect given a minimum of 15 or more would be taken for
    // music.
    for (const char* music : kMusic) cases.push_back({music, 15.f, 30.f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClip* clip = audio.clip(c.name);
        ASSERT_NE(clip, nullptr);
        // Both lookups must hand out the same object, so that samples decoded through one are
        // there through the other.
        EXPECT_EQ(assets.clip(c.name), clip);
        EXPECT_EQ(clip->sampleRate, 48000);
        EXPECT_GE(clip->length, c.minLength);
        EXPECT_LE(clip->length, c.maxLength);
        // Loading only checks the file; the samples come when first wanted, except the
        // music's, which is read as it plays and never held whole.
        EXPECT_TRUE(clip->samples.empty());
        const bool music = c.minLength >= 15;
        EXPECT_EQ(clip->streamed(), music);
        // Declared outside the branch because clip may point to it until the end of this round.
        AudioClip decoded;
        if (music) {
            // A streamed clip gives no samples here, so the file is decoded separately and the
            // remaining checks run on that copy.
            EXPECT_TRUE(clip->pcm().empty());
            std::string damage;
            ASSERT_TRUE(engine::decodeVorbis(kBuilt + "/sounds/" + c.name + ".ogg", decoded, error, damage)) << error;
            EXPECT_EQ(damage, "");
            clip = &decoded;
        }
        // For an effect this call does the decoding, and the checks below read the samples it
        // leaves behind, so it must stay ahead of them. Rounding undoes the float error in length,
        // and the 2 is for the channels: 0.5 s gives 24000 frames and 48000 samples.
        EXPECT_EQ(clip->pcm().size(), size_t(std::lround(clip->length * 48000)) * 2);
        const Levels l = levels(*clip);
        EXPECT_GT(l.peak, 0.3f) << "too quiet";
        EXPECT_LT(l.peak, 0.99f) << "clips";
        EXPECT_GT(l.rms, 0.02f);
        // Effects start and end in silence, so they never click in or out: as rendered,
        // exactly; as shipped, within the compression's noise (far below the attack).
        if (c.maxLength < 15 && !c.loops) {
            EXPECT_LT(std::abs(clip->samples.front()), 0.03f);
            EXPECT_LT(std::abs(clip->samples.back()), 0.03f);
            const fs::path wav = fs::path(dir.path()) / (std::string(c.name) + ".wav");
            std::string out;
            // Renders the recipe afresh to an uncompressed WAV, which lets the silent ends be held
            // to 0.001 here, while the decoded Ogg file above is allowed 0.03.
            ASSERT_EQ(run(kSoundgen + " " + kSource + "/sounds/" + c.name + ".txt " + wav.string(), out), 0) << out;
            AudioClip rendered;
            ASSERT_TRUE(engine::readWav(wav.string(), rendered, error)) << error;
            // Compression must not add or drop a frame, or a loop would gain a gap and the length
            // would drift from the recipe.
            EXPECT_EQ(rendered.samples.size(), clip->samples.size());
            EXPECT_LT(std::abs(rendered.samples.front()), 1e-3f);
            EXPECT_LT(std::abs(rendered.samples.back()), 1e-3f);
        }
    }
}

TEST(BuiltAssets, MusicLoopsWithoutAJumpAtTheSeam) {
    std::vector<const char*> loops(std::begin(kMusic), std::end(kMusic));
    // The effects marked as looping in the length table repeat just like music, so they must meet
    // the same rule. A new looping effect belongs in both places.
    for (const char* loop : {"stir", "rolling", "oven_hum", "sizzle"}) loops.push_back(loop);
    for (const char* music : loops) {
        SCOPED_TRACE(music);
        AudioClip clip;
        std::string error, damage;
        ASSERT_TRUE(engine::decodeVorbis(kBuilt + "/sounds/" + music + ".ogg", clip, error, damage)) << error;
        const auto& s = clip.samples;
        const size_t frames = s.size() / 2;
        // Guarantees enough steps for the percentile below and keeps the indexing of the first and
        // last frames valid.
        ASSERT_GT(frames, 1000u);
        // The step from the last frame back to the first is no bigger than steps inside the music.
        std::vector<float> steps;
        // Left channel only: the change from each frame to the next.
        for (size_t i = 1; i < frames; ++i) steps.push_back(std::abs(s[2 * i] - s[2 * i - 2]));
        // Partial sorting is enough, because only the element at the chosen index is read. With
        // 1001 frames there are 1000 steps, and index 900 has at least nine tenths of them at or
        // below it. The maximum would be a weak limit, since one sharp attack inside the music
        // could excuse an audible click at the seam.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
        const float p90 = steps[steps.size() * 9 / 10];
        // Each channel's seam is measured against the limit found from the left one.
        for (int c = 0; c < 2; ++c) EXPECT_LE(std::abs(s[c] - s[2 * (frames - 1) + c]), p90) << "channel " << c;
    }
}

// The variable belongs to the whole process, so it is cleared first to get a known start and again
// at the end to leave the default in place for tests that run later.
TEST(BuiltAssets, DefaultDirectoryFallsBackToTheBuildTreeAndHonoursTheEnvironment) {
    ::unsetenv("PELVANO_ASSETS");
    // Both sides are normalised, because the same folder may be spelled with a symbolic link or a
    // dot-dot step.
    EXPECT_EQ(fs::weakly_canonical(Assets::defaultDirectory()), fs::weakly_canonical(kBuilt));
    ::setenv("PELVANO_ASSETS", "/somewhere/else", 1);
    // The variable's value is passed on as given, even when no such folder exists.
    EXPECT_EQ(Assets::defaultDirectory(), "/somewhere/else");
    ::unsetenv("PELVANO_ASSETS");
}

// --- the manifest loader ---------------------------------------------------------------

TEST(AssetsLoad, BadManifestsAreRefusedWholeWithTheFileNamed) {
    // One faulty manifest and a fragment that the resulting error must contain.
    struct Case {
        const char* what;
        std::string manifest;  // empty: no manifest file at all
        const char* error;
    };
    // Valid entries to put ahead of a faulty one, so that the loader has already accepted
    // something by the time it must refuse. The missing font case relies on this: its sound is
    // good, yet no clip may remain afterwards.
    const std::string goodSound = R"({"name": "click", "file": "click.ogg"})";
    const std::string goodSprite =
        R"({"name": "coin", "file": "coin.png", "width": 128, "height": 128, "pixelsPerUnit": 100, "border": [0,0,0,0]})";
    // Wraps comma-separated entries in the three lists a manifest must have. An empty argument
    // gives an empty list, which is valid, so the fault under test is the only one.
    auto doc = [](const std::string& sprites, const std::string& sounds, const std::string& fonts) {
        return R"({"sprites": [)" + sprites + R"(], "sounds": [)" + sounds + R"(], "fonts": [)" + fonts + "]}";
    };
    const Case cases[] = {
        {"no manifest", "", "cannot open"},
        {"not json", "{ sprites: ", "not valid JSON"},
        {"no list", R"({"sprites": [], "sounds": []})", "no 'fonts' list"},
        {"missing png", doc(R"({"name": "coin", "file": "nope.png", "width": 128, "height": 128})", "", ""),
         "sprite 'coin': "},
        {"size differs from the png", doc(R"({"name": "coin", "file": "coin.png", "width": 64, "height": 128})", "", ""),
         "coin.png is 128x128, the manifest says 64x128"},
        {"not a png", doc(R"({"name": "coin", "file": "click.ogg", "width": 128, "height": 128})", "", ""),
         "is not a PNG"},
        {"border too wide",
         doc(R"({"name": "coin", "file": "coin.png", "width": 128, "height": 128, "border": [70, 0, 70, 0]})", "", ""),
         "borders are wider than the sprite"},
        {"border not four", doc(R"({"name": "coin", "file": "coin.png", "width": 128, "height": 128, "border": [1, 2]})",
                                "", ""),
         "border must be [left, bottom, right, top]"},
        {"pivot outside the sprite",
         doc(R"({"name": "coin", "file": "coin.png", "width": 128, "height": 128, "pivot": [0, 1.5]})", "", ""),
         "pivot must be [x, y], each from 0 to 1"},
        {"pivot not two", doc(R"({"name": "coin", "file": "coin.png", "width": 128, "height": 128, "pivot": [0]})", "", ""),
         "pivot must be [x, y]"},
        {"duplicate sprite", doc(goodSprite + "," + goodSprite, "", ""), "sprite 'coin' listed twice"},
        {"nameless sound", doc(goodSprite, R"({"file": "click.ogg"})", ""), "a sound without a name"},
        {"broken wav", doc(goodSprite, R"({"name": "bad", "file": "bad.wav"})", ""), "bad.wav: not a RIFF/WAVE file"},
        {"broken ogg", doc(goodSprite, R"({"name": "bad", "file": "bad.ogg"})", ""), "bad.ogg: not an Ogg Vorbis file"},
        {"unknown sound format", doc(goodSprite, R"({"name": "coin", "file": "coin.png"})", ""),
         "coin.png is neither Ogg Vorbis (.ogg) nor WAV (.wav)"},
        {"stream not a flag", doc(goodSprite, R"({"name": "click", "file": "click.ogg", "stream": 1})", ""),
         "sound 'click': stream must be true or false"},
        {"streamed wav", doc(goodSprite, R"({"name": "bad", "file": "bad.wav", "stream": true})", ""),
         "sound 'bad': only Ogg Vorbis sounds (.ogg) stream"},
        {"missing font", doc(goodSprite, goodSound, R"({"name": "Body", "file": "nope.ttf"})"), "font 'Body': "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that the case without a manifest cannot find one left by
        // the case before.
        TempDir dir;
        fs::copy_file(kBuilt + "/sprites/coin.png", fs::path(dir.path()) / "coin.png");
        fs::copy_file(kBuilt + "/sounds/click.ogg", fs::path(dir.path()) / "click.ogg");
        // The two broken sounds get past the check on the extension and fail on content: the WAV
        // has a wrong tag, while the Ogg file has the right first four bytes but no valid page
        // after them.
        spit(fs::path(dir.path()) / "bad.wav", "RIFX not a wave at all");
        spit(fs::path(dir.path()) / "bad.ogg", "OggS and then nothing like a page");
        if (!c.manifest.empty()) spit(fs::path(dir.path()) / "manifest.json", c.manifest);

        Assets assets;
        engine::Sprite kept;
        kept.name = "kept";
        // Added before the load, so that the check after the refusal can tell whether the loader
        // threw away what was there.
        assets.addSprite(kept);
        Audio audio;
        std::string error;
        EXPECT_FALSE(assets.load(dir.path(), audio, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        const std::string what = c.what;
        // A broken sound is reported under its own file name; the other faults are reported under
        // the manifest's.
        const std::string named = what == "broken wav" ? "bad.wav" : what == "broken ogg" ? "bad.ogg" : "manifest.json";
        EXPECT_NE(error.find(named), std::string::npos) << error;
        EXPECT_NE(assets.sprite("kept"), nullptr) << "a refused load changes nothing";
        EXPECT_EQ(audio.clip("click"), nullptr) << "a refused load adds no clip";
    }
}

// A sound is checked at load and decoded when first played; one gone bad by then plays
// silent with an error naming it, and the game goes on.
// DIR made a folder of one sound, NAME.ogg holding BYTES, loaded into ASSETS and AUDIO.
AudioClip* loadOneSound(const TempDir& dir, const std::string& name, const std::string& bytes, Assets& assets,
                        Audio& audio) {
    spit(fs::path(dir.path()) / (name + ".ogg"), bytes);
    // The name is spliced into the JSON as it stands, so it must not hold quotes or backslashes.
    spit(fs::path(dir.path()) / "manifest.json",
         R"({"sprites": [], "sounds": [{"name": ")" + name + R"(", "file": ")" + name + R"(.ogg"}], "fonts": []})");
    std::string error;
    // A non-fatal check, since the fatal kind needs a function returning void. Callers therefore
    // test the returned pointer themselves.
    EXPECT_TRUE(assets.load(dir.path(), audio, error)) << error;
    return audio.clip(name);
}

TEST(AssetsLoad, ASoundDecodesWhenFirstWantedAndABrokenOneStaysSilent) {
    TempDir dir;
    Assets assets;
    Audio audio;
    AudioClip* clip = loadOneSound(dir, "click", slurp(kBuilt + "/sounds/click.ogg"), assets, audio);
    ASSERT_NE(clip, nullptr);
    const float length = clip->length;
    EXPECT_GT(length, 0.f);
    // Swapped after the load has accepted the good file and before anything has asked for samples,
    // so the fault can only surface on the first pcm() call.
    spit(fs::path(dir.path()) / "click.ogg", "OggS gone bad since");
    // Empties the log so that the messages found below must come from the decoding.
    Log::clear();
    EXPECT_TRUE(clip->pcm().empty());
    EXPECT_TRUE(Log::contains("Sound 'click' is silent"));
    EXPECT_TRUE(Log::contains("click.ogg: not an Ogg Vorbis file"));
    // The length learned at load survives the failure, so anything timed by it still works for the
    // silent clip.
    EXPECT_EQ(clip->length, length);
    EXPECT_TRUE(clip->pcm().empty()) << "tried once, not on every mix";
}

// An effect with a damaged stretch plays with that stretch silent, at its full length, and
// the damage is reported with the sound's name.
TEST(AssetsLoad, ADamagedEffectPlaysAroundTheDamage) {
    TempDir dir;
    std::string bytes = slurp(kBuilt + "/sounds/sugar_pour.ogg");
    // The helper alters the bytes in place. Without this check, a sound that was left unchanged
    // would make the test look at an undamaged file.
    ASSERT_TRUE(oggtest::damageMiddlePage(bytes));
    Assets assets;
    Audio audio;
    AudioClip* clip = loadOneSound(dir, "pour", bytes, assets, audio);
    ASSERT_NE(clip, nullptr);
    Log::clear();
    // This call decodes the file and so writes the log line looked for next. The size must match
    // the length from the load: the damaged stretch is filled, not cut out.
    EXPECT_EQ(clip->pcm().size(), size_t(std::lround(clip->length * 48000)) * 2);
    EXPECT_TRUE(Log::contains("Sound 'pour' is damaged: " + (fs::path(dir.path()) / "pour.ogg").string() + ": damaged data at "))
        << (Log::lines().empty() ? std::string("no log line") : Log::lines().back().text);
    // Reads the samples that the pcm() call above left in the clip.
    EXPECT_GT(levels(*clip).peak, 0.3f) << "the rest still sounds";
}

// --- the WAV reader --------------------------------------------------------------------

std::string u32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// Low byte first, as RIFF stores numbers: 48000 is BB80 in hex and becomes 80 BB. The braced
// characters keep zero bytes, which a C string would end at.
std::string u16(uint16_t v) { return {char(v), char(v >> 8)}; }

// Builds a 24-byte format chunk. Stereo at 16 bits has 2 * 16 / 8 = 4 bytes a frame and 192000
// bytes a second. A delta of 2 makes the frame 6 bytes, and the byte rate follows it, so the only
// contradiction is with the channels and bits.
std::string fmtChunk(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, int alignDelta = 0) {
    uint16_t align = uint16_t(channels * bits / 8 + alignDelta);
    return "fmt " + u32(16) + u16(format) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
}

// Adds no padding byte, so the body must have an even length, as whole 16-bit samples do.
std::string dataChunk(const std::string& body) { return "data" + u32(uint32_t(body.size())) + body; }

// The size field counts the WAVE tag and the chunks but not the eight bytes before them. A 24-byte
// format chunk and a 16-byte data chunk give 44, in a file of 52 bytes.
std::string riff(const std::string& chunks) { return "RIFF" + u32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

// Frames of 16-bit samples: {left, right} pairs (or single values for mono).
std::string pcm(std::initializer_list<int16_t> values) {
    std::string out;
    // The cast keeps the two's complement bits, so -32768 is written as 00 80.
    for (int16_t v : values) out += u16(uint16_t(v));
    return out;
}

TEST(WavReader, RejectsBrokenFilesNamingTheFileAndTheFault) {
    const std::string fmt = fmtChunk(1, 2, 48000, 16);
    const std::string data = dataChunk(pcm({1, 2, 3, 4}));
    const std::string good = riff(fmt + data);
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The cases start from the valid pieces above, so that the intended fault is the one met. In
    // the chunk past the end, for example, riff() still writes a correct outer size, and only the
    // inner chunk claims 100 bytes where 4 follow. The partial frame has 6 bytes of data at 4
    // bytes a frame.
    const Case cases[] = {
        {"empty", "", "not a RIFF/WAVE file"},
        {"not riff", "RIFX" + good.substr(4), "not a RIFF/WAVE file"},
        {"not wave", good.substr(0, 8) + "AVI " + good.substr(12), "not a RIFF/WAVE file"},
        {"truncated", good.substr(0, good.size() - 2), "truncated"},
        {"chunk past the end", riff(fmt + "data" + u32(100) + pcm({1, 2})), "chunk 'data' runs past the end"},
        {"short fmt", riff("fmt " + u32(8) + std::string(8, '\0') + data), "fmt chunk too short"},
        {"float samples", riff(fmtChunk(3, 2, 48000, 32) + data), "format 3 is not plain PCM"},
        {"extensible", riff(fmtChunk(0xFFFE, 2, 48000, 16) + data), "not plain PCM"},
        {"8-bit", riff(fmtChunk(1, 2, 48000, 8) + data), "8-bit samples, expected 16-bit"},
        {"three channels", riff(fmtChunk(1, 3, 48000, 16) + data), "3 channels"},
        {"44.1 kHz", riff(fmtChunk(1, 2, 44100, 16) + data), "sample rate 44100 Hz, expected 48000 Hz"},
        {"bad block align", riff(fmtChunk(1, 2, 48000, 16, 2) + data), "inconsistent fmt chunk"},
        {"data first", riff(data + fmt), "data chunk before the fmt chunk"},
        {"two fmt", riff(fmt + fmt + data), "two fmt chunks"},
        {"no fmt", riff("LIST" + u32(2) + "ab"), "no fmt chunk"},
        {"no data", riff(fmt), "no data chunk"},
        {"partial frame", riff(fmt + dataChunk(pcm({1, 2, 3}))), "not a whole number of frames"},
        {"no samples", riff(fmt + dataChunk("")), "no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(engine::decodeWav(c.bytes, "sounds/x.wav", clip, error));
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix: the message must open with the name passed in.
        EXPECT_EQ(error.rfind("sounds/x.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    AudioClip clip;
    std::string error;
    EXPECT_FALSE(engine::readWav("/nonexistent/dir/y.wav", clip, error));
    EXPECT_EQ(error, "/nonexistent/dir/y.wav: cannot read");
}

TEST(WavReader, DecodesStereoAndDoublesMonoSkippingOtherChunks) {
    AudioClip stereo;
    std::string error;
    // An odd-sized chunk before the data is padded to an even size.
    ASSERT_TRUE(engine::decodeWav(
        riff(fmtChunk(1, 2, 48000, 16) + "LIST" + u32(3) + "abc" + '\0' + dataChunk(pcm({16384, -32768, 32767, 0}))),
        "s.wav", stereo, error))
        << error;
    // Samples are divided by 32768, so the lowest value reaches -1 exactly and the highest stays
    // just under 1. These fractions are exact in float, so plain equality works.
    EXPECT_EQ(stereo.samples, (std::vector<float>{0.5f, -1.0f, 32767 / 32768.0f, 0.0f}));
    // Length counts frames, not samples: four stereo samples last two frames.
    EXPECT_FLOAT_EQ(stereo.length, 2 / 48000.0f);
    EXPECT_EQ(stereo.sampleRate, 48000);

    AudioClip mono;
    ASSERT_TRUE(engine::decodeWav(riff(fmtChunk(1, 1, 48000, 16) + dataChunk(pcm({-16384, 8192, 0}))), "m.wav", mono,
                                  error))
        << error;
    // Each mono sample is written to both channels, so three become six while the length stays at
    // three frames.
    EXPECT_EQ(mono.samples, (std::vector<float>{-0.5f, -0.5f, 0.25f, 0.25f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(mono.length, 3 / 48000.0f);
}

// --- the sound generator ---------------------------------------------------------------

TEST(Soundgen, RendersTheSameBytesEveryTime) {
    TempDir dir;
    std::string out;
    for (const char* name : {"click", "whoosh"}) {
        SCOPED_TRACE(name);
        const std::string recipe = kSource + "/sounds/" + name + ".txt";
        const fs::path a = fs::path(dir.path()) / "a.ogg", b = fs::path(dir.path()) / "b.ogg";
        ASSERT_EQ(run(kSoundgen + " " + recipe + " " + a.string(), out), 0) << out;
        // A second run in its own process, so that anything depending on time, addresses or
        // leftover state would show as different bytes.
        ASSERT_EQ(run(kSoundgen + " " + recipe + " " + b.string(), out), 0) << out;
        const std::string bytes = slurp(a);
        EXPECT_EQ(bytes, slurp(b));
        // The shipped file must also match, so a built folder that lags behind its recipe or the
        // generator fails here.
        EXPECT_EQ(bytes, slurp(kBuilt + "/sounds/" + name + ".ogg"));

        AudioClip clip;
        std::string error, damage;
        ASSERT_TRUE(engine::decodeVorbis(a.string(), clip, error, damage)) << error;
        EXPECT_EQ(damage, "");
        EXPECT_GT(levels(clip).peak, 0.3f);
    }
}

// The compressed file is the rendered sound: as long to the frame, and close to it sample
// by sample (the encoder drops what is not heard, so not equal).
TEST(Soundgen, TheOggFileHoldsTheRenderedSound) {
    TempDir dir;
    std::string out;
    const std::string recipe = kSource + "/sounds/letsplay.txt";
    ASSERT_EQ(run(kSoundgen + " " + recipe + " " + (fs::path(dir.path()) / "x.wav").string(), out), 0) << out;
    // The same recipe is rendered twice, and the extension of the output path selects the format.
    ASSERT_EQ(run(kSoundgen + " " + recipe + " " + (fs::path(dir.path()) / "x.ogg").string(), out), 0) << out;
    AudioClip wav, ogg;
    std::string error, damage;
    ASSERT_TRUE(engine::readWav((fs::path(dir.path()) / "x.wav").string(), wav, error)) << error;
    ASSERT_TRUE(engine::decodeVorbis((fs::path(dir.path()) / "x.ogg").string(), ogg, error, damage)) << error;
    // Fatal on a mismatch, because the loop below indexes both clips by the WAV's size.
    ASSERT_EQ(ogg.samples.size(), wav.samples.size());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < wav.samples.size(); ++i) {
        signal += double(wav.samples[i]) * wav.samples[i];
        noise += double(ogg.samples[i] - wav.samples[i]) * (ogg.samples[i] - wav.samples[i]);
    }
    // Compares the energy of the sound with the energy of the difference. 15 dB is a ratio of
    // about 32, so the error may hold roughly 3% of the signal's energy.
    EXPECT_GT(10 * std::log10(signal / noise), 15.0) << "signal to noise in dB";
    // The compressed file must take less than a fifth of the WAV's size.
    EXPECT_LT(fs::file_size(fs::path(dir.path()) / "x.ogg") * 5, fs::file_size(fs::path(dir.path()) / "x.wav"));
}

TEST(Soundgen, ALoopWrapsTailsToTheStart) {
    // One held tone in the last step whose release runs past the end of the loop.
    TempDir dir;
    // At 120 bpm a step lasts 0.125 s. After three steps of rest the note fills 0.375 to 0.5 s,
    // and its 0.2 s release would run on to 0.7 s, so that part has to reappear at the start of
    // the loop.
    spit(fs::path(dir.path()) / "loop.txt",
         "tempo 120\nloop\npeak -1\ninstrument a\n  wave sine\n  env 0.001 0 1 0.2\nend\n"
         "pattern p a\n  r:3 A4\nend\nsequence p\n");
    std::string out;
    ASSERT_EQ(run(kSoundgen + " " + (fs::path(dir.path()) / "loop.txt").string() + " " + (fs::path(dir.path()) / "o.wav").string(), out), 0)
        << out;
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(engine::readWav((fs::path(dir.path()) / "o.wav").string(), clip, error)) << error;
    EXPECT_FLOAT_EQ(clip.length, 0.5f);  // four sixteenths at 120 bpm

    const auto& s = clip.samples;
    const size_t frames = s.size() / 2;
    float early = 0, biggestStep = 0;
    // The first 2400 frames are 50 ms, inside the rest, so the wrapped release is the only thing
    // that can sound there.
    for (size_t i = 0; i < 2400; ++i) early = std::max(early, std::abs(s[2 * i]));
    for (size_t i = 1; i < frames; ++i) biggestStep = std::max(biggestStep, std::abs(s[2 * i] - s[2 * i - 2]));
    EXPECT_GT(early, 0.1f) << "the tail should sound at the start";
    // A release that was cut off or misplaced would jump at the seam by more than the tone itself
    // moves between frames.
    EXPECT_LE(std::abs(s[0] - s[2 * (frames - 1)]), biggestStep);
}

// Renders recipe text with soundgen into CLIP; false (with soundgen's output) on failure.
bool renderRecipe(const TempDir& dir, const std::string& recipe, AudioClip& clip, std::string& out) {
    // The file names are fixed, so a second call in the same folder overwrites the first. That
    // does no harm, as the earlier clip is already in memory.
    spit(fs::path(dir.path()) / "r.txt", recipe);
    if (run(kSoundgen + " " + (fs::path(dir.path()) / "r.txt").string() + " " + (fs::path(dir.path()) / "r.wav").string(), out) != 0)
        return false;
    // On failure here, the string receives the reader's error in place of the generator's output,
    // so a caller can print it either way.
    return engine::readWav((fs::path(dir.path()) / "r.wav").string(), clip, out);
}

// Power of the left channel at HZ over frames [from, to) (Goertzel), per frame.
double powerAt(const AudioClip& c, double hz, size_t from, size_t to) {
    // Runs a two-term recurrence tuned to one frequency, which costs far less than a full
    // transform. The range must be non-empty and lie within the clip.
    const double w = 2 * std::cos(2 * std::numbers::pi * hz / c.sampleRate);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        double s0 = c.samples[2 * i] + w * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Dividing twice by the frame count makes the result independent of the range's length: a sine
    // of amplitude A over whole cycles gives about A * A / 4, so 0.5 gives 0.0625.
    return (s1 * s1 + s2 * s2 - w * s1 * s2) / double(to - from) / double(to - from);
}

// First frame at or after FROM whose left sample exceeds LEVEL.
size_t onset(const AudioClip& c, size_t from, float level) {
    for (size_t i = from; i < c.samples.size() / 2; ++i)
        if (std::abs(c.samples[2 * i]) > level) return i;
    // With no hit found this is the frame count, so the caller sees a time at the end of the clip
    // and its comparison fails.
    return c.samples.size() / 2;
}

TEST(Soundgen, SwingDelaysEverySecondStepAndKeepsTheLoopLength) {
    // Four short hits at 120 bpm: steps of 0.125 s, every second one half a step late.
    TempDir dir;
    AudioClip clip;
    std::string out;
    ASSERT_TRUE(renderRecipe(dir,
                             "tempo 120\nswing 0.5\nloop\ninstrument h\n  wave sine\n  env 0.0005 0.01 0 0.002\n"
                             "  pitch 1000hz\n  gate 0.1\nend\npattern p h\n  x x x x\nend\nsequence p\n",
                             clip, out))
        << out;
    EXPECT_FLOAT_EQ(clip.length, 0.5f);
    // The even steps stay at 0 and 0.25 s. The others move from 0.125 and 0.375 s by half a step,
    // 0.0625 s, to 0.1875 and 0.4375 s.
    const double expected[] = {0, 0.1875, 0.25, 0.4375};
    size_t at = 0;
    for (double t : expected) {
        at = onset(clip, at, 0.05f);
        EXPECT_NEAR(at / 48000.0, t, 0.002) << "hit expected at " << t << " s";
        // Skipping 1200 frames stops the next search from finding the same hit again. The closest
        // two hits are 0.0625 s, or 3000 frames, apart, so none is jumped over.
        at += 1200;  // past this hit (25 ms)
    }
}

TEST(Soundgen, NoteNamesWithSharpsAndTransposeGiveTheirPitch) {
    struct Case {
        const char* what;
        std::string lines;  // notes of the recipe; every case should sound at HZ
        double hz;
    };
    // F#4 is two semitones above E4, so three spellings must reach 369.99 Hz. The first two also
    // show that a sharp inside a note does not start a comment, while a hash after a space does.
    // In the last case, A4 would sound at 880 Hz if the later transpose reached back to it.
    const Case cases[] = {
        {"sharp in a pattern", "pattern p t\n  F#4:8  # a comment after the note\nend\nsequence p\n", 369.99},
        {"sharp in a note line", "note 0 t F#4 1 # comment\n", 369.99},
        {"transposed note name", "transpose 2\nnote 0 t E4 1\n", 369.99},
        {"frequency ignores transpose", "transpose 7\nnote 0 t 440hz 1\n", 440},
        {"transpose only moves what follows", "note 0 t A4 1\ntranspose 12\n", 440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        AudioClip clip;
        std::string out;
        ASSERT_TRUE(renderRecipe(dir, "tempo 120\ninstrument t\n  wave sine\n  env 0.001 0 1 0.01\nend\n" + c.lines,
                                 clip, out))
            << out;
        const size_t frames = clip.samples.size() / 2;
        // Keeps the range measured below, which ends at frame 21600, inside the clip.
        ASSERT_GT(frames, 24000u);
        // Measures from 50 to 450 ms, which leaves out the attack and the release.
        const double at = powerAt(clip, c.hz, 2400, 21600);
        // A factor of 1.06 is about one semitone. Requiring 100 times the power of either
        // neighbour means a note that is off by a single semitone fails.
        EXPECT_GT(at, 100 * powerAt(clip, c.hz * 1.06, 2400, 21600));
        EXPECT_GT(at, 100 * powerAt(clip, c.hz / 1.06, 2400, 21600));
    }
}

TEST(Soundgen, NarrowPulsesCarryNoOffsetAndFmAddsSidebands) {
    TempDir dir;
    AudioClip pulse, fm, plain;
    std::string out;
    // Shared ending: it closes the instrument block that each recipe opens and holds one 220 Hz
    // note for a second.
    const std::string held = "  env 0.001 0 1 0.01\nend\nnote 0 a 220hz 1\n";
    ASSERT_TRUE(renderRecipe(dir, "instrument a\n  wave square\n  duty 0.1\n" + held, pulse, out)) << out;
    double mean = 0;
    // Steps by two to average the left channel alone. Being high for a tenth of the time and low
    // for the rest averages 0.1 - 0.9 = -0.8, which the generator has to remove.
    for (size_t i = 0; i < pulse.samples.size(); i += 2) mean += pulse.samples[i];
    EXPECT_LT(std::abs(mean / (pulse.samples.size() / 2)), 0.01) << "a 10% pulse would sit 0.8 off centre";

    // A sine modulated at twice its pitch gains a partial at three times it; a plain sine has none.
    ASSERT_TRUE(renderRecipe(dir, "instrument a\n  wave sine\n  fm 2 1.5\n" + held, fm, out)) << out;
    ASSERT_TRUE(renderRecipe(dir, "instrument a\n  wave sine\n" + held, plain, out)) << out;
    // Modulating 220 Hz at 440 Hz puts a partial at 220 + 440 = 660 Hz. It must come within 20 dB
    // of the fundamental, while in the plain sine it must lie at least 40 dB below.
    EXPECT_GT(powerAt(fm, 660, 2400, 40000), 0.01 * powerAt(fm, 220, 2400, 40000));
    EXPECT_LT(powerAt(plain, 660, 2400, 40000), 1e-4 * powerAt(plain, 220, 2400, 40000));
}

TEST(Soundgen, RefusesBadRecipesNamingFileAndLine) {
    struct Case {
        const char* what;
        std::string recipe;
        const char* error;
    };
    // Where a line is named, it is the one with the fault, counted from 1; an unclosed block is
    // reported at the line that opened it. Uneven loops and silence concern the whole sound, so
    // only their wording is checked.
    const Case cases[] = {
        {"unknown directive", "length 1\nvolume 3\n", "bad.txt:2: unknown directive 'volume'"},
        {"unknown wave", "instrument a\n  wave sqr\nend\n", "bad.txt:2: unknown wave 'sqr'"},
        {"bad pitch", "instrument a\nend\nnote 0 a H4 0.1\n", "bad.txt:3: bad pitch 'H4'"},
        {"unclosed block", "instrument a\n  wave sine\n", "bad.txt:1: block not closed"},
        {"hold with nothing", "instrument a\nend\npattern p a\n  - C4\nend\n", "bad.txt:4: '-' holds nothing"},
        {"uneven loop", "loop\ninstrument a\nend\npattern p a\nC4 C4\nend\npattern q a\nC4\nend\nsequence p\nsequence q\n",
         "equally long"},
        {"silence", "instrument a\n  gain 0\nend\nnote 0 a C4 0.1\n", "renders silence"},
        {"swing too far", "swing 0.9\n", "bad.txt:1: swing must be inside 0..0.75"},
        {"fm without ratio", "instrument a\n  fm 0 2\nend\n", "bad.txt:2: fm needs a positive ratio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        spit(fs::path(dir.path()) / "bad.txt", c.recipe);
        std::string out;
        EXPECT_NE(run(kSoundgen + " " + (fs::path(dir.path()) / "bad.txt").string() + " " + (fs::path(dir.path()) / "o.wav").string(), out), 0);
        EXPECT_NE(out.find(c.error), std::string::npos) << out;
        // A refused recipe must leave no output behind, even when the fault is one like silence
        // that depends on the sound as a whole, or a later step could take the file for a finished
        // sound.
        EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "o.wav"));
    }
}

}  // namespace
