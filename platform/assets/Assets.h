#pragma once
// The game's art and sound by name. At build time the sources in assets/ become PNG
// sprites, WAV sounds and a manifest (build dir /assets/manifest.json); at run time this
// reads the manifest, decodes the sounds into the audio model's clips, and keeps each
// sprite's file and size for the front end, which loads the pixels it draws.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Audio;
struct AudioClip;

struct Sprite {
    std::string name;
    std::string file;                 // absolute path of the PNG
    int width = 0, height = 0;        // pixels
    float pixelsPerUnit = 100;        // world size = pixels / pixelsPerUnit
    std::array<int, 4> border{};      // nine-slice borders in pixels: left, bottom, right, top
    void* texture = nullptr;          // the front end's texture, once loaded
};

struct Font {
    std::string name;
    std::string file;  // a TrueType file
};

class Assets {
public:
    // Reads DIR/manifest.json and the sounds it lists into AUDIO. Returns false with ERROR
    // naming the file and what is wrong.
    bool load(const std::string& dir, Audio& audio, std::string& error);

    Sprite* sprite(std::string_view name) const;
    Font* font(std::string_view name) const;
    const std::vector<std::unique_ptr<Sprite>>& sprites() const { return sprites_; }
    const std::vector<std::unique_ptr<Font>>& fonts() const { return fonts_; }
    // The sounds load() decoded, by name; the clips themselves belong to the audio model.
    AudioClip* clip(std::string_view name) const;
    const std::vector<AudioClip*>& clips() const { return clips_; }
    const std::string& directory() const { return dir_; }

    // For tests and tools: declare a sprite or font without files.
    Sprite* addSprite(Sprite s);
    Font* addFont(Font f);
    // Likewise a silent clip, owned by AUDIO.
    AudioClip* addClip(Audio& audio, std::string name, float lengthSeconds);

    // Where the built assets are: $PELVANO_ASSETS, else "assets" next to the executable,
    // else the build tree's.
    static std::string defaultDirectory();

private:
    std::string dir_;
    std::vector<std::unique_ptr<Sprite>> sprites_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::vector<AudioClip*> clips_;
};

// Decodes a WAV file into CLIP's samples (interleaved stereo; mono is doubled) and length;
// without SAMPLES only checks it and sets the length. Accepted: RIFF/WAVE, plain PCM, 16
// bits, one or two channels, 48000 Hz. Returns false with ERROR naming FILE and what is wrong.
bool decodeWav(std::string_view bytes, const std::string& file, AudioClip& clip, std::string& error,
               bool samples = true);
bool readWav(const std::string& path, AudioClip& clip, std::string& error, bool samples = true);

}  // namespace engine
