/*
 * Keeps an image in memory as 8-bit B, G, R, A pixels, bottom row first, and converts it from and
 * to PNG. Edits pass through two stages: setters grow dirty_, and Apply moves that into upload_
 * and raises the version. An uploader then claims the rectangle with takeUpload and reads its
 * pixels with copyForUpload, which turns the rows top first. Until Apply runs, edits change the
 * pixels but are not announced for upload.
 */
#include "platform/render/Texture.h"

#include <png.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

// Rounds to the nearest step, halves upwards: 0.5 becomes 127.5, stored as 128.
Pixel32 Pixel32::from(const Color& c) {
    auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); };
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

// An empty rectangle must not count, or its origin would stretch the result. The union is a
// bounding box: single pixels at (0, 0) and (9, 9) give 10 by 10.
PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    return {x0, y0, std::max(right(), o.right()) - x0, std::max(top(), o.top()) - y0};
}

// Rectangles that only share an edge have no texel in common and give the empty rectangle.
PixelRect PixelRect::intersected(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(right(), o.right()), y1 = std::min(top(), o.top());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Texture::Texture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
    // The whole area starts out pending, so the first takeUpload covers everything even without an
    // Apply.
    upload_ = {0, 0, width_, height_};
}

Texture::~Texture() {
    if (uploader_) uploader_->textureDestroyed(*this);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return pixel32(x, y).color();
}

void Texture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(x) + static_cast<size_t>(y) * width_] = Pixel32::from(color);
    markDirty({x, y, 1, 1});
}

std::vector<Color> Texture::GetPixels(int x, int y, int w, int h) const {
    // Unlike GetPixel, nothing is clipped here: the caller must pass a rectangle wholly inside the
    // texture.
    assert(x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width_ && y + h <= height_);
    std::vector<Color> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int j = 0; j < h; ++j) {
        const Pixel32* row = data() + static_cast<size_t>(y + j) * width_ + x;
        Color* dst = out.data() + static_cast<size_t>(j) * w;
        for (int i = 0; i < w; ++i) dst[i] = row[i].color();
    }
    return out;
}

void Texture::SetPixels(int x, int y, int w, int h, std::span<const Color> colors) {
    assert(x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width_ && y + h <= height_);
    assert(colors.size() == static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int j = 0; j < h; ++j) {
        Pixel32* row = data() + static_cast<size_t>(y + j) * width_ + x;
        const Color* src = colors.data() + static_cast<size_t>(j) * w;
        for (int i = 0; i < w; ++i) row[i] = Pixel32::from(src[i]);
    }
    // One rectangle for the whole block, marked after the writes, instead of one per pixel as in
    // SetPixel.
    markDirty({x, y, w, h});
}

// Clipping keeps dirty_ inside the texture; a rectangle wholly outside becomes empty and adds
// nothing.
void Texture::markDirty(const PixelRect& rect) { dirty_ = dirty_.united(rect.intersected({0, 0, width_, height_})); }

void Texture::Apply() {
    if (dirty_.empty()) return;
    // United, not assigned, because an earlier Apply may still be waiting for takeUpload.
    upload_ = upload_.united(dirty_);
    dirty_ = {};
    // -1 means unknown, so the next opaque() scans the pixels again.
    opaque_ = -1;
    ++version_;
}

// Handing the rectangle over also clears it, so the caller must upload it or that change is lost
// to later calls.
PixelRect Texture::takeUpload() {
    PixelRect r = upload_;
    upload_ = {};
    return r;
}

// Here dst is the top left of the clipped rectangle and pitch is in bytes. For y 2 and height 3,
// rows 4, 3 and 2 are written in that order.
void Texture::copyForUpload(const PixelRect& rect, uint8_t* dst, int pitch) const {
    const PixelRect r = rect.intersected({0, 0, width_, height_});
    static_assert(sizeof(Pixel32) == 4 && offsetof(Pixel32, b) == 0 && offsetof(Pixel32, a) == 3);
    const size_t row = static_cast<size_t>(r.width) * sizeof(Pixel32);
    for (int j = 0; j < r.height; ++j) {
        // Top row first.
        const Pixel32* src = data() + static_cast<size_t>(r.top() - 1 - j) * width_ + r.x;
        std::memcpy(dst + static_cast<ptrdiff_t>(j) * pitch, src, row);
    }
}

bool Texture::opaque() const {
    // The answer is cached until Apply resets it, so alpha edits not yet applied may not show in
    // it.
    if (opaque_ < 0)
        opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](const Pixel32& p) { return p.a == 255; }) ? 1 : 0;
    return opaque_ == 1;
}

namespace {

struct ReadCursor {
    std::string_view bytes;
    size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* c = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // at never passes the size, so the unsigned subtraction cannot wrap. png_error does not
    // return, so the copy below runs only when n bytes remain.
    if (c->bytes.size() - c->at < n) png_error(png, "the file ends early");
    std::memcpy(out, c->bytes.data() + c->at, n);
    c->at += n;
}

void pngFailed(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // libpng requires an error handler not to return; this jumps back to the setjmp in decodePNG,
    // with the message already stored in its string.
    png_longjmp(png, 1);
}

// An empty handler replaces libpng's default one, which prints warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

std::unique_ptr<Texture> Texture::decodePNG(std::string_view bytes, std::string& error) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        error = "not a PNG";
        return nullptr;
    }
    std::string why;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, pngFailed, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return nullptr;
    }
    // The cursor, texture and rows are declared before setjmp, since a longjmp must not skip over
    // objects with destructors.
    ReadCursor cursor{bytes};
    std::unique_ptr<Texture> texture;
    std::vector<png_bytep> rows;
    // setjmp gives 0 on the first pass; any later png_error comes back here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = why.empty() ? "cannot decode" : why;
        return nullptr;
    }
    png_set_read_fn(png, &cursor, readBytes);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before the pixels are allocated: the largest size accepted already takes 1 GiB at 4
    // bytes a pixel.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "unsupported size");
    // Stored values as they are (no gamma conversion), widened to 8 bits a channel with alpha.
    const int colorType = png_get_color_type(png, info);
    png_set_strip_16(png);
    // Spreads 1, 2 and 4-bit pixels to a byte each.
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds an opaque alpha only where the image still has none; existing alpha stays.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);  // our pixels lie B, G, R, A
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng writes whole rows through raw pointers, so a row must be exactly as long as the
    // texture's.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected pixel layout");
    texture = std::make_unique<Texture>(static_cast<int>(w), static_cast<int>(h));
    // The pointers aim into the texture itself, so libpng decodes in place: with h 3, file row 0
    // lands in texture row 2.
    rows.resize(h);
    // The file's rows run top first; ours bottom first.
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = reinterpret_cast<png_bytep>(texture->data() + static_cast<size_t>(h - 1 - y) * w);
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return texture;
}

std::unique_ptr<Texture> Texture::loadPNG(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = decodePNG(bytes, error);
    if (!t) error = path + ": " + error;
    return t;
}

std::string Texture::EncodeToPNG() const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_BGRA;
    // A negative stride walks our bottom-first rows from the top.
    const png_int_32 stride = -static_cast<png_int_32>(width_ * 4);
    png_alloc_size_t size = 0;
    // The first pass only measures; the second fills the buffer. Failure in either gives an empty
    // string.
    if (!png_image_write_get_memory_size(image, size, 0, data(), stride, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, data(), stride, nullptr)) return {};
    // The second call sets size to the bytes actually written.
    out.resize(size);
    return out;
}

}  // namespace engine
