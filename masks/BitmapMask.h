#pragma once
// Painting a picture into view with the finger. The object shows `spriteTexture` through a
// working copy of `maskedTexture` (same size): where the mask is exactly white the picture
// is fully transparent, elsewhere it shows. While the primary button is held a black disc
// of `diameter` is painted into the copy under the pointer every frame (uncovering); a
// press of the secondary button paints a white disc of diameter 50 (covering again), after
// the black one when both come in one frame. The displayed sprite, 100 pixels a world unit
// about its centre, is rebuilt after every disc. The mask asset itself is never written.
//
// The pixel under the pointer is found in the object's own frame (its position, rotation
// and scale followed), pixel (0, 0) at the picture's bottom-left corner.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/render/Texture.h"

namespace engine {
class SpriteRenderer;
}

class BitmapMask : public engine::Behaviour {
public:
    static constexpr int kEraseDiameter = 50;
    static constexpr float kPixelsPerUnit = 100;

    std::string spriteTexture;
    std::string maskedTexture;
    int diameter = 50;

    // A new sprite of the picture through the current mask copy.
    std::shared_ptr<engine::Sprite> GetMaskedSprite();
    // Paints a disc of COLOR into the mask copy (the rows and columns centre - r to
    // centre + r - 1 within radius r = diameter / 2, clipped to the picture) and rebuilds
    // the displayed sprite where it changed.
    void ChangePixels(int centreX, int centreY, int diameter, const engine::Color& color);
    void ChangeSprite(std::shared_ptr<engine::Sprite> updatedSprite);

    void onStart() override;
    void onUpdate() override;

    // For tests and benchmarks: the mask copy and the sprite shown (null before the first
    // frame or when the textures were refused).
    const std::vector<engine::Pixel32>& maskColors() const { return maskColors_; }
    const std::shared_ptr<engine::Sprite>& image() const { return _image; }

    static void describe(engine::TypeBuilder<BitmapMask>& b);

private:
    // Writes RECT of the shown texture from the picture and the mask copy.
    void compose(engine::Texture& into, const engine::PixelRect& rect) const;
    void refuse(const std::string& why);

    float _width = 0, _height = 0;
    std::shared_ptr<engine::Sprite> _image;
    engine::SpriteRenderer* _spriteRenderer = nullptr;
    std::vector<engine::Pixel32> picture_;
    std::vector<engine::Pixel32> maskColors_;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    bool ready_ = false;
};
