// The layers as the includes show them: no file of platform/ includes a header of a game
// folder, SDL is included only under platform/sdl/ (and the web front end beside it), and
// platform/sdl/Frontend.h, which the app includes, includes no SDL. The repository root is
// the one include folder for everything, so only this test holds the rule; a break names
// the file, the line and the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

const char* const kGameFolders[] = {"shell", "runner", "cooking", "masks", "ui", "ads", "app"};
const char* const kSourceFolders[] = {"platform", "shell", "runner", "cooking", "masks", "ui", "ads", "app"};
const char* const kFrontEnds[] = {"platform/sdl/", "platform/web/"};

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Every include of the game's sources under ROOT that breaks a rule, as
// "FILE:LINE: #include X: WHY", FILE relative to ROOT.
std::vector<std::string> wrongIncludes(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::string> found;
    for (const char* folder : kSourceFolders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            const bool inPlatform = startsWith(file, "platform/");
            bool inFrontEnd = false;
            for (const char* f : kFrontEnds) inFrontEnd = inFrontEnd || startsWith(file, f);
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string header = m[1];
                std::string why;
                if (inPlatform)
                    for (const char* game : kGameFolders)
                        if (startsWith(header, std::string(game) + "/"))
                            why = "platform/ includes no header of a game folder";
                const bool sdl = startsWith(header, "SDL");
                if (sdl && !inFrontEnd) why = "only platform/sdl/ includes SDL";
                if (sdl && file == "platform/sdl/Frontend.h")
                    why = "platform/sdl/Frontend.h is how the app reaches the front end and includes no SDL";
                if (!why.empty())
                    found.push_back(file + ":" + std::to_string(number) + ": #include " + header + ": " + why);
            }
        }
    }
    return found;
}

TEST(Layering, TheGameSourcesIncludeOnlyWhatTheirLayerMay) {
    for (const std::string& wrong : wrongIncludes(PELVANO_SOURCE_DIR)) ADD_FAILURE() << wrong;
}

// The check itself, on a small tree with one include of each kind that breaks a rule among
// includes that keep them.
TEST(Layering, AWrongIncludeIsNamedByFileLineAndRule) {
    testkit::TempDir dir;
    dir.write("platform/core/Good.cpp", "#include \"platform/core/Engine.h\"\n#include <vector>\n");
    dir.write("platform/render/Bad.cpp", "#include <vector>\n\n  #  include \"shell/SoundManager.h\"\n");
    dir.write("platform/ui/Button.cpp", "#include \"platform/ui/Canvas.h\"\n");  // platform's ui/, not the game's
    dir.write("platform/sdl/Frontend.h", "#pragma once\n#include <SDL2/SDL.h>\n");
    dir.write("platform/sdl/SdlFrontend.cpp", "#include <SDL2/SDL.h>\n#include \"platform/sdl/Frontend.h\"\n");
    dir.write("runner/Ring.cpp", "#include \"platform/core/Engine.h\"\n#include <SDL_mixer.h>\n");
    dir.write("tests/runner/RingTest.cpp", "#include <SDL2/SDL.h>\n");  // tests are not a layer
    const std::vector<std::string> expected = {
        "platform/render/Bad.cpp:3: #include shell/SoundManager.h: platform/ includes no header of a game folder",
        "platform/sdl/Frontend.h:2: #include SDL2/SDL.h: platform/sdl/Frontend.h is how the app reaches the front "
        "end and includes no SDL",
        "runner/Ring.cpp:2: #include SDL_mixer.h: only platform/sdl/ includes SDL",
    };
    std::vector<std::string> found = wrongIncludes(dir.path());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

}  // namespace
