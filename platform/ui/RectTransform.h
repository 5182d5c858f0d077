#pragma once
// UI layout: a RectTransform places a UI object inside its parent's rectangle by anchors,
// pivot, anchored position and size; a Canvas at the root maps its rectangle to the
// screen, scaled from a reference resolution. Units are canvas units; screen rectangles
// are pixels with the origin at the bottom left, y up.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

class Canvas;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    bool contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};  // size beyond the anchors' span (the size when anchors meet)

    // The rectangle in canvas units, and on the screen in pixels. The object's local scale
    // (and its UI ancestors') scales the rectangle about its pivot; rotation is not drawn.
    Rect canvasRect() const;
    Rect screenRect() const;
    // The canvas this element is drawn on (the nearest ancestor Canvas), or null.
    Canvas* canvas() const;

    static void describe(TypeBuilder<RectTransform>& b);
};

class Canvas : public Component {
public:
    int sortingOrder = 0;                   // canvases draw in this order, higher on top
    bool scaleWithScreen = true;            // else one canvas unit is one pixel
    Vector2 referenceResolution{720, 1280};
    // The whole reference rectangle stays on screen, whatever the screen's shape: the
    // smaller of the two ratios scales, and the canvas grows along the other side, so a
    // layout that fits the reference fits every screen (edge-anchored parts move out).
    bool fitReference = true;
    float matchWidthOrHeight = 0.5f;        // without fitReference: 0 follows the width, 1 the height

    float scaleFactor() const;   // screen pixels per canvas unit
    Rect canvasRect() const;     // (0, 0, screen size / scale factor)

    static void describe(TypeBuilder<Canvas>& b);
};

}  // namespace engine
