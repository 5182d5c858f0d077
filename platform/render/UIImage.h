#pragma once
// A UI image on a canvas (the model; drawing is the front end's).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

class UIImage : public Component {
public:
    std::string sprite;
    Color color;
    float fillAmount = 1;  // 0..1, for filled images (bars)

    static void describe(TypeBuilder<UIImage>& b) {
        b.name("UIImage")
            .field("sprite", &UIImage::sprite)
            .field("color", &UIImage::color)
            .field("fillAmount", &UIImage::fillAmount);
    }
};

}  // namespace engine
