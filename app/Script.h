#pragma once
// Automation scripts (pelvano --script FILE): scripted input and expectations on the real
// game at a fixed 60 Hz step. The syntax is in app/README.md.
#include <string>

#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"

class App;

// The started game as a script's host: frames at the fixed step, screenshots of its front end.
class AppHost : public script::Host {
public:
    explicit AppHost(App& app) : app_(app) {}
    engine::Engine& engine() override;
    void frame() override;
    bool quitting() override;
    bool screenshot(const std::string& path, std::string& error) override;

private:
    App& app_;
};

// Reads (a regular file of at most 1 MiB) and checks the whole script at PATH before the
// game starts: 0 when it can run, 2 (after printing every fault with its file and line)
// when it cannot be read.
int loadScript(const std::string& path, script::Parsed& parsed);
// Runs a loaded script on a started APP: 0 when every expectation held, 1 at the first
// that failed (printing the line, what was expected and what was found).
int runScript(App& app, const std::string& path, const script::Parsed& parsed);
