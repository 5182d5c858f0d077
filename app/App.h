#pragma once
// The running game: the engine with its data, assets and store, the front end, and the
// frame loop (real time in a window, a fixed 60 Hz step under a script or headless).
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneData.h"
#include "platform/sdl/Frontend.h"

class App {
public:
    explicit App(Options options);
    ~App();

    // Loads and checks everything, opens the front end and enters the first scene.
    // Returns 0, or the exit status to stop with (2: bad data or no display).
    int start();
    // Plays until the game quits, the window closes or --frames frames have run; returns
    // the exit status. Headless, every frame is a fixed 60 Hz step: back to back with
    // --frames, paced to real time without.
    int run();

    // One turn of the frame loop run() drives: nullopt to go on, else the exit status.
    std::optional<int> turn();
    // Whether a turn that began at BEGAN has room for another frame that need not wait for
    // real time (a script's, or --frames headless): only headless in a page, for part of a
    // refresh.
    using Clock = std::chrono::steady_clock;
    bool moreThisTurn(Clock::time_point began) const;

    // One frame at the fixed step (scripts): events, update, drawing, end of frame.
    void fixedFrame();
    bool quitting() const;

    engine::Engine& engine() { return *engine_; }
    engine::Frontend* frontend() { return frontend_.get(); }
    const Options& options() const { return options_; }

    static constexpr float kFixedStep = 1.f / 60;

private:
    void frame(float seconds, bool realTime);
    std::optional<int> headlessTurn();

    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    engine::GameData data_;
    std::unique_ptr<engine::Frontend> frontend_;
    bool windowClosed_ = false;
    int frames_ = 0;                  // turns run (a window) or frames run (headless)
    Clock::time_point last_, next_;  // the last real-time frame; the next paced headless one
};
