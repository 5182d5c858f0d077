// A seeded mutation loop over the scene reader and the settings reader: small good files
// are damaged at random (bytes flipped, JSON tokens inserted, spans cut or repeated) and
// read. Whatever comes in, reading ends with either no errors or errors that name a file
// and say something, and a folder that reads clean also builds, runs a frame and is drawn
// into a draw list. The seeds hold counts and sizes at the ends of their ranges and
// objects scaled to nearly nothing and to enormous sizes, and the damage puts the ends of
// the number types in, so every conversion of such a value is met. The sanitizer build
// turns any out-of-bounds read, leak, overflow or stack overflow on the way into a failure.
//
// The loop's settings are those of tests/support/Mutation.h.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Settings.h"
#include "platform/render/DrawList.h"
#include "tests/platform/data/DataFixture.h"
#include "tests/support/Mutation.h"

using namespace datatest;

namespace {

const std::map<std::string, std::string> kSeeds = {
    {"scenes.json", R"({"scenes": ["Start", {"name": "Menu", "file": "Menu.json"}, "Extreme"]})"},
    {"Start.json", R"({"objects": [
  {"name": "A", "tag": "Player", "layer": 3, "position": [1, 2, 3], "components": [
    {"type": "Probe", "n": 4, "count": 500, "mode": "Eating", "speed": 2.5, "flag": true, "label": "x\u00e9", "sprite": "coin", "nextScene": "Menu",
     "offset": [0, 1, 2], "size": [3, 4], "tint": "#102030", "target": {"ref": "B/C"}, "prefab": {"template": "Cube"},
     "holder": {"ref": "B"}, "clip": null, "targets": [{"ref": "."}, null], "calls": [{"target": {"ref": "A"}, "method": "Go"}]},
    {"type": "Switcher"}]},
  {"name": "B", "active": false, "components": [{"type": "Holder", "value": 7}],
   "children": [{"name": "C"}, {"instance": "Cube", "name": "D", "scale": [2, 2, 2]}]}]})"},
    {"Menu.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "Switcher"}],
  "children": [{"instance": "Cube"}, {"name": "Button", "components": [{"type": "UIButton", "onClick": [
    {"target": {"ref": ".."}, "method": "GoMenu"}]}]}]}]})"},
    // Counts and sizes at the ends of their ranges, and scales no data bounds.
    {"Extreme.json", R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
    {"type": "Camera", "orthographic": true, "orthographicSize": 0.001}]},
  {"name": "Huge", "scale": [1e30, 1e30, 1], "components": [
    {"type": "SpriteRenderer", "size": [1000, -1000], "maskInteraction": "VisibleOutsideMask"},
    {"type": "ParticleSystem", "playOnAwake": true, "burst": 10000, "maxParticles": 10000, "rate": 10000, "size": 100}]},
  {"name": "Tiny", "scale": [1e-9, 1e-9, 1e-9], "components": [
    {"type": "SpriteRenderer", "size": [0.001, 1000]}, {"type": "SpriteMask", "sprite": "coin"},
    {"type": "MeshRenderer", "mesh": "Ring", "ringThickness": 1e30}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Panel", "scale": [1e-9, 1e30, 1], "components": [
      {"type": "RectTransform", "sizeDelta": [10000, -10000], "anchoredPosition": [3e38, -3e38]},
      {"type": "UIImage", "sprite": "coin", "sliced": true}]},
    {"name": "Label", "scale": [0, 1e30, 1], "components": [
      {"type": "RectTransform", "sizeDelta": [10000, 10000]}, {"type": "UIText", "text": "x", "fontSize": 500}]}]}]})"},
    {"templates/Cube.json", R"({"object": {"name": "Cube", "children": [{"name": "Mesh", "components": [{"type": "Probe", "n": 1}]}]}})"},
    {"resources/UI/Loading.json", R"({"object": {"components": [{"type": "Canvas", "sortingOrder": 2}]}})"},
};

const std::string kSettingsSeed = R"({"links": {"terms": "https://t.example", "accountPolicy": {"A": "https://a.example"}},
  "ads": {"closeDelay": "1.5", "rewardedLength": 5, "debug": false, "mediation": {"order": "A,B"}}})";

const std::string kJsonCharacters = "{}[]\",:0a";

