/*
 * Moves a UI element between its own placement and a landscape one as the screen changes shape.
 * Creation saves the current placement and applies the fitting one; each update checks the shape
 * again but writes only when it has changed.
 */
#include "ui/LandscapeLayout.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

void LandscapeLayout::describe(engine::TypeBuilder<LandscapeLayout>& b) {
    b.name("LandscapeLayout")
        .field("anchorMin", &LandscapeLayout::anchorMin)
        .field("anchorMax", &LandscapeLayout::anchorMax)
        .field("pivot", &LandscapeLayout::pivot)
        .field("anchoredPosition", &LandscapeLayout::anchoredPosition)
        .field("scale", &LandscapeLayout::scale);
}

void LandscapeLayout::onCreate() {
    auto* rt = getComponent<engine::RectTransform>();
    if (!rt) {
        engine::Log::warning("LandscapeLayout on \"" + gameObject()->path() + "\": no RectTransform to lay out");
        return;
    }
    // Must precede apply(), which may overwrite these values; they are the only way back to
    // portrait. A square screen counts as portrait.
    portrait_ = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, gameObject()->localScale()};
    apply();
}

void LandscapeLayout::onUpdate() { apply(); }

void LandscapeLayout::apply() {
    auto* rt = getComponent<engine::RectTransform>();
    if (!rt) return;
    const int landscape = engine().screenWidth() > engine().screenHeight() ? 1 : 0;
    // Between turns the element is left alone, so other code may move it meanwhile.
    if (landscape == landscape_) return;
    landscape_ = landscape;
    const Place p = landscape ? Place{anchorMin, anchorMax, pivot, anchoredPosition, {scale, scale, scale}} : portrait_;
    rt->anchorMin = p.anchorMin;
    rt->anchorMax = p.anchorMax;
    rt->pivot = p.pivot;
    rt->anchoredPosition = p.anchoredPosition;
    gameObject()->setLocalScale(p.scale);
}
