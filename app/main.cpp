// pelvano: the game. Parses the command line, then plays, runs a script or checks scenes.
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/GameTypes.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

namespace {

int checkScenes(const std::string& dir) {
    registerGameTypes();
    engine::Assets assets;
    engine::Audio audio;
    std::string error;
    if (!assets.load(engine::Assets::defaultDirectory(), audio, error)) {
        std::fprintf(stderr, "pelvano: %s\n", error.c_str());
        return 2;
    }
    engine::GameData data;
    std::vector<engine::DataError> errors;
    std::string folder = dir.empty() ? engine::defaultSceneDirectory() : dir;
    if (data.load(folder, assets, errors)) {
        std::printf("%s: no errors\n", folder.c_str());
        return 0;
    }
    for (const auto& e : errors) std::printf("%s\n", e.text().c_str());
    std::printf("%zu error%s\n", errors.size(), errors.size() == 1 ? "" : "s");
    return 2;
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
    const Options& opt = *parsed;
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
    if (opt.checkScenes) return checkScenes(opt.checkDir);

    script::Parsed steps;
    if (!opt.script.empty())
        if (int status = loadScript(opt.script, steps)) return status;
    script::LogWatch watch(steps.steps);  // before the game writes its first line
    App app(opt);
    if (int status = app.start()) return status;
    if (!opt.script.empty()) return runScript(app, opt.script, steps);
    return app.run();
}
