// pelvano: the game. Parses the command line, sets up the engine and runs the frames.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/prefs/PrefsStore.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pelvano";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pelvano";
    return ".pelvano";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = parseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "pelvano: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    Options opt = *parsed;
    if (opt.help) {
        std::printf("%s", usageText());
        return 0;
    }
    if (opt.version) {
        std::printf("pelvano 0.1.0\n");
        return 0;
    }
    if (opt.logTarget == "-") engine::Log::toStdout();
    else if (!opt.logTarget.empty() && !engine::Log::toFile(opt.logTarget)) {
        std::fprintf(stderr, "pelvano: cannot write the log file \"%s\"\n", opt.logTarget.c_str());
        return 2;
    }

    registerGameTypes();
    engine::Engine game;
    game.setScreenSize(opt.width, opt.height);
    std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    game.device().setPersistentDataPath(dataDir);
    game.setPrefs(std::make_unique<engine::PrefsStore>(dataDir));

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::fprintf(stderr, "pelvano: no window yet, running headless at 60 frames a second (Ctrl-C stops)\n");
    const auto step = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    float frameSeconds = 1.f / 60;
    for (int frame = 0; !gStop && !game.device().quitRequested(); ++frame) {
        if (opt.frames >= 0 && frame >= opt.frames) break;
        auto begin = std::chrono::steady_clock::now();
        game.step(frameSeconds);
        next += step;
        std::this_thread::sleep_until(next);
        frameSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - begin).count();
    }
    return 0;
}
