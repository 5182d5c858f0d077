/*
 * Shows a picture through a mask that the pointer paints. onStart copies the pixels of both
 * sprites into arrays of equal size and builds a sprite with a texture of its own; onUpdate turns
 * the pointer into a pixel position, and ChangePixels stamps a disc into the mask and recomposes
 * that part of the texture. The mask works as a switch: exact white hides the picture's pixel, any
 * other colour shows it. ready_ gates the work and is set only once both images are loaded and
 * match.
 */
#include "masks/BitmapMask.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace {

constexpr engine::Pixel32 kWhite{255, 255, 255, 255};

// The pixels of SPRITE's area, rows bottom first; empty when it has none.
std::vector<engine::Pixel32> pixelsOf(engine::Sprite& sprite, engine::PixelRect& area) {
    engine::Texture* t = sprite.pixels();
    if (!t) return {};
    area = sprite.area();
    std::vector<engine::Pixel32> out(static_cast<size_t>(area.width) * area.height);
    // The source steps by the texture's width and the copy by the area's, since a sprite may cover
    // part of a larger texture. For an area at (10, 20) in a texture 64 wide, the first row starts
    // at index 20 * 64 + 10 = 1290.
    for (int y = 0; y < area.height; ++y)
        std::copy_n(t->data() + static_cast<size_t>(area.y + y) * t->width() + area.x, area.width,
                    out.begin() + static_cast<ptrdiff_t>(y) * area.width);
    return out;
}

}  // namespace

void BitmapMask::describe(engine::TypeBuilder<BitmapMask>& b) {
    b.name("BitmapMask")
        .field("spriteTexture", &BitmapMask::spriteTexture).names("Sprite")
        .field("maskedTexture", &BitmapMask::maskedTexture).names("Sprite")
        .field("diameter", &BitmapMask::diameter).range(0, 1000);
}

void BitmapMask::refuse(const std::string& why) {
    engine::Log::error("BitmapMask on \"" + gameObject()->path() + "\": " + why + "; nothing is painted");
}

void BitmapMask::onStart() {
    _spriteRenderer = gameObject()->getComponent<engine::SpriteRenderer>();
    if (!_spriteRenderer) return refuse("the object has no SpriteRenderer");
    engine::Sprite* picture = engine().assets().sprite(spriteTexture);
    engine::Sprite* mask = engine().assets().sprite(maskedTexture);
    if (!picture) return refuse("spriteTexture \"" + spriteTexture + "\" is no sprite");
    if (!mask) return refuse("maskedTexture \"" + maskedTexture + "\" is no sprite");
    engine::PixelRect pictureArea, maskArea;
    picture_ = pixelsOf(*picture, pictureArea);
    maskColors_ = pixelsOf(*mask, maskArea);
    if (picture_.empty()) return refuse("spriteTexture \"" + spriteTexture + "\" has no pixels");
    if (maskColors_.empty()) return refuse("maskedTexture \"" + maskedTexture + "\" has no pixels");
    // compose uses one index for the picture, the mask and the texture, so the sizes have to agree
    // exactly.
    if (pictureArea.width != maskArea.width || pictureArea.height != maskArea.height) {
        refuse("maskedTexture \"" + maskedTexture + "\" is " + std::to_string(maskArea.width) + "x" +
               std::to_string(maskArea.height) + " pixels but spriteTexture \"" + spriteTexture + "\" is " +
               std::to_string(pictureArea.width) + "x" + std::to_string(pictureArea.height));
        picture_.clear();
        maskColors_.clear();
        return;
    }
    pixelsWide_ = pictureArea.width;
    pixelsHigh_ = pictureArea.height;
    // Has to come before GetMaskedSprite, which returns null until it is set; ChangeSprite would
    // ignore that null and leave _image empty for the lines below.
    ready_ = true;
    ChangeSprite(GetMaskedSprite());
    engine::Vector2 size = _image->worldSize();
    // The size in pixels, taken back from the sprite's world size; ChangePixels clips its disc to
    // it.
    _width = size.x * _image->pixelsPerUnit;
    _height = size.y * _image->pixelsPerUnit;
}

std::shared_ptr<engine::Sprite> BitmapMask::GetMaskedSprite() {
    if (!ready_) return nullptr;
    auto texture = std::make_shared<engine::Texture>(pixelsWide_, pixelsHigh_);
    engine::PixelRect all{0, 0, pixelsWide_, pixelsHigh_};
    compose(*texture, all);
    texture->Apply();
    // The pivot is the centre, which is why onUpdate adds half the size to get positions counted
    // from the bottom left corner.
    return engine::Sprite::Create(std::move(texture), all, {0.5f, 0.5f}, kPixelsPerUnit);
}

