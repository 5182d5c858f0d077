// A seeded mutation loop over the scene reader and the settings reader: small good files
// are damaged at random (bytes flipped, JSON tokens inserted, spans cut or repeated) and
// read. Whatever comes in, reading ends with either no errors or errors that name a file
// and say something, and a folder that reads clean also builds. The sanitizer build turns
// any out-of-bounds read, leak or stack overflow on the way into a failure.
//
// PELVANO_FUZZ_SECONDS sets how long each loop runs (default 2), PELVANO_FUZZ_SEED the
// seed (default 1); a failure names the seed and the round to run again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Settings.h"
#include "tests/data/DataFixture.h"

using namespace datatest;

namespace {

// The undamaged files, keyed by their path in the data folder. They refer to one another, scenes
// to scenes and to the Cube template, so damage to one can also surface as a broken reference in
// another. They must read without errors, which the scene test checks before its loop. The map
// keeps its keys sorted, so a seed picks the same files on each run.
const std::map<std::string, std::string> kSeeds = {
    {"scenes.json", R"({"scenes": ["Start", {"name": "Menu", "file": "Menu.json"}]})"},
    {"Start.json", R"({"objects": [
  {"name": "A", "tag": "Player", "layer": 3, "position": [1, 2, 3], "components": [
    {"type": "Probe", "n": 4, "speed": 2.5, "flag": true, "label": "x\u00e9", "sprite": "coin", "nextScene": "Menu",
     "offset": [0, 1, 2], "size": [3, 4], "tint": "#102030", "target": {"ref": "B/C"}, "prefab": {"template": "Cube"},
     "holder": {"ref": "B"}, "clip": null, "targets": [{"ref": "."}, null], "calls": [{"target": {"ref": "A"}, "method": "Go"}]},
    {"type": "Switcher"}]},
  {"name": "B", "active": false, "components": [{"type": "Holder", "value": 7}],
   "children": [{"name": "C"}, {"instance": "Cube", "name": "D", "scale": [2, 2, 2]}]}]})"},
    {"Menu.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "Switcher"}],
  "children": [{"instance": "Cube"}, {"name": "Button", "components": [{"type": "UIButton", "onClick": [
    {"target": {"ref": ".."}, "method": "GoMenu"}]}]}]}]})"},
    {"templates/Cube.json", R"({"object": {"name": "Cube", "children": [{"name": "Mesh", "components": [{"type": "Probe", "n": 1}]}]}})"},
    {"resources/UI/Loading.json", R"({"object": {"components": [{"type": "Canvas", "sortingOrder": 2}]}})"},
};

// Holds numbers both bare and in quotes, a boolean and nested objects, so the damage can reach
// each of these forms.
const std::string kSettingsSeed = R"({"links": {"terms": "https://t.example", "accountPolicy": {"A": "https://a.example"}},
  "ads": {"closeDelay": "1.5", "rewardedLength": 5, "debug": false, "mediation": {"order": "A,B"}}})";

// Pieces that are awkward for a parser: single brackets and quotes, a number too large for a
// double (1e999), one just past 64 bits (2 to the 64th), an escaped null, half of a surrogate
// pair, bytes that are not valid UTF-8 on their own, and openings that are never closed.
const std::vector<std::string> kTokens = {
    "{", "}", "[", "]", ",", ":", "\"", "\\", "null", "true", "-0", "1e999", "18446744073709551616", "0.5",
    "\"name\"", "\"children\": [", "\"instance\": \"Cube\"", "\"type\": \"Probe\"", "{\"ref\": \"..\"}",
    "\"components\": [", "\"\\u0000\"", "\"\\ud800\"", "\xff", "\xc3", "[[[[[[[[", "{\"a\": {\"a\": ",
};

// An unset or empty variable gives FALLBACK. Text that is not a number reads as 0, and a loop
// given 0 seconds runs no rounds.
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Applies one to four random changes to its own copy of TEXT. The generator is shared with the
// caller and moves on, so each round gets different damage and the same seed repeats the sequence.
std::string mutate(std::string text, std::mt19937& rng) {
    // An index from 0 to n - 1. Zero is handled apart, because the distribution needs a range that
    // is not empty.
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    int rounds = 1 + static_cast<int>(pick(4));
    for (int r = 0; r < rounds; ++r) {
        // May equal the size, which inserting and erasing accept as the end of the text; the cases
        // that index a character check for it.
        size_t at = pick(text.size() + 1);
        switch (pick(5)) {
        case 0:
            // Flips a single bit of one byte, which can also turn plain text into invalid UTF-8.
            if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1 << pick(8));
            break;
        case 1: text.insert(at, kTokens[pick(kTokens.size())]); break;
        // Cuts up to 15 bytes; erase stops at the end of the text by itself.
        case 2: text.erase(at, pick(16)); break;
        case 3: {  // repeats a span, which nests and multiplies what it holds
            // The length is limited to what is left after AT and to 200 bytes, so the text cannot
            // double on each change. With 1000 bytes and AT at 950, it is between 0 and 50.
            size_t len = pick(std::min<size_t>(text.size() - std::min(at, text.size()), 200) + 1);
            std::string span = text.substr(at, len);
            text.insert(pick(text.size() + 1), span);
            break;
        }
        case 4:
            // Nine characters to choose from; the literal's closing null is left out.
            if (at < text.size()) text[at] = "{}[]\",:0a"[pick(9)];
            break;
        }
    }
    return text;
}

