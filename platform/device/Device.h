#pragma once
// Device services: vibration, external links, quitting, the persistent data folder and
// the files written there off the main thread.
#include <string>

#include "platform/device/BackgroundWrites.h"
#include <vector>

namespace engine {

class Device {
public:
    // The desktop has no motor: vibrations are recorded (milliseconds each), the most recent
    // kVibrationsKept in room made up front, so a long run neither grows nor allocates for
    // them. With vibration switched off by the player, none happens and none is recorded.
    static constexpr size_t kVibrationsKept = 64;
    Device() { vibrations_.reserve(kVibrationsKept); }
    void vibrate(int milliseconds) {
        if (!vibrationOn_) return;
        if (vibrations_.size() == kVibrationsKept) vibrations_.erase(vibrations_.begin());
        vibrations_.push_back(milliseconds);
    }
    const std::vector<int>& vibrations() const { return vibrations_; }
    void setVibrationOn(bool on) { vibrationOn_ = on; }
    bool vibrationOn() const { return vibrationOn_; }

    // Opens an http or https address with the desktop's handler, never through a shell.
    // Anything else is refused with an error line. With opening switched off (tests,
    // headless runs) the address is only recorded. The handler runs as a child process
    // that is reaped as soon as it ends (no zombie is left), and it inherits none of the
    // game's files: every file the game holds is opened close-on-exec.
    bool openURL(const std::string& url);
    static bool isWebAddress(const std::string& url);
    void setOpensLinks(bool on) { opensLinks_ = on; }
    // The program started with the address as its only argument, looked up in PATH
    // unless it holds a "/" (default "xdg-open"; tests start their own).
    void setLinkOpener(std::string program) { opener_ = std::move(program); }
    const std::vector<std::string>& openedLinks() const { return opened_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    const std::string& persistentDataPath() const { return dataPath_; }
    void setPersistentDataPath(std::string p) { dataPath_ = std::move(p); }

    // Files written off the main thread; the engine reports their outcome every frame.
    BackgroundWrites& backgroundWrites() { return backgroundWrites_; }

private:
    std::vector<int> vibrations_;
    bool vibrationOn_ = true;
    std::vector<std::string> opened_;
    bool opensLinks_ = false;
    std::string opener_ = "xdg-open";
    bool quitRequested_ = false;
    std::string dataPath_;
    BackgroundWrites backgroundWrites_;
};

}  // namespace engine