// Rewrites only the pixels inside rect, which must lie within the picture, as nothing here clips
// it. Uploading is left to the caller through Apply.
void BitmapMask::compose(engine::Texture& into, const engine::PixelRect& rect) const {
    for (int y = rect.y; y < rect.top(); ++y) {
        size_t row = static_cast<size_t>(y) * pixelsWide_;
        engine::Pixel32* out = into.data() + row;
        // The comparison is exact, alpha included: a mask pixel of (254, 255, 255, 255) already
        // shows the picture.
        for (int x = rect.x; x < rect.right(); ++x)
            out[x] = maskColors_[row + x] == kWhite ? engine::Pixel32{} : picture_[row + x];
    }
    into.markDirty(rect);
}

// Stamps a filled disc into the mask. The radius is half the diameter rounded down, so a diameter
// of 0 or 1 gives an empty square and changes nothing.
void BitmapMask::ChangePixels(int centreX, int centreY, int diameter, const engine::Color& color) {
    if (!ready_) return;
    // In 64 bits: a centre and a radius anywhere in the int range stay exact.
    const int64_t r = diameter / 2, cx = centreX, cy = centreY;
    const engine::Pixel32 paint = engine::Pixel32::from(color);
    // The disc's half-open square, clipped to the picture.
    const int x0 = static_cast<int>(std::max<int64_t>(cx - r, 0)), x1 = static_cast<int>(std::min<int64_t>(cx + r, static_cast<int64_t>(_width)));
    const int y0 = static_cast<int>(std::max<int64_t>(cy - r, 0)), y1 = static_cast<int>(std::min<int64_t>(cy + r, static_cast<int64_t>(_height)));
    const int64_t r2 = r * r;
    for (int y = y0; y < y1; ++y) {
        const int64_t dy = y - cy;
        for (int x = x0; x < x1; ++x) {
            const int64_t dx = x - cx;
            // The square leaves out its right and top edges while the disc test includes its rim.
            // With diameter 4 the radius is 2 and offsets run from -2 to 1: the rows hold 1, 3, 4
            // and 3 pixels, 11 in all.
            if (dx * dx + dy * dy <= r2) maskColors_[static_cast<size_t>(x) + static_cast<size_t>(y) * pixelsWide_] = paint;
        }
    }
    // The shown texture is rebuilt where the disc changed the mask, which is all a
    // recomposition of the whole picture would change.
    if (x1 > x0 && y1 > y0) {
        engine::Texture& shown = *_image->texture;
        compose(shown, {x0, y0, x1 - x0, y1 - y0});
        shown.Apply();
    }
    ChangeSprite(_image);
}

// Takes its own share of the sprite, so ChangePixels can pass _image itself and have it moved
// back. Null is ignored and keeps the sprite shown so far.
void BitmapMask::ChangeSprite(std::shared_ptr<engine::Sprite> updatedSprite) {
    if (!updatedSprite) return;
    _image = std::move(updatedSprite);
    if (_spriteRenderer) _spriteRenderer->setSprite(_image);
}

void BitmapMask::onUpdate() {
    if (!ready_) return;
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) return;
    engine::Input& input = engine().input();
    // Painting goes on for as long as the button is held, one disc a frame; erasing happens only
    // on the frame of the press.
    const bool paint = input.getMouseButton(0), erase = input.getMouseButtonDown(1);
    if (!paint && !erase) return;
    engine::Vector3 screen = input.mousePosition();
    engine::Vector3 local = gameObject()->inverseTransformPoint(camera->screenToWorldPoint({screen.x, screen.y, 0}));
    // Local positions count from the centre. In a picture 100 pixels wide at 100 pixels per unit,
    // half the width is 0.5, so local x 0.25 becomes (0.25 + 0.5) * 100 = pixel 75.
    engine::Vector2 extents = _image->worldSize() * 0.5f;
    // A plate scaled to nearly nothing, or a press far off, puts the pointer billions of
    // pixels away (or at no number at all): it paints nothing, and converts without overflow.
    const int px = engine::clampedInt(static_cast<double>(local.x + extents.x) * _image->pixelsPerUnit);
    const int py = engine::clampedInt(static_cast<double>(local.y + extents.y) * _image->pixelsPerUnit);
    // Black serves only as a colour that is not white; the picture's own pixels appear, not black
    // ones.
    if (paint) ChangePixels(px, py, diameter, engine::Color(0, 0, 0, 1));
    // Comes second, so when both buttons act in one frame the erased disc wins where the two
    // overlap.
    if (erase) ChangePixels(px, py, kEraseDiameter, engine::Color(1, 1, 1, 1));
}
