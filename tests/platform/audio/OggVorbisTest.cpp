// Ogg Vorbis files read whole and as streams: a stream read in blocks of any size, and from
// any point it seeks to, gives the samples of the whole decode; damage is named and heard as
// silence of its length, and everything after it keeps its place in time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/OggVorbis.h"
#include "tests/support/OggDamage.h"

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioStream;

namespace {

const std::string kSounds = PELVANO_BINARY_DIR "/assets/sounds/";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of a built sound with BYTES in place of its file, removed afterwards.
struct TempSound {
    fs::path path;
    explicit TempSound(const std::string& bytes) {
        path = fs::temp_directory_path() / ("pelvano_ogg_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ogg");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    ~TempSound() { fs::remove(path); }
};

AudioClip decode(const std::string& path, std::string* damage = nullptr) {
    AudioClip clip;
    std::string error, damaged;
    EXPECT_TRUE(engine::decodeVorbis(path, clip, error, damaged)) << error;
    if (damage) *damage = damaged;
    return clip;
}

// Everything from the stream's position on, in reads of the given sizes (repeating).
std::vector<float> readAll(AudioStream& s, std::vector<long> sizes) {
    std::vector<float> all, block;
    for (size_t k = 0;; ++k) {
        const long n = sizes[k % sizes.size()];
        block.assign(static_cast<size_t>(n) * 2, -9.f);
        const long got = s.read(block.data(), n);
        EXPECT_GE(got, 0) << s.error();
        if (got <= 0) return all;
        all.insert(all.end(), block.begin(), block.begin() + got * 2);
    }
}

TEST(OggVorbis, AStreamReadsWhatTheWholeDecodeHolds) {
    const std::string path = kSounds + "level_sunny.ogg";
    const AudioClip whole = decode(path);
    const size_t frames = whole.samples.size() / 2;
    ASSERT_GT(frames, 48000u);
    engine::VorbisInfo info;
    std::string error;
    ASSERT_TRUE(engine::probeVorbis(path, info, error)) << error;
    EXPECT_EQ(info.frames, static_cast<int64_t>(frames));
    EXPECT_EQ(info.sampleRate, 48000);

    auto s = engine::openVorbis(path, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->frames(), info.frames);
    EXPECT_EQ(readAll(*s, {1, 4096, 333, 10000}), whole.samples);
    EXPECT_EQ(s->damage(), "");

    // Seeks anywhere, back to the start (a loop), and to the very end.
    for (int64_t to : {int64_t(0), int64_t(frames / 3), int64_t(7), int64_t(frames - 5), int64_t(frames)}) {
        SCOPED_TRACE(to);
        ASSERT_TRUE(s->seek(to)) << s->error();
        std::vector<float> head(200 * 2, -9.f);
        const long got = s->read(head.data(), 200);
        ASSERT_EQ(got, std::min<long>(200, static_cast<long>(frames - static_cast<size_t>(to))));
        for (long i = 0; i < got * 2; ++i) ASSERT_EQ(head[i], whole.samples[static_cast<size_t>(to) * 2 + i]) << i;
    }
}

TEST(OggVorbis, DamageIsNamedAndHeardAsSilenceInItsPlace) {
    const std::string clean = kSounds + "level_sunny.ogg";
    const AudioClip whole = decode(clean);
    std::string bytes = slurp(clean);
    ASSERT_TRUE(oggtest::damageMiddlePage(bytes));
    TempSound damaged(bytes);

    std::string damage;
    const AudioClip patched = decode(damaged.path.string(), &damage);
    EXPECT_EQ(damage.rfind(damaged.path.string() + ": damaged data at ", 0), 0u) << damage;
    EXPECT_NE(damage.find("heard as silence"), std::string::npos) << damage;
    ASSERT_EQ(patched.samples.size(), whole.samples.size());
    // Before and well after the lost page the samples are the clean file's, in their place;
    // in between, silence or the decoder's own recovery, never anything louder.
    size_t firstDiff = 0, lastDiff = 0;
    for (size_t i = 0; i < whole.samples.size(); ++i)
        if (patched.samples[i] != whole.samples[i]) {
            if (!firstDiff) firstDiff = i;
            lastDiff = i;
        }
    ASSERT_GT(lastDiff, firstDiff);
    EXPECT_GT(firstDiff, whole.samples.size() / 4);
    EXPECT_LT(lastDiff - firstDiff, size_t(48000) * 2) << "no more than a second is lost";
    EXPECT_LT(lastDiff, whole.samples.size() - 48000) << "the end is the clean file's";

    // A stream over it says so on the read that met it, and goes on.
    std::string error;
    auto s = engine::openVorbis(damaged.path.string(), error);
    ASSERT_TRUE(s) << error;
    std::vector<float> all, block(4096 * 2);
    int reports = 0;
    while (long got = s->read(block.data(), 4096)) {
        ASSERT_GT(got, 0) << s->error();
        reports += !s->damage().empty();
        all.insert(all.end(), block.begin(), block.begin() + got * 2);
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(all, patched.samples);
}

TEST(OggVorbis, UnreadableFilesAreRefusedNamingTheFile) {
    const std::string good = slurp(kSounds + "click.ogg");
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "not an Ogg Vorbis file"},
        {"not ogg", "RIFF....WAVEfmt ", "not an Ogg Vorbis file"},
        {"headers cut short", good.substr(0, 60), "not an Ogg Vorbis file"},
        {"headers damaged", good.substr(0, 40) + std::string(200, 'x') + good.substr(240), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempSound file(c.bytes);
        engine::VorbisInfo info;
        std::string error;
        EXPECT_FALSE(engine::probeVorbis(file.path.string(), info, error));
        EXPECT_EQ(error.rfind(file.path.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(engine::openVorbis(file.path.string(), error), nullptr);
        AudioClip clip;
        std::string damage;
        EXPECT_FALSE(engine::decodeVorbis(file.path.string(), clip, error, damage));
        EXPECT_TRUE(clip.samples.empty());
    }
    engine::VorbisInfo info;
    std::string error;
    EXPECT_FALSE(engine::probeVorbis("/nonexistent/x.ogg", info, error));
    EXPECT_EQ(error, "/nonexistent/x.ogg: cannot read");
}

}  // namespace
