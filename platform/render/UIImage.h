#pragma once
// A UI image on a canvas (the model; drawing is the front end's). It fills its
// RectTransform's rectangle; an empty sprite draws a plain rectangle of its colour.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

class UIImage : public Component {
public:
    std::string sprite;
    Color color;
    float fillAmount = 1;                 // 0..1, for filled images (bars)
    std::string fillMethod = "none";      // "none", "horizontal" (from the left) or "vertical" (from the bottom)
    bool sliced = false;                  // nine-slice by the sprite's borders
    bool preserveAspect = false;          // the whole sprite shows at its aspect, centred in the rectangle
    bool envelope = false;                // the sprite covers the rectangle at its aspect, centred, its overflow cut off
    bool raycastTarget = true;            // takes the pointer (and keeps it from the world below)
    bool clipsChildren = false;           // the images under it show only inside its rectangle

    static void describe(TypeBuilder<UIImage>& b) {
        b.name("UIImage")
            .field("sprite", &UIImage::sprite).names("Sprite")
            .field("color", &UIImage::color)
            .field("fillAmount", &UIImage::fillAmount)
            .field("fillMethod", &UIImage::fillMethod)
            .field("sliced", &UIImage::sliced)
            .field("preserveAspect", &UIImage::preserveAspect)
            .field("envelope", &UIImage::envelope)
            .field("raycastTarget", &UIImage::raycastTarget)
            .field("clipsChildren", &UIImage::clipsChildren);
    }
};

}  // namespace engine
