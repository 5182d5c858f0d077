#pragma once
// Device services: vibration, external links, quitting, the persistent data folder.
#include <string>
#include <vector>

namespace engine {

class Device {
public:
    // The desktop has no motor: vibrations are recorded (milliseconds each).
    void vibrate(int milliseconds) { vibrations_.push_back(milliseconds); }
    const std::vector<int>& vibrations() const { return vibrations_; }

    // Opens an http or https address with the desktop's handler, never through a shell.
    // Anything else is refused with an error line. With opening switched off (tests,
    // headless runs) the address is only recorded.
    bool openURL(const std::string& url);
    static bool isWebAddress(const std::string& url);
    void setOpensLinks(bool on) { opensLinks_ = on; }
    const std::vector<std::string>& openedLinks() const { return opened_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    const std::string& persistentDataPath() const { return dataPath_; }
    void setPersistentDataPath(std::string p) { dataPath_ = std::move(p); }

private:
    std::vector<int> vibrations_;
    std::vector<std::string> opened_;
    bool opensLinks_ = false;
    bool quitRequested_ = false;
    std::string dataPath_;
};

}  // namespace engine
