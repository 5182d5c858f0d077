#pragma once
// The command line of pelvano: parsed into options, or a clear message for bad values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    std::string scene;
    std::string dataDir;
    int width = 720;
    int height = 1280;
    bool headless = false;
    std::string script;
    std::string logTarget;  // "" = pelvano.log in the data folder, "-" = stdout, else a file
    bool checkScenes = false;
    std::string checkDir;
    bool listTypes = false;
    std::string listType;  // "" = every type
    int frames = -1;  // stop after this many frames (headless runs)
    std::optional<uint32_t> seed;  // the random generator's; else kScriptSeed or the system's
    bool help = false;
    bool version = false;
};

// The seed of a scripted run not given one, so a script replays the same every time.
constexpr uint32_t kScriptSeed = 1;

// Returns the options, or sets ERROR to what is wrong with the command line.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* usageText();
// The data folder: --data-dir, else $XDG_DATA_HOME/pelvano, else ~/.local/share/pelvano.
std::string dataDirectory(const Options& options);
