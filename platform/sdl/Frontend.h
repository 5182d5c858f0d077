#pragma once
// The SDL2 front end: a window (or, headless, an off-screen software target), input
// events fed to the engine, drawing of the engine's cameras, sprites, meshes and UI, sound
// output of the audio model, and screenshots. The core never includes SDL; this header
// does not either.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct FrontendOptions {
    int width = 720;        // the game's logical screen size in pixels
    int height = 1280;
    bool headless = false;  // no window, no audio device; frames drawn off-screen
    std::string title = "Pelvano";
};

class Frontend {
public:
    // Opens the window (or the off-screen target) and the audio device. Returns null with
    // ERROR when it cannot (no display: ERROR says so and points at --headless / xvfb-run).
    static std::unique_ptr<Frontend> create(Engine& engine, const FrontendOptions& options, std::string& error);
    virtual ~Frontend() = default;

    // Reads pending window and input events into the engine's input state. Returns false
    // once the window was closed.
    virtual bool pumpEvents() = 0;
    // True while the window is minimised or has lost focus: the game stands still.
    virtual bool suspended() const = 0;
    // Draws the current state of the engine's scenes into the back buffer.
    virtual void render() = 0;
    // Shows the drawn frame (waits for vsync or the 60 Hz frame cap in a window).
    virtual void present() = 0;
    // Mixes SECONDS of the audio model's sources into the output (nothing headless).
    virtual void mixAudio(float seconds) = 0;
    // Writes the last drawn frame as a PNG of the game's screen size, through a new file
    // renamed over PATH (platform/device/NewFile.h): a crash never leaves a broken file, and
    // a link planted in the folder is never written through.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    // The last drawn frame's pixels (RGBA, bottom row first), for in-game captures.
    virtual bool readPixels(int x, int y, int w, int h, std::vector<unsigned char>& rgba) = 0;
};

}  // namespace engine
