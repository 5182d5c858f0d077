#pragma once
// The game's art and sound by name. At build time the sources in assets/ become PNG
// sprites, Ogg Vorbis sounds and a manifest (build dir /assets/manifest.json); at run time
// this reads the manifest, checks the sounds and makes them the audio model's clips (an
// effect is decoded once, when first played; a sound marked "stream", the music, is read
// while it plays and never held decoded), and keeps each
// sprite's file and size; a sprite's pixels are decoded from its PNG the first time they
// are needed (drawn, masked or read), so a cold start reads no picture it does not show.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace engine {

class Audio;
struct AudioClip;

// A rectangle of a texture with a pivot and a scale: what sprite renderers and UI images
// show. Asset sprites name a PNG and cover the whole of it; game code makes sprites over
// textures of its own with Sprite::Create.
struct Sprite {
    std::string name;
    std::string file;                 // absolute path of the PNG (asset sprites)
    int width = 0, height = 0;        // pixels
    float pixelsPerUnit = 100;        // world size = pixels / pixelsPerUnit
    std::array<int, 4> border{};      // nine-slice borders in pixels: left, bottom, right, top
    PixelRect rect{};                 // in the texture; empty: the whole texture
    Vector2 pivot{0.5f, 0.5f};        // the object's origin within the rectangle, 0..1
    std::shared_ptr<Texture> texture{};  // the pixels, once decoded or given

    // A sprite over RECT of TEXTURE (pixels, origin bottom-left).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, PixelRect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // The texture, decoding the PNG on first use; null when it cannot be read (logged once).
    Texture* pixels();
    // The rectangle within the texture (the texture must be there).
    PixelRect area() const { return rect.empty() && texture ? PixelRect{0, 0, texture->width(), texture->height()} : rect; }
    // Width and height in world units.
    Vector2 worldSize() const {
        float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
        return {static_cast<float>(width) / ppu, static_cast<float>(height) / ppu};
    }

    bool loadFailed = false;  // the PNG did not decode (reported once)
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

    // Who is told of a sprite texture made ready ahead of its first frame (the scene loader
    // decodes a scene's sprites as it builds it): the front end uploads it there and then,
    // behind the loading overlay, instead of in the frame that first draws it. None by
    // default; null clears it.
    void setTextureReadyHook(std::function<void(Texture&)> hook) { textureReady_ = std::move(hook); }
    void textureReady(Texture& texture) const {
        if (textureReady_) textureReady_(texture);
    }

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
    std::function<void(Texture&)> textureReady_;
};

// WAV files (.wav) are read too, for sounds made by other means.
// Decodes a WAV file into CLIP's samples (interleaved stereo; mono is doubled) and length;
// without SAMPLES only checks it and sets the length. Accepted: RIFF/WAVE, plain PCM, 16
// bits, one or two channels, 48000 Hz. Returns false with ERROR naming FILE and what is wrong.
bool decodeWav(std::string_view bytes, const std::string& file, AudioClip& clip, std::string& error,
               bool samples = true);
bool readWav(const std::string& path, AudioClip& clip, std::string& error, bool samples = true);

}  // namespace engine
