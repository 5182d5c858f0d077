#pragma once
// Frame time, real time and the global time scale.
#include <chrono>
#include <cstdint>

namespace engine {

class Time {
public:
    Time();

    // Game clocks: they stand still in a held frame (the app in the background or behind a
    // full-screen ad), whatever the time scale.
    float deltaTime() const { return deltaTime_; }           // scaled by the time scale
    float unscaledDeltaTime() const { return unscaledDelta_; }
    double time() const { return time_; }                    // game seconds since start-up
    double unscaledTime() const { return unscaledTime_; }
    // Real seconds since start-up, held frames included; in the fixed-step mode it advances
    // with the steps.
    double realtimeSinceStartup() const;
    // Real seconds of this frame, also when it is held.
    float realDeltaTime() const { return realDelta_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    int64_t frameCount() const { return frameCount_; }

    // Fixed-step mode: every frame lasts exactly the given step, real time included.
    void setFixedStep(float seconds) { fixedStep_ = seconds; }
    float fixedStep() const { return fixedStep_; }
    bool isFixedStep() const { return fixedStep_ > 0; }

    // Begins a frame that lasted UNSCALED seconds (ignored in the fixed-step mode); in a
    // HELD frame only real time passes.
    void advance(float unscaled, bool held = false);

private:
    float deltaTime_ = 0;
    float unscaledDelta_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float realDelta_ = 0;
    double realTime_ = 0;  // fixed-step real time
    float timeScale_ = 1;
    int64_t frameCount_ = 0;
    float fixedStep_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
