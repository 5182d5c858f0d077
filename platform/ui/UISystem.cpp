#include "platform/ui/UISystem.h"

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/UIImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"

namespace engine {

UISystem::UISystem(Engine& engine) : engine_(engine) {}

std::vector<Canvas*> UISystem::canvases() const {
    std::vector<Canvas*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        if (!o->activeInHierarchy()) return;
        for (auto* c : o->getComponents<Canvas>())
            if (c->enabled()) out.push_back(c);
        for (auto* ch : o->children()) walk(ch);
    };
    for (auto* r : engine_.roots()) walk(r);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {

// The screen rectangle an image on O fills: its own RectTransform's, else the nearest
// one above it, else the whole canvas.
Rect screenRectOf(const GameObject* o) {
    for (const GameObject* p = o; p; p = p->parent()) {
        if (auto* rt = p->getComponent<RectTransform>()) return rt->screenRect();
        if (p->getComponent<Canvas>()) break;
    }
    return {0, 0, static_cast<float>(o->engine().screenWidth()), static_cast<float>(o->engine().screenHeight())};
}

// The raycast targets drawn by CANVAS, bottom first; nested canvases draw their own.
void collectTargets(GameObject* o, const Canvas* canvas, std::vector<UIImage*>& out) {
    if (!o->activeInHierarchy()) return;
    if (auto* c = o->getComponent<Canvas>(); c && c != canvas) return;
    for (auto* img : o->getComponents<UIImage>())
        if (img->enabled() && img->raycastTarget) out.push_back(img);
    for (auto* ch : o->children()) collectTargets(ch, canvas, out);
}

}  // namespace

UIImage* UISystem::raycast(Vector2 p) const {
    auto all = canvases();
    std::vector<UIImage*> targets;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        targets.clear();
        collectTargets((*it)->gameObject(), *it, targets);
        for (auto t = targets.rbegin(); t != targets.rend(); ++t)
            if (screenRectOf((*t)->gameObject()).contains(p)) return *t;
    }
    return nullptr;
}

UIButton* UISystem::owner(UIImage* graphic) const {
    if (!graphic) return nullptr;
    for (GameObject* o = graphic->gameObject(); o; o = o->parent())
        for (auto* b : o->getComponents<UIButton>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

UIButton* UISystem::buttonAt(Vector2 p) const { return owner(raycast(p)); }

bool UISystem::pointerDown(Vector2 p) {
    if (UIButton* old = pressed_.get()) old->showPressed(false);
    pressed_ = nullptr;
    UIImage* hit = raycast(p);
    pressOnUI_ = hit != nullptr;
    if (!hit) return false;
    if (UIButton* b = owner(hit); b && b->pressable()) {
        pressed_ = b;
        selected_ = b->gameObject();
        b->showPressed(true);
    }
    return true;
}

// Whether P is over B at rest: the pressed look shrinks the button, and a release at its
// edge, where the press went down, must still click.
bool UISystem::overAtRest(UIButton* b, Vector2 p) {
    b->showPressed(false);
    return buttonAt(p) == b;
}

void UISystem::pointerDrag(Vector2 p) {
    // The feedback follows the pointer: it leaves the button and comes back.
    if (UIButton* b = pressed_.get()) b->showPressed(overAtRest(b, p) && b->pressable());
}

void UISystem::pointerUp(Vector2 p) {
    pressOnUI_ = false;
    UIButton* b = pressed_.get();
    pressed_ = nullptr;
    if (b && overAtRest(b, p)) b->click();
}

UIButton* UISystem::pressed() const { return pressed_.get(); }

GameObject* UISystem::selected() const { return selected_.get(); }

void UISystem::dropInactive() {
    if (selected_ && !selected_->activeInHierarchy()) selected_ = nullptr;
}

void UISystem::setSelected(GameObject* object) {
    selected_ = object && object->activeInHierarchy() ? object : nullptr;
}

void UISystem::forget(UIButton* button) {
    if (pressed_ == button) pressed_ = nullptr;
    if (selected_ && selected_ == button->gameObject()) selected_ = nullptr;
}

}  // namespace engine