std::string excerpt(const std::string& text) { return text.size() > 2000 ? text.substr(0, 2000) + "..." : text; }

// Each round damages one file, reads the whole folder and, if no error came up, builds and steps
// every scene in it.
TEST(Fuzz, SceneDataReadsAnyDamageSafely) {
    // The types have to be known before the first load, or the seeds' own components would be
    // reported as errors.
    registerTypes();
    const int seconds = envInt("PELVANO_FUZZ_SECONDS", 2);
    const unsigned seed = static_cast<unsigned>(envInt("PELVANO_FUZZ_SEED", 1));
    std::mt19937 rng(seed);
    std::vector<std::string> names;
    for (const auto& [rel, text] : kSeeds) names.push_back(rel);
    {
        // The seeds are read undamaged first. If they had an error of their own, hardly a round
        // would get past reading and the building of scenes would go untested.
        DataDir dir;
        for (const auto& [rel, text] : kSeeds) dir.write(rel, text);
        engine::GameData data;
        std::vector<engine::DataError> errors;
        ASSERT_TRUE(data.load(dir.path(), testAssets(), errors)) << "the seeds: " << joined(errors);
    }
    // The clock decides only how many rounds run, not what they hold: a round's damage depends on
    // the seed and the rounds before it. Repeating a late round may need a longer time limit.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long round = 0, clean = 0;
    for (; std::chrono::steady_clock::now() < until; ++round) {
        // A new folder for each round, removed at its end, so no damage carries over.
        DataDir dir;
        const std::string& target = names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(rng)];
        std::string damaged = mutate(kSeeds.at(target), rng);
        for (const auto& [rel, text] : kSeeds) dir.write(rel, rel == target ? damaged : text);
        engine::GameData data;
        std::vector<engine::DataError> errors;
        bool ok = data.load(dir.path(), testAssets(), errors);
        // Put together before the checks, so that whichever fails prints the seed, the round, the
        // damaged text and the errors.
        std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", " + target + ":\n" +
                            excerpt(damaged) + "\n" + joined(errors);
        // The result and the list must agree: no failure without an error, and no error beside a
        // success.
        ASSERT_EQ(ok, errors.empty()) << where;
        for (const auto& e : errors) {
            ASSERT_FALSE(e.file.empty()) << where;
            ASSERT_FALSE(e.message.empty()) << where;
        }
        if (!ok) continue;
        ++clean;
        // Data that read clean must also hold up in use, so every scene is loaded into a new
        // engine; the single step then runs the last one loaded.
        engine::Engine engine;
        data.install(engine);
        for (const auto& name : data.sceneNames()) ASSERT_TRUE(engine.loadSceneNow(name)) << where;
        engine.step(1.0f / 60);
    }
    // The clean count tells how many rounds got as far as building scenes.
    std::printf("scene data: %ld rounds, %ld read clean (seed %u)\n", round, clean, seed);
}

TEST(Fuzz, SettingsReadAnyDamageSafely) {
    const int seconds = envInt("PELVANO_FUZZ_SECONDS", 2);
    const unsigned seed = static_cast<unsigned>(envInt("PELVANO_FUZZ_SEED", 1));
    std::mt19937 rng(seed);
    // One folder serves all the rounds, since each write replaces the whole of the only file in
    // it.
    DataDir dir;
    const std::string path = dir.path() + "/settings.json";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long round = 0, clean = 0;
    for (; std::chrono::steady_clock::now() < until; ++round) {
        std::string damaged = mutate(kSettingsSeed, rng);
        dir.write("settings.json", damaged);
        engine::Settings settings;
        std::string error;
        bool ok = settings.load(path, error);
        std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ":\n" + excerpt(damaged);
        if (ok) {
            ++clean;
            ASSERT_TRUE(error.empty()) << where;
        } else {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the error begins with the file's path and a colon.
            ASSERT_EQ(error.rfind(path + ": ", 0), 0u) << where << "\n" << error;
            // The 2 stands for the colon and the space; anything longer has a message after them.
            ASSERT_GT(error.size(), path.size() + 2) << where;
        }
    }
    std::printf("settings: %ld rounds, %ld read clean (seed %u)\n", round, clean, seed);
}

}  // namespace
