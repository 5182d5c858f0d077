// pelvano --list-types [TYPE]: every registered type with its fields and operations, as the
// registry describes them, without a window, the assets, the scenes or the data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "app/GameTypes.h"
#include "platform/core/Registry.h"
#include "tests/e2e/Harness.h"

namespace {

// The listing reads no file: the assets and scenes are pointed nowhere, and the data folder
// (with the log it would hold) is never made.
struct Listing {
    e2e::Game game;
    e2e::Result run(const std::vector<std::string>& extra) {
        const std::string nowhere = game.dir().file("nowhere");
        setenv("PELVANO_ASSETS", nowhere.c_str(), 1);
        setenv("PELVANO_SCENES", nowhere.c_str(), 1);
        std::vector<std::string> args = {"--data-dir", game.dataDir(), "--list-types"};
        args.insert(args.end(), extra.begin(), extra.end());
        e2e::Result r = game.run(args);
        unsetenv("PELVANO_ASSETS");
        unsetenv("PELVANO_SCENES");
        EXPECT_FALSE(std::filesystem::exists(game.dataDir())) << "the listing made the data folder";
        return r;
    }
};

// A type is printed in full: its fields with their kinds, ranges and defaults (struct members
// below their field) and its operations. An unknown one is an error naming the nearest.
TEST(ListTypes, OneTypeIsPrintedInFullAndAnUnknownOneIsAnErrorNamingTheNearest) {
    const std::string hint = "; pelvano --list-types lists them all\n";
    struct Case {
        const char* type;
        int status;
        std::string out, err;
    } cases[] = {
        {"CreateLevel", 0,
         "CreateLevel\n"
         "  field numObjects: int in 0..500 = 10\n"
         "  field radius: float = 5\n"
         "  field templateObject: object = null\n",
         ""},
        {"AudioSource", 0,
         "AudioSource\n"
         "  field clip: audio clip name = null\n"
         "  field volume: float = 1\n"
         "  field pitch: float = 1\n"
         "  field loop: bool = false\n"
         "  field playOnAwake: bool = false\n"
         "  field music: bool = false\n"
         "  operation Play\n"
         "  operation Stop\n",
         ""},
        {"UIButton", 0,
         "UIButton\n"
         "  field interactable: bool = true\n"
         "  field targetGraphic: component UIImage = null\n"
         "  field pressedColor: Color = [0.78, 0.78, 0.78, 1]\n"
         "  field pressedScale: float = 0.95\n"
         "  field onClick: list of struct = []\n"
         "    member target: object = null\n"
         "    member method: operation name = \"\"\n"
         "    member argument: operation argument = \"-1\"\n"
         "    member objectArgument: object = null\n",
         ""},
        {"CreateLevl", 2, "", "pelvano: no type \"CreateLevl\" (did you mean \"CreateLevel\"?)" + hint},
        {"audiosource", 2, "", "pelvano: no type \"audiosource\" (did you mean \"AudioSource\"?)" + hint},
        {"Quasar", 2, "", "pelvano: no type \"Quasar\"" + hint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Listing listing;
        auto r = listing.run({c.type});
        EXPECT_EQ(r.status, c.status) << r.report();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// Every line is a type, a field, a struct member (indented below its field) or an operation,
// and the types and fields are the registry's own, in its order.
TEST(ListTypes, TheWholeListingHoldsEveryRegisteredTypeAndFieldALineEach) {
    Listing listing;
    auto r = listing.run({});
    ASSERT_EQ(r.status, 0) << r.report();
    EXPECT_EQ(r.err, "");

    const std::regex type(R"(([A-Za-z_][A-Za-z0-9_]*))");
    const std::regex field(R"(  field ([A-Za-z_][A-Za-z0-9_]*): [a-zA-Z0-9 ,()]+( in -?[0-9.e+]+\.\.-?[0-9.e+]+)? = .+)");
    const std::regex member(R"(    (  )*member [A-Za-z_][A-Za-z0-9_]*: [a-zA-Z0-9 ,()]+ = .+)");
    const std::regex operation(
        R"(  operation [A-Za-z_][A-Za-z0-9_]*(\((text|int|float|bool|object)\))?(, switches to ("[^"]+"|the scene it names))?)");
    std::vector<std::string> types;
    std::vector<std::vector<std::string>> fields;
    std::istringstream in(r.out);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (std::regex_match(line, m, type)) {
            types.push_back(m[1]);
            fields.emplace_back();
        } else if (std::regex_match(line, m, field) && !types.empty()) {
            fields.back().push_back(m[1]);
        } else {
            EXPECT_TRUE(std::regex_match(line, member) || std::regex_match(line, operation)) << line;
        }
    }

    registerGameTypes();
    std::vector<std::string> registered;
    std::vector<std::vector<std::string>> registeredFields;
    for (const engine::TypeInfo* info : engine::Registry::all()) {
        registered.push_back(info->name);
        registeredFields.emplace_back();
        for (const auto& f : info->fields) registeredFields.back().push_back(f.name);
    }
    EXPECT_EQ(types, registered);
    EXPECT_EQ(fields, registeredFields);
}

}  // namespace
