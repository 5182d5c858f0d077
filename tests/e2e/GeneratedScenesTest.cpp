// The generated scenes in the repository are what their generators write today: each
// generator under scenes/tools/ runs into a fresh folder, and every file it writes must be
// committed byte for byte as written. A change to a generator or to levels.json that was not
// regenerated fails here.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/Harness.h"

namespace {

std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeneratedScenes, EveryGeneratorReproducesTheCommittedFiles) {
    namespace fs = std::filesystem;
    const fs::path scenes = PELVANO_SOURCE_DIR "/scenes";
    for (const char* generator : {"generate_levels.py", "generate_endless.py", "generate_kitchen.py"}) {
        SCOPED_TRACE(generator);
        e2e::TempDir out;
        ::setenv("PELVANO_SCENES_OUT", out.path().c_str(), 1);
        auto r = e2e::runProcess({"/usr/bin/python3", (scenes / "tools" / generator).string()});
        ::unsetenv("PELVANO_SCENES_OUT");
        ASSERT_EQ(r.status, 0) << r.report();
        int written = 0;
        for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
            if (!entry.is_regular_file()) continue;
            ++written;
            const fs::path rel = fs::relative(entry.path(), out.path());
            const fs::path committed = scenes / rel;
            ASSERT_TRUE(fs::is_regular_file(committed)) << "scenes/" << rel.string() << " is written but not committed";
            EXPECT_TRUE(contents(entry.path()) == contents(committed))
                << "scenes/" << rel.string() << " differs from what " << generator
                << " writes: run python3 scenes/tools/" << generator;
        }
        EXPECT_GT(written, 0) << generator << " wrote nothing into PELVANO_SCENES_OUT";
    }
}

}  // namespace
