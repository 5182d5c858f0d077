#pragma once
// A texture that owns its pixels in memory (RGBA, 8 bits a channel), so behaviours can
// paint it, tests can read it, and the front end uploads only what changed.
//
// Pixel (x, y) counts from the bottom-left corner: rows are stored bottom row first, and
// pixel (x, y) is at index x + y * width of every pixel array here.
//
// Writes collect a dirty rectangle; Apply() hands it to the front end, which uploads that
// rectangle only (the first upload sends everything). Pixels written and not yet applied
// are not shown.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

// One pixel, 8 bits a channel. Kept in memory as B, G, R, A: the renderer's own 32-bit
// format, so an upload is a copy of rows.
struct Pixel32 {
    uint8_t b = 0, g = 0, r = 0, a = 0;
    constexpr Pixel32() = default;
    constexpr Pixel32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : b(b_), g(g_), r(r_), a(a_) {}
    constexpr bool operator==(const Pixel32&) const = default;
    static Pixel32 from(const Color& c);
    Color color() const { return Color::rgba8(r, g, b, a); }
};

// A rectangle of whole pixels, origin bottom-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int top() const { return y + height; }
    // The smallest rectangle holding both (an empty one holds nothing).
    PixelRect united(const PixelRect& o) const;
    PixelRect intersected(const PixelRect& o) const;
    constexpr bool operator==(const PixelRect&) const = default;
};

class Texture;

// What the front end keeps for a texture it uploaded; told when the texture goes away.
class TextureUploader {
public:
    virtual void textureDestroyed(Texture& texture) = 0;

protected:
    ~TextureUploader() = default;
};

class Texture {
public:
    // A texture of W x H transparent black pixels (sizes below 1 count as 1).
    Texture(int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes PNG bytes (any colour type or depth becomes RGBA8). Null with ERROR when the
    // bytes are not a PNG that decodes.
    static std::unique_ptr<Texture> decodePNG(std::string_view bytes, std::string& error);
    static std::unique_ptr<Texture> loadPNG(const std::string& path, std::string& error);
    // The pixels as a PNG file's bytes (RGBA8); empty when the encoder fails.
    std::string EncodeToPNG() const;

    int width() const { return width_; }
    int height() const { return height_; }

    // Outside the texture a read gives transparent black and a write does nothing.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // The pixels of a rectangle, rows bottom first (index x + y * w within it); the
    // rectangle must lie inside the texture (asserted).
    std::vector<Color> GetPixels(int x, int y, int w, int h) const;
    std::vector<Color> GetPixels() const { return GetPixels(0, 0, width_, height_); }
    void SetPixels(int x, int y, int w, int h, std::span<const Color> colors);
    void SetPixels(std::span<const Color> colors) { SetPixels(0, 0, width_, height_, colors); }

    // Raw access for the engine's own fast paths; writing through data() needs markDirty.
    const Pixel32* data() const { return pixels_.data(); }
    Pixel32* data() { return pixels_.data(); }
    Pixel32 pixel32(int x, int y) const { return pixels_[static_cast<size_t>(x) + static_cast<size_t>(y) * width_]; }
    void markDirty(const PixelRect& rect);

    // Makes the writes since the last Apply visible: they join the rectangle the front end
    // uploads next.
    void Apply();
    // Bumped by every Apply that had something to show.
    uint64_t version() const { return version_; }

    // For the front end. The rectangle to upload, cleared by takeUpload.
    const PixelRect& pendingUpload() const { return upload_; }
    PixelRect takeUpload();
    // Writes RECT's pixels top row first as 32-bit ARGB words (B, G, R, A bytes), PITCH
    // bytes a row, into DST: the upload's only pass over the pixels, a copy of each row.
    void copyForUpload(const PixelRect& rect, uint8_t* dst, int pitch) const;
    // True when every pixel is fully opaque (a copy can skip blending); kept up to date by
    // Apply.
    bool opaque() const;
    void* handle() const { return handle_; }
    void setHandle(void* handle, TextureUploader* uploader) {
        handle_ = handle;
        uploader_ = uploader;
    }

private:
    int width_, height_;
    std::vector<Pixel32> pixels_;
    PixelRect dirty_;   // written, not yet applied
    PixelRect upload_;  // applied, not yet uploaded
    uint64_t version_ = 0;
    mutable int opaque_ = -1;  // -1: not known
    void* handle_ = nullptr;
    TextureUploader* uploader_ = nullptr;
};

}  // namespace engine
