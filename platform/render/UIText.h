#pragma once
// A UI text on a canvas: counters and panels (the model; drawing is the front end's).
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

    static void describe(TypeBuilder<UIText>& b) {
        b.name("UIText").field("text", &UIText::text).field("color", &UIText::color).field("fontSize", &UIText::fontSize);
    }
};

}  // namespace engine
