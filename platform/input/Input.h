#pragma once
// Input state for one frame. The front end (or a test) feeds events between frames; the
// engine reads "went down / is held / went up this frame" during the frame and clears the
// edges when the frame ends. Screen pixels, origin bottom-left, y up.
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
};

class Input {
public:
    static constexpr int kButtons = 3;

    // Feeding (front end, tests).
    void setPointerPosition(Vector2 p) { pointer_ = p; }
    void setButton(int button, bool down);
    void pressBack() { backDown_ = true; }
    void setTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    void endFrame();

    // Reading.
    Vector3 mousePosition() const { return {pointer_.x, pointer_.y, 0}; }
    Vector2 pointer() const { return pointer_; }
    bool getMouseButtonDown(int b) const { return live(b) && wentDown_[b]; }
    bool getMouseButton(int b) const { return live(b) && (held_[b] || wentDown_[b]); }
    bool getMouseButtonUp(int b) const { return live(b) && wentUp_[b]; }
    // Down at this moment (unlike getMouseButton, not true for a press already released).
    bool isHeld(int b) const { return live(b) && held_[b]; }
    // Ends the press under way for the game: until the finger lifts (and in the frame it
    // does), the button reads as up, with no edges; the next press counts again.
    void endPress(int b) {
        if (valid(b) && (held_[b] || wentDown_[b])) ended_[b] = true;
    }
    bool backKeyDown() const { return backDown_; }
    // With multi-touch off only the first touch is reported.
    int touchCount() const;
    Touch touch(int index) const;
    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; }

private:
    static bool valid(int b) { return b >= 0 && b < kButtons; }
    bool live(int b) const { return valid(b) && !ended_[b]; }
    Vector2 pointer_;
    bool held_[kButtons] = {};
    bool wentDown_[kButtons] = {};
    bool wentUp_[kButtons] = {};
    bool ended_[kButtons] = {};
    bool backDown_ = false;
    bool multiTouch_ = true;
    bool cursorVisible_ = true;
    std::vector<Touch> touches_;
};

}  // namespace engine