const std::vector<std::string> kTokens = {
    "{", "}", "[", "]", ",", ":", "\"", "\\", "null", "true", "-0", "1e999", "18446744073709551616", "0.5",
    "\"name\"", "\"children\": [", "\"instance\": \"Cube\"", "\"type\": \"Probe\"", "{\"ref\": \"..\"}",
    "\"components\": [", "\"\\u0000\"", "\"\\ud800\"", "\xff", "\xc3", "[[[[[[[[", "{\"a\": {\"a\": ",
    // The ends of counts, sizes and scales, and enumeration names.
    "2147483647", "-2147483648", "4294967296", "1e30", "-1e30", "1e-9", "3.4e38", "0", "-1", "500", "10000",
    "\"Peeling\"", "\"VisibleInsideMask\"", "\"scale\": [1e-30, 1e30, 0], ",
};

// Builds every scene of DATA into a fresh engine, runs a frame of each and draws it.
::testing::AssertionResult buildsRunsAndDraws(engine::GameData& data) {
    engine::Engine engine;
    data.install(engine);
    engine::DrawList list;
    for (const auto& name : data.sceneNames()) {
        if (!engine.loadSceneNow(name)) return ::testing::AssertionFailure() << "scene " << name << " did not load";
        engine.step(1.0f / 60);
        list.build(engine);
    }
    return ::testing::AssertionSuccess();
}

TEST(Fuzz, SceneDataReadsAnyDamageSafely) {
    registerTypes();
    const unsigned seed = mutation::seed();
    std::mt19937 rng(seed);
    std::vector<std::string> names;
    for (const auto& [rel, text] : kSeeds) names.push_back(rel);
    {
        DataDir dir;
        for (const auto& [rel, text] : kSeeds) dir.write(rel, text);
        engine::GameData data;
        std::vector<engine::DataError> errors;
        ASSERT_TRUE(data.load(dir.path(), testAssets(), errors)) << "the seeds: " << joined(errors);
        ASSERT_TRUE(buildsRunsAndDraws(data));
    }
    const auto until = mutation::deadline();
    long round = 0, clean = 0;
    for (; std::chrono::steady_clock::now() < until; ++round) {
        DataDir dir;
        const std::string& target = names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(rng)];
        std::string damaged = mutation::mutate(kSeeds.at(target), rng, kTokens, kJsonCharacters);
        for (const auto& [rel, text] : kSeeds) dir.write(rel, rel == target ? damaged : text);
        engine::GameData data;
        std::vector<engine::DataError> errors;
        bool ok = data.load(dir.path(), testAssets(), errors);
        std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", " + target + ":\n" +
                            mutation::excerpt(damaged) + "\n" + joined(errors);
        ASSERT_EQ(ok, errors.empty()) << where;
        for (const auto& e : errors) {
            ASSERT_FALSE(e.file.empty()) << where;
            ASSERT_FALSE(e.message.empty()) << where;
        }
        if (!ok) continue;
        ++clean;
        ASSERT_TRUE(buildsRunsAndDraws(data)) << where;
    }
    std::printf("scene data: %ld rounds, %ld read clean (seed %u)\n", round, clean, seed);
}

TEST(Fuzz, SettingsReadAnyDamageSafely) {
    const unsigned seed = mutation::seed();
    std::mt19937 rng(seed);
    DataDir dir;
    const std::string path = dir.path() + "/settings.json";
    const auto until = mutation::deadline();
    long round = 0, clean = 0;
    for (; std::chrono::steady_clock::now() < until; ++round) {
        std::string damaged = mutation::mutate(kSettingsSeed, rng, kTokens, kJsonCharacters);
        dir.write("settings.json", damaged);
        // A new object each round, so nothing read earlier can hide a failure; the file itself is
        // written over at the same path.
        engine::Settings settings;
        std::string error;
        bool ok = settings.load(path, error);
        std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ":\n" + mutation::excerpt(damaged);
        if (ok) {
            ++clean;
            ASSERT_TRUE(error.empty()) << where;
        } else {
            // rfind with position 0 can match only at the start, so this tests that the error
            // begins with the path and ": ".
            ASSERT_EQ(error.rfind(path + ": ", 0), 0u) << where << "\n" << error;
            // The 2 is the length of ": ", so something must follow the prefix.
            ASSERT_GT(error.size(), path.size() + 2) << where;
        }
    }
    std::printf("settings: %ld rounds, %ld read clean (seed %u)\n", round, clean, seed);
}

}  // namespace
