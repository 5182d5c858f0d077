#pragma once
// Pointer routing for the UI: which graphic is under the pointer, which button a press
// went to, and the selected element.
//
// Drawing order, which hit tests follow in reverse: canvases by sortingOrder (higher on
// top; equal orders in hierarchy order), and within a canvas its graphics in hierarchy
// order, later ones on top. A canvas nested in another is a canvas of its own. Only
// enabled UIImages with raycastTarget on active objects take the pointer; texts never do.
//
// A press on a raycast target belongs to the UI: the engine then keeps it from the world's
// colliders, and its drag and release come here too. The press goes to the nearest
// enabled UIButton at or above the graphic hit, if that button is interactable (one that
// is not still swallows the press). It clicks when released over that same button.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class Engine;
class GameObject;
class Canvas;
class UIImage;
class UIButton;

class UISystem {
public:
    explicit UISystem(Engine& engine);
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // Active, enabled canvases in drawing order (the last is on top).
    std::vector<Canvas*> canvases() const;
    // The top-most raycast target under the screen point, or null.
    UIImage* raycast(Vector2 screenPoint) const;
    // The button a press at the screen point would reach (interactable or not), or null.
    UIButton* buttonAt(Vector2 screenPoint) const;

    // The primary pointer, from the engine's pointer routing. pointerDown returns true
    // when the press landed on the UI (and so must not reach the world).
    bool pointerDown(Vector2 screenPoint);
    void pointerDrag(Vector2 screenPoint);
    void pointerUp(Vector2 screenPoint);
    bool pressOnUI() const { return pressOnUI_; }
    // The button held down, or null.
    UIButton* pressed() const;

    // The last pressed button's object, unless it was destroyed or deactivated since.
    GameObject* selected() const;
    void setSelected(GameObject* object);

    // A button going away (disabled, deactivated, destroyed) lets go of its press and
    // of the selection.
    void forget(UIButton* button);
    // After a deactivation: a selected object that became inactive is selected no more.
    void dropInactive();
    // Room in the hit test's lists for a scene of OBJECTS objects (one canvas or target
    // each, as scenes have them), so the first press on a crowded canvas does not allocate.
    void reserve(size_t objects);

private:
    UIButton* owner(UIImage* graphic) const;
    bool overAtRest(UIButton* b, Vector2 p);
    void collectCanvases(std::vector<Canvas*>& out) const;

    Engine& engine_;
    // Kept between hit tests, so a press or a drag makes no allocation.
    mutable std::vector<Canvas*> hitCanvases_;
    mutable std::vector<UIImage*> hitTargets_;
    Ref<UIButton> pressed_;
    Ref<GameObject> selected_;
    bool pressOnUI_ = false;
};

}  // namespace engine
