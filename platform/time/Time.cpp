/*
 * Moves the game and real clocks forward on each advance() call; a held frame adds only real time
 * and leaves frameCount_ as it was.
 */
#include "platform/time/Time.h"

namespace engine {

Time::Time() : start_(std::chrono::steady_clock::now()) {}

double Time::realtimeSinceStartup() const {
    if (isFixedStep()) return realTime_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Time::advance(float unscaled, bool held) {
    if (isFixedStep()) unscaled = fixedStep_;
    if (unscaled < 0) unscaled = 0;
    realDelta_ = unscaled;
    realTime_ += unscaled;
    if (held) {
        unscaledDelta_ = deltaTime_ = 0;
        return;
    }
    unscaledDelta_ = unscaled;
    // At a time scale of 0.5, a 0.02 s frame adds 0.02 to unscaledTime_ but 0.01 to time_.
    deltaTime_ = unscaled * timeScale_;
    unscaledTime_ += unscaled;
    time_ += deltaTime_;
    ++frameCount_;
}

}  // namespace engine
