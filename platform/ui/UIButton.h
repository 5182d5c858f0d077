#pragma once
// A UI button: pressed through the UI system (UISystem), it clicks when the pointer goes
// down and comes up over the same interactable button. A click sends the scene's calls
// (`onClick`, in order) and then runs the listeners code added.
// Press feedback is applied and removed at once, outside game time, so buttons answer
// while the game is frozen (time scale 0, as during an ad).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/render/UIImage.h"

namespace engine {

// One scene-declared call of a button: the named message METHOD to TARGET. ARGUMENT "-1"
// or "" sends no argument, a text that reads fully as a finite number sends that number
// (unless the receiving operation takes a text), any other text is sent as a text. An
// object in OBJECTARGUMENT is sent instead of the text, for operations that take one.
struct ButtonCall {
    GameObject* target = nullptr;
    std::string method;
    std::string argument = "-1";
    GameObject* objectArgument = nullptr;

    static void describe(StructBuilder<ButtonCall>& b);
};

class UIButton : public Component {
public:
    bool interactable = true;
    // The UIImage tinted while pressed; none is the UIImage on this object.
    UIImage* targetGraphic = nullptr;
    // Multiplied into the image's colour while pressed.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    // The object's scale factor while pressed (about its pivot).
    float pressedScale = 0.95f;
    std::vector<ButtonCall> onClick;

    UIButton() = default;
    // A copy keeps the settings; listeners and the pressed state stay with the original.
    UIButton(const UIButton& o);

    // Listeners run after the scene's calls, in the order added. One added during a click
    // first runs at the next click; one removed during a click does not run in it.
    int addListener(std::function<void()> listener);
    void removeListener(int handle);
    void removeAllListeners();
    size_t listenerCount() const { return listeners_.size(); }

    // Clicks as if tapped (keyboard, automation); false when not interactable or inactive.
    bool click();

    // Takes presses: interactable, enabled and on an active object.
    bool pressable() const { return interactable && isActiveAndEnabled(); }
    // The image the press feedback tints.
    UIImage* graphic() const { return targetGraphic ? targetGraphic : getComponent<UIImage>(); }
    // Shows or removes the press feedback (the UI system does this).
    void showPressed(bool pressed);
    bool showsPressed() const { return shownPressed_; }

    void onDisable() override;

    static void describe(TypeBuilder<UIButton>& b);

private:
    struct Listener {
        int handle;
        std::shared_ptr<std::function<void()>> call;
    };
    void sendCalls();

    std::vector<Listener> listeners_;
    int nextHandle_ = 1;

    // What the feedback replaced and what it wrote, so a release restores only values
    // nobody else changed meanwhile.
    bool shownPressed_ = false;
    Ref<UIImage> tinted_;
    Color savedColor_, writtenColor_;
    Vector3 savedScale_, writtenScale_;
};

}  // namespace engine
