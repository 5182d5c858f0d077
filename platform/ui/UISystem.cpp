#include "platform/ui/UISystem.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/UIImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"

namespace engine {

UISystem::UISystem(Engine& engine) : engine_(engine) {}

void UISystem::reserve(size_t objects) {
    hitCanvases_.reserve(objects);
    hitTargets_.reserve(objects);
}

namespace {

void collectEnabledCanvases(GameObject* o, std::vector<Canvas*>& out) {
    if (!o->activeInHierarchy()) return;
    o->forEachComponent<Canvas>([&](Canvas* c) {
        if (c->enabled()) out.push_back(c);
    });
    for (auto* ch : o->children()) collectEnabledCanvases(ch, out);
}

}  // namespace

void UISystem::collectCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (auto* r : engine_.roots()) collectEnabledCanvases(r, out);
    // A stable insertion sort: few canvases, and std::stable_sort takes a buffer each call.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
}

std::vector<Canvas*> UISystem::canvases() const {
    std::vector<Canvas*> out;
    collectCanvases(out);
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
    o->forEachComponent<UIImage>([&](UIImage* img) {
        if (img->enabled() && img->raycastTarget) out.push_back(img);
    });
    for (auto* ch : o->children()) collectTargets(ch, canvas, out);
}

}  // namespace

UIImage* UISystem::raycast(Vector2 p) const {
    std::vector<Canvas*>& all = hitCanvases_;
    collectCanvases(all);
    std::vector<UIImage*>& targets = hitTargets_;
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
    for (GameObject* o = graphic->gameObject(); o; o = o->parent()) {
        UIButton* found = nullptr;
        o->forEachComponent<UIButton>([&](UIButton* b) {
            if (!found && b->isActiveAndEnabled()) found = b;
        });
        if (found) return found;
    }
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
