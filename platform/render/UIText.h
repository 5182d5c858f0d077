#pragma once
// A UI text on a canvas: counters and panels (the model; drawing is the front end's). It
// fills its RectTransform's rectangle, with the font size in canvas units.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

class UIText : public Component {
public:
    std::string text;
    Color color;
    float fontSize = 36;
    std::string font = "Body";          // a font of the assets
    std::string alignment = "center";   // "left", "center" or "right"; always centred vertically
    Color outlineColor{0, 0, 0, 0};     // a drawn outline when its alpha is above 0

    static void describe(TypeBuilder<UIText>& b) {
        b.name("UIText")
            .field("text", &UIText::text)
            .field("color", &UIText::color)
            .field("fontSize", &UIText::fontSize).range(0, 500)
            .field("font", &UIText::font).names("Font")
            .field("alignment", &UIText::alignment)
            .field("outlineColor", &UIText::outlineColor);
    }
};

}  // namespace engine
