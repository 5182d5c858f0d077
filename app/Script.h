#pragma once
// Automation scripts (pelvano --script FILE): scripted input and expectations on the real
// game at a fixed 60 Hz step. The syntax is in app/README.md.
#include <optional>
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
// A loaded script running on a started game, in turns of the frame loop.
class ScriptRun {
public:
    // PARSED must outlive the run.
    ScriptRun(App& app, std::string path, const script::Parsed& parsed);
    // Runs a frame (in a page, as many as fit in part of a refresh); at the end the exit
    // status: 0 when every expectation held, 1 at the first that failed (after printing the
    // line, what was expected and what was found).
    std::optional<int> turn();

private:
    App& app_;
    std::string path_;
    AppHost host_;
    script::Run run_;
};
