// pelvano: the game. Parses the command line, then plays, runs a script, checks scenes or
// lists the types scenes may use.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/GameTypes.h"
#include "app/Script.h"
#include "app/TypeListing.h"
#include "app/ScriptRunner.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Host.h"
#include "runner/LevelTable.h"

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
    // The settings and the level table with the rules start-up applies, so a bad one is
    // found here, not there.
    std::vector<std::string> fileErrors;
    engine::Settings settings;
    LevelTable levels;
    if (!settings.load(folder + "/settings.json", error)) fileErrors.push_back(error);
    if (!levels.load(folder + "/levels.json", error)) fileErrors.push_back(error);
    if (data.load(folder, assets, errors) && fileErrors.empty()) {
        std::printf("%s: no errors\n", folder.c_str());
        return 0;
    }
    for (const auto& e : fileErrors) std::printf("%s\n", e.c_str());
    for (const auto& e : errors) std::printf("%s\n", e.text().c_str());
    size_t count = errors.size() + fileErrors.size();
    std::printf("%zu error%s\n", count, count == 1 ? "" : "s");
    return 2;
}

// Where the debug log goes: --log - to stdout, --log FILE to that file, else to pelvano.log
// in the data folder (none for --check-scenes and --list-types). A file is replaced at each start and never
// written through a link or as anything but a regular file; while the log is in a file, the
// terminal shows its warnings and errors. Returns false (after saying why) when a file
// named by --log cannot be written.
bool setUpLog(const Options& opt) {
    using engine::Log;
    if (opt.logTarget == "-") {
        Log::toStdout();
        return true;
    }
    Log::echoProblemsToStderr(true);
    std::string path = opt.logTarget;
    if (path.empty()) {
        if (opt.checkScenes || opt.listTypes) {
            Log::silence();
            return true;
        }
        std::string dir = dataDirectory(opt);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);  // a failure is reported when the game starts
        path = dir + "/pelvano.log";
    }
    std::string why;
    if (Log::toFile(path, why)) return true;
    Log::silence();
    if (!opt.logTarget.empty()) {
        std::fprintf(stderr, "pelvano: cannot write the log file \"%s\": %s\n", path.c_str(), why.c_str());
        return false;
    }
    Log::warning("cannot write the log file \"" + path + "\" (" + why + "); the debug log is off");
    return true;
}

// Everything a run keeps until its end: the script and its log watch, the game, and the
// script's progress.
struct Run {
    explicit Run(const Options& options) : app(options) {}
    script::Parsed steps;
    std::optional<script::LogWatch> watch;
    App app;
    std::unique_ptr<ScriptRun> script;
};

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
    if (!setUpLog(opt)) return 2;
    if (opt.checkScenes) return checkScenes(opt.checkDir);
    if (opt.listTypes) return listTypes(opt.listType);

    // The run lives on the heap: in a page the frame loop goes on after main() has returned.
    auto run = std::make_shared<Run>(opt);
    if (!opt.script.empty())
        if (int status = loadScript(opt.script, run->steps)) return status;
    run->watch.emplace(run->steps.steps);  // before the game writes its first line
    if (int status = run->app.start()) return status;
    // The frame loop owns the run: it ends with the loop, where main() may already be gone.
    if (opt.script.empty()) return engine::host::runFrames([run = std::move(run)] { return run->app.turn(); });
    run->script = std::make_unique<ScriptRun>(run->app, opt.script, run->steps);
    return engine::host::runFrames([run = std::move(run)] { return run->script->turn(); });
}
