#include "platform/input/Input.h"

namespace engine {

void Input::setButton(int b, bool down) {
    if (!valid(b) || held_[b] == down) return;
    held_[b] = down;
    // A press and a release between two frames still count as both edges.
    if (down) {
        wentDown_[b] = true;
        ended_[b] = false;
    }
    else wentUp_[b] = true;
}

void Input::endFrame() {
    for (int b = 0; b < kButtons; ++b) {
        wentDown_[b] = wentUp_[b] = false;
        if (!held_[b]) ended_[b] = false;
    }
    backDown_ = false;
    // Touches that ended are gone next frame; the others hold still until moved.
    std::vector<Touch> next;
    for (auto t : touches_) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        next.push_back(t);
    }
    touches_ = std::move(next);
}

int Input::touchCount() const {
    if (touches_.empty()) return 0;
    return multiTouch_ ? static_cast<int>(touches_.size()) : 1;
}

Touch Input::touch(int index) const {
    if (index < 0 || index >= touchCount()) return {};
    return touches_[static_cast<size_t>(index)];
}

}  // namespace engine
