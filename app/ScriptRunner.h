#pragma once
// Running parsed automation script steps against a game: input fed to the engine's input
// state, frames advanced at the fixed step, expectations checked between frames.
//
// Input timing: each input line applies its input, then advances one frame so the game
// sees it. tap = press + 1 frame, release + 1 frame; secondary likewise with button 1;
// drag FROM TO N = press on FROM + 1 frame, N moves toward TO + 1 frame each, release on
// TO + 1 frame. Expectations and screenshots advance no frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptParser.h"

namespace engine {
class Engine;
}

namespace script {

// What the runner drives: the real app, or a bare engine in tests.
class Host {
public:
    virtual ~Host() = default;
    virtual engine::Engine& engine() = 0;
    // One frame at the fixed step.
    virtual void frame() = 0;
    virtual bool quitting() = 0;
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
};

struct Failure {
    int line = 0;
    std::string source;
    int64_t frame = 0;      // frames the script had run when the line failed
    std::string expected;   // empty when the line failed for another reason than a check
    std::string found;      // what was found, or why the line could not be carried out
};

// While alive, the debug log watches for the text of every `expect log` of STEPS, so that
// such a line is found however many lines the log has let go since. The app makes one before
// the game starts, so its start-up lines count too; run() makes its own.
class LogWatch {
public:
    explicit LogWatch(const std::vector<Step>& steps);
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

private:
    std::vector<std::string> texts_;
};

// A script carried out a frame at a time, so that a host owning the frame loop (a page)
// can run it in turns. STEPS must outlive it.
class Run {
public:
    Run(Host& host, const std::vector<Step>& steps);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // Carries the script on until one frame has run (true) or the script is over (false):
    // every line done, or one failed.
    bool next();
    // The line that failed, once next() has returned false.
    const std::optional<Failure>& failure() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Runs STEPS in order and stops at the first failure, which it returns.
std::optional<Failure> run(Host& host, const std::vector<Step>& steps);

// "FILE:LINE: SOURCE" then the expectation and what was found, indented, one per line.
std::string describe(const Failure& failure, std::string_view file);

}  // namespace script
