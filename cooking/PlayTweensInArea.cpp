/*
 * Starts matching tweens while the object is dragged inside an area, testing the object's own
 * position rather than the pointer's.
 */
#include "cooking/PlayTweensInArea.h"

#include "cooking/DragTool.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenAnimation.h"

void PlayTweensInArea::onCreate() {
    auto report = [this](const std::string& what) {
        engine::Log::error("PlayTweensInArea on \"" + gameObject()->path() + "\": " + what);
    };
    // Returns at once because the next check dereferences area.
    if (!area) return report("area is not set");
    if (!area->findChild("BL") || !area->findChild("TR")) report("area \"" + area->path() + "\" needs \"BL\" and \"TR\"");
    if (tweenId.empty()) report("tweenId is empty");
}

void PlayTweensInArea::onPointerDrag() {
    if (!DragTool::insideArea(gameObject()->position(), area)) return;
    // Tweens with integer ids are skipped, whatever their string id holds.
    for (engine::TweenAnimation* t : gameObject()->getComponentsInChildren<engine::TweenAnimation>())
        if (!t->idIsInt && t->id == tweenId) t->Play();
}
