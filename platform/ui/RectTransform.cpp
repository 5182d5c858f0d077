/*
 * Works out where UI elements lie by walking the object tree afresh on each call; no result is
 * cached. unscaled() recurses up to the nearest Canvas and lays out each level inside its parent
 * on the way back. canvasRect() then applies the local scales from the element outwards, and
 * screenRect() multiplies by the canvas's scale factor to get pixels.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace engine {

void RectTransform::describe(TypeBuilder<RectTransform>& b) {
    b.name("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta).range(-10000, 10000);
}

void Canvas::describe(TypeBuilder<Canvas>& b) {
    b.name("Canvas")
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("scaleWithScreen", &Canvas::scaleWithScreen)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("fitReference", &Canvas::fitReference)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
    // A reference side of zero or less has no usable ratio or logarithm, so it falls back to one
    // pixel per unit.
    if (!scaleWithScreen || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const Engine& e = engine();
    float lw = std::log2(static_cast<float>(e.screenWidth()) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(e.screenHeight()) / referenceResolution.y);
    // The two ratios are compared and blended as powers of two. A 1440 x 1280 screen with a 720 x
    // 1280 reference gives lw = 1 and lh = 0: fitting takes 2^0 = 1, while a match of 0.5 gives
    // 2^0.5, about 1.41.
    if (fitReference) return std::exp2(std::min(lw, lh));
    return std::exp2(lerp(lw, lh, clamp01(matchWidthOrHeight)));
}

Rect Canvas::canvasRect() const {
    float s = scaleFactor();
    return {0, 0, engine().screenWidth() / s, engine().screenHeight() / s};
}

Canvas* RectTransform::canvas() const {
    for (GameObject* o = gameObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

namespace {

// The rectangle of O in canvas units before any scale.
Rect unscaled(const GameObject* o) {
    if (!o) return {};
    // A Canvas ends the recursion, so a RectTransform on the same object has no say in its size.
    if (auto* c = o->getComponent<Canvas>()) return c->canvasRect();
    Rect parent = unscaled(o->parent());
    auto* rt = o->getComponent<RectTransform>();
    if (!rt) return parent;  // a plain object inside a canvas spans its parent
    float ax0 = parent.x + rt->anchorMin.x * parent.width, ay0 = parent.y + rt->anchorMin.y * parent.height;
    float ax1 = parent.x + rt->anchorMax.x * parent.width, ay1 = parent.y + rt->anchorMax.y * parent.height;
    // With a parent 720 wide at x = 0, anchors 0 and 1, sizeDelta -20 and a centred pivot, w is
    // 700, px is 360 and the left edge lands at 10.
    float w = (ax1 - ax0) + rt->sizeDelta.x, h = (ay1 - ay0) + rt->sizeDelta.y;
    float px = ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchoredPosition.y;
    return {px - w * rt->pivot.x, py - h * rt->pivot.y, w, h};
}

}  // namespace

// Local scales apply about each element's pivot, from the element out to its canvas, so
// a scaled panel scales everything on it.
Rect RectTransform::canvasRect() const {
    Rect r = unscaled(gameObject());
    Vector2 lo = r.min(), hi = r.max();
    // Going outwards keeps each ancestor's unscaled pivot valid, since no scale from further out
    // has been applied yet. The canvas's own scale is left out.
    for (const GameObject* o = gameObject(); o && !o->getComponent<Canvas>(); o = o->parent()) {
        Vector3 s = o->localScale();
        if (s.x == 1 && s.y == 1) continue;
        Rect own = unscaled(o);
        auto* rt = o->getComponent<RectTransform>();
        Vector2 pv = rt ? rt->pivot : Vector2{0.5f, 0.5f};
        Vector2 c{own.x + own.width * pv.x, own.y + own.height * pv.y};
        lo = {c.x + (lo.x - c.x) * s.x, c.y + (lo.y - c.y) * s.y};
        hi = {c.x + (hi.x - c.x) * s.x, c.y + (hi.y - c.y) * s.y};
    }
    // A negative scale swaps the corners; this puts them back in order.
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
}

Rect RectTransform::screenRect() const {
    Rect r = canvasRect();
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace engine
