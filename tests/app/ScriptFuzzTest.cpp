// A seeded mutation loop over the script parser: a good script is damaged at random and
// parsed. Whatever comes in, parsing ends with steps or with errors that name a line of
// the script and say what is wrong. Settings as in tests/support/Mutation.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "app/ScriptParser.h"
#include "tests/support/Mutation.h"

namespace {

const std::string kScript = "# a run through the menu\n"
                            "wait 3\nexpect scene \"GDPR Consent\"\ntap LetPlay\nframes 2\n"
                            "press 360.5 100\nmove 300 200\nrelease 300 200\nsecondary 10 10\n"
                            "drag Egg \"Bowl/Bowl Area\" 20\nkey back\nexpect pref GDPR 1\n"
                            "expect log \"Ads \\\"Initialize\\\" calling\"\nexpect active Canvas/Panel true\n"
                            "expect text \"Coins/Text (TMP)\" 25\nscreenshot shots/a.png\nexpect quit\n";

TEST(Fuzz, ScriptsParseAnyDamageSafely) {
    const unsigned seed = mutation::seed();
    std::mt19937 rng(seed);
    ASSERT_TRUE(script::parseScript(kScript).errors.empty());
    const std::vector<std::string> tokens = {"\"", "\\", "#", "\t", "\n", "\r\n", "\xef\xbb\xbf", "1e999", "-0",
                                             "nan", "expect", "drag", "wait", " 99999999999999999999"};
    const int lines = static_cast<int>(std::count(kScript.begin(), kScript.end(), '\n'));
    const auto until = mutation::deadline();
    long round = 0, clean = 0;
    for (; std::chrono::steady_clock::now() < until; ++round) {
        const std::string damaged = mutation::mutate(kScript, rng, tokens, "\" #\\\n0x");
        const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ":\n" +
                                  mutation::excerpt(damaged);
        const script::Parsed parsed = script::parseScript(damaged);
        const int damagedLines = static_cast<int>(std::count(damaged.begin(), damaged.end(), '\n')) + 1;
        for (const auto& e : parsed.errors) {
            ASSERT_GE(e.line, 1) << where;
            ASSERT_LE(e.line, std::max(lines, damagedLines)) << where;
            ASSERT_FALSE(e.message.empty()) << where;
        }
        if (parsed.errors.empty()) ++clean;
    }
    std::printf("scripts: %ld rounds, %ld parsed clean (seed %u)\n", round, clean, seed);
}

}  // namespace
