/*
 * Carries out a button's clicks and its pressed look. click() first sends the scene's calls as
 * engine messages, then runs the listeners; both loops work on copies, because the code they run
 * may change the lists. showPressed() keeps the colour and scale it replaced beside those it
 * wrote, and the release compares against these before restoring. Disabling the button ends the
 * press and makes the UI system drop it.
 */
#include "platform/ui/UIButton.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/UISystem.h"

namespace engine {

void ButtonCall::describe(StructBuilder<ButtonCall>& b) {
    b.field("target", &ButtonCall::target)
        .field("method", &ButtonCall::method).names("Operation")
        .field("argument", &ButtonCall::argument).names("OperationArgument")
        .field("objectArgument", &ButtonCall::objectArgument);
}

void UIButton::describe(TypeBuilder<UIButton>& b) {
    b.name("UIButton")
        .field("interactable", &UIButton::interactable)
        .field("targetGraphic", &UIButton::targetGraphic)
        .field("pressedColor", &UIButton::pressedColor)
        .field("pressedScale", &UIButton::pressedScale)
        .field("onClick", &UIButton::onClick);
}

// The listeners, the handle counter and the saved press state are left at their defaults, so
// handles on the copy start from 1 again.
UIButton::UIButton(const UIButton& o)
    : Component(o),
      interactable(o.interactable),
      targetGraphic(o.targetGraphic),
      pressedColor(o.pressedColor),
      pressedScale(o.pressedScale),
      onClick(o.onClick) {}

int UIButton::addListener(std::function<void()> listener) {
    int handle = nextHandle_++;
    // The shared pointer lets click()'s snapshot keep a function alive while it runs, even if it
    // removes itself.
    listeners_.push_back({handle, std::make_shared<std::function<void()>>(std::move(listener))});
    return handle;
}

void UIButton::removeListener(int handle) {
    std::erase_if(listeners_, [handle](const Listener& l) { return l.handle == handle; });
}

void UIButton::removeAllListeners() { listeners_.clear(); }

namespace {

// The message argument of a call, as its argument text reads; TAKESTEXT keeps a numeric
// text a text for an operation that wants one ("OnClickLoadLevel" with "3").
MessageArg argumentOf(const ButtonCall& call, bool takesText) {
    if (call.objectArgument) return MessageArg(call.objectArgument);
    const std::string& t = call.argument;
    if (t.empty() || t == "-1") return {};
    double n = 0;
    // "3" becomes the number 3, or stays the text "3" when takesText is set.
    if (parseDouble(t, n) && std::isfinite(n) && !takesText) return MessageArg(n);
    return MessageArg(t);
}

// One matching text operation on any component decides for the whole message.
bool receiverTakesText(GameObject* target, const std::string& method) {
    for (const auto& c : target->components())
        for (const OperationInfo& op : c->type().operations)
            if (op.name == method && op.arg == ArgKind::Text) return true;
    return false;
}

}  // namespace

void UIButton::sendCalls() {
    // The list is copied: a receiver may change this button's calls.
    std::vector<ButtonCall> calls = onClick;
    // A receiver may destroy the button, so the loop tests this reference before each call.
    Ref<UIButton> self(this);
    for (size_t i = 0; i < calls.size() && self; ++i) {
        const ButtonCall& call = calls[i];
        if (!call.target || call.method.empty()) {
            Log::error("Button \"" + gameObject()->path() + "\" onClick " + std::to_string(i) + " has no " +
                       (call.target ? "method" : "target"));
            // A faulty entry is logged and skipped; the ones after it are still sent.
            continue;
        }
        engine().sendMessage(call.target, call.method, argumentOf(call, receiverTakesText(call.target, call.method)));
    }
}

bool UIButton::click() {
    // Checked only once: a call that disables the button does not stop the rest of the click.
    if (!pressable()) return false;
    Ref<UIButton> self(this);
    sendCalls();
    // Listeners as they were when the click began, each skipped once removed.
    std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) {
        if (!self) break;
        // If listeners 1, 2 and 3 are present and 1 removes 2 and adds 4, this click runs 1 and 3.
        bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                 [&](const Listener& m) { return m.handle == l.handle; });
        if (still) (*l.call)();
    }
    return true;
}

void UIButton::showPressed(bool pressed) {
    // A repeated press must stop here, or the tinted colour and shrunken scale would be saved as
    // the originals.
    if (pressed == shownPressed_) return;
    shownPressed_ = pressed;
    GameObject* o = gameObject();
    if (pressed) {
        UIImage* img = graphic();
        // Remembered so that the release restores this image even if targetGraphic has changed
        // since.
        tinted_ = img;
        if (img) {
            savedColor_ = img->color;
            writtenColor_ = {savedColor_.r * pressedColor.r, savedColor_.g * pressedColor.g,
                             savedColor_.b * pressedColor.b, savedColor_.a * pressedColor.a};
            img->color = writtenColor_;
        }
        savedScale_ = o->localScale();
        writtenScale_ = savedScale_ * pressedScale;
        o->setLocalScale(writtenScale_);
        return;
    }
    // Colour and scale are judged separately. A red of 1 is written as 0.78; if something sets it
    // to 0.5 during the press, 0.5 stays, while an untouched scale still goes back.
    if (UIImage* img = tinted_.get(); img && img->color == writtenColor_) img->color = savedColor_;
    tinted_ = nullptr;
    if (o->localScale() == writtenScale_) o->setLocalScale(savedScale_);
}

void UIButton::onDisable() {
    showPressed(false);
    // With the press forgotten, a later pointer release finds no button to click.
    engine().ui().forget(this);
}

}  // namespace engine
