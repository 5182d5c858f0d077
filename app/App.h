#pragma once
// The running game: the engine with its data, assets and store, the front end, and the
// frame loop (real time in a window, a fixed 60 Hz step under a script or headless).
#include <memory>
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

    // One frame at the fixed step (scripts): events, update, drawing, end of frame.
    void fixedFrame();
    bool quitting() const;

    engine::Engine& engine() { return *engine_; }
    engine::Frontend* frontend() { return frontend_.get(); }
    const Options& options() const { return options_; }

    static constexpr float kFixedStep = 1.f / 60;

private:
    void frame(float seconds, bool realTime);
    int runHeadless();

    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    engine::GameData data_;
    std::unique_ptr<engine::Frontend> frontend_;
    bool windowClosed_ = false;
};
