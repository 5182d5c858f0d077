// Loading and checking a large scene file against parsing the same file with nlohmann-json
// alone, in the same run. The scene is generated: a menu-like canvas of panels full of
// buttons, images and texts with references between them (about 1,300 objects and 4,000
// components), written to a temporary folder. Both sides read the file from disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Registry.h"
#include "platform/data/SceneData.h"
#include "platform/ui/UIButton.h"

namespace {

// 40 panels of 16 buttons make 640 buttons, each with a Label child; with the camera and the
// canvas that is 2 + 40 + 640 + 640 = 1,322 objects. Changing either count changes the file that
// both sides are timed on.
constexpr int kPanels = 40;
constexpr int kButtonsPerPanel = 16;

// The masks keep each channel within two hex digits, so the text is 7 characters long and fits
// buf. For i = 7 the channels are 259, 637 and 371, masked to 3, 125 and 115: "#037D73".
std::string color(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", (i * 37) & 255, (i * 91) & 255, (i * 53) & 255);
    return buf;
}

// Nothing here is random, so each run measures the same text. It must stay valid JSON, since
// parseOnce lets a parse exception through.
std::string generatedScene() {
    std::ostringstream s;
    s << "{\"objects\": [\n"
         "  {\"name\": \"Main Camera\", \"tag\": \"MainCamera\", \"position\": [0, 0, -10],\n"
         "   \"components\": [{\"type\": \"Camera\", \"orthographic\": true, \"orthographicSize\": 6.4}]},\n"
         "  {\"name\": \"Canvas\", \"components\": [{\"type\": \"Canvas\", \"sortingOrder\": 1, "
         "\"referenceResolution\": [720, 1280]}, {\"type\": \"RectTransform\"}],\n   \"children\": [\n";
    for (int p = 0; p < kPanels; ++p) {
        std::string panel = "Panel " + std::to_string(p);
        s << (p ? ",\n" : "") << "    {\"name\": \"" << panel << "\", \"active\": " << (p == 0 ? "true" : "false")
          << ", \"components\": [{\"type\": \"RectTransform\", \"anchorMin\": [0, 0], \"anchorMax\": [1, 1], "
             "\"sizeDelta\": [0, 0]}, {\"type\": \"UIImage\", \"sprite\": \"panel\", \"color\": \""
          << color(p) << "\", \"sliced\": true}, {\"type\": \"AudioSource\", \"volume\": 0.5}],\n     \"children\": [\n";
        for (int b = 0; b < kButtonsPerPanel; ++b) {
            // Numbers the buttons across panels: button 5 of panel 2 is 37, and its label reads
            // "Level 38".
            int i = p * kButtonsPerPanel + b;
            // The references form a ring: panel 39 points back to panel 0, so each one names a
            // panel that the file contains.
            std::string next = "Canvas/Panel " + std::to_string((p + 1) % kPanels);
            // Four buttons to a row: button 6 is in column 2 of row 1, at x = 2 * 160 - 240 = 80
            // and y = -150 + 300 = 150.
            s << (b ? ",\n" : "") << "      {\"name\": \"Button " << b << "\", \"scale\": [1, 1, 1], \"components\": [\n"
              << "        {\"type\": \"RectTransform\", \"anchoredPosition\": [" << (b % 4) * 160 - 240 << ", "
              << (b / 4) * -150 + 300 << "], \"sizeDelta\": [150, 120], \"pivot\": [0.5, 0.5]},\n"
              << "        {\"type\": \"UIImage\", \"sprite\": \"button\", \"color\": [1, 1, 1, 0.9], \"raycastTarget\": true},\n"
              << "        {\"type\": \"UIButton\", \"targetGraphic\": {\"ref\": \".\"}, \"pressedScale\": 0.9, \"onClick\": [\n"
              << "          {\"target\": {\"ref\": \"" << next << "\"}, \"method\": \"Play\", \"argument\": \"1\"},\n"
              << "          {\"target\": {\"ref\": \"..\"}, \"method\": \"Stop\", \"argument\": \"" << i << "\"}]}],\n"
              << "       \"children\": [{\"name\": \"Label\", \"components\": [{\"type\": \"RectTransform\", "
                 "\"anchorMin\": [0, 0], \"anchorMax\": [1, 1], \"sizeDelta\": [0, 0]}, {\"type\": \"UIText\", "
                 "\"text\": \"Level "
              << i + 1 << "\", \"fontSize\": 42, \"font\": \"Body\", \"color\": \"" << color(i)
              << "FF\", \"alignment\": \"center\"}]}]}";
        }
        s << "]}";
    }
    // Closes the canvas's children and the canvas, then the object list and the root.
    s << "]}\n]}\n";
    return s.str();
}

class SceneFolder {
public:
    SceneFolder() {
        char tmpl[] = "/tmp/pelvano-scene-bench-XXXXXX";
        if (char* p = ::mkdtemp(tmpl)) path_ = p;
        // Each temporary stream closes at the end of its statement, so both files are complete
        // before anything reads them.
        std::ofstream(path_ + "/scenes.json") << R"({"scenes": ["Menu"]})";
        std::ofstream(path_ + "/Menu.json") << generatedScene();
    }
    ~SceneFolder() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const SceneFolder& folder() {
    // Built on the first call, shared by the benchmarks and removed at program exit.
    static SceneFolder f;
    return f;
}

engine::AssetLookup anyAsset() {
    return [](std::string_view, std::string_view) { return true; };
}

// Both benchmarks that load call this themselves, so either can be run alone with a filter.
void registerTypes() {
    engine::registerPlatformTypes();
    engine::Registry::add<engine::UIButton>();
}

// Starts from a new GameData each time, so no pass reuses an earlier one's result. On failure only
// the first error is passed on.
bool loadOnce(const std::string& dir, const engine::AssetLookup& assets, std::string& error) {
    engine::GameData data;
    std::vector<engine::DataError> errors;
    if (data.load(dir, assets, errors)) return true;
    error = errors.empty() ? "load failed" : errors[0].text();
    return false;
}

void parseOnce(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    std::string text(static_cast<size_t>(st.st_size), '\0');
    ssize_t n = ::read(fd, text.data(), text.size());
    ::close(fd);
    // A failed read returns -1, which must not be cast to a size; the text becomes empty instead,
    // and the parser throws on it.
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    // The tree is freed on return, so its destruction is timed, as that of GameData is in
    // loadOnce.
    nlohmann::json j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
}

int64_t sceneBytes() { return static_cast<int64_t>(std::filesystem::file_size(folder().path() + "/Menu.json")); }

void BM_SceneLoad(benchmark::State& state) {
    registerTypes();
    const engine::AssetLookup assets = anyAsset();
    std::string error;
    for (auto _ : state)
        if (!loadOnce(folder().path(), assets, error)) {
            // SkipWithError doesn't leave the loop by itself, hence the break.
            state.SkipWithError(error.c_str());
            break;
        }
    state.SetBytesProcessed(state.iterations() * sceneBytes());
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_SceneJsonParse(benchmark::State& state) {
    const std::string file = folder().path() + "/Menu.json";
    for (auto _ : state) parseOnce(file);
    state.SetBytesProcessed(state.iterations() * sceneBytes());
}
BENCHMARK(BM_SceneJsonParse)->Unit(benchmark::kMillisecond);

// The two side by side, alternating, so a busy machine slows both alike; the figure is
// the ratio of their summed times.
void BM_SceneLoadVsJsonParse(benchmark::State& state) {
    registerTypes();
    const engine::AssetLookup assets = anyAsset();
    // Calling folder() before the loop keeps the generation of the scene out of the timing.
    const std::string file = folder().path() + "/Menu.json";
    using Clock = std::chrono::steady_clock;
    Clock::duration load{}, parse{};
    std::string error;
    bool loadFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            auto t0 = Clock::now();
            bool ok = true;
            // With loadFirst true, k = 0 loads and k = 1 parses; with it false, the other way
            // round. The same test picks the sum that gets the time.
            if (loadFirst == (k == 0)) ok = loadOnce(folder().path(), assets, error);
            else parseOnce(file);
            (loadFirst == (k == 0) ? load : parse) += Clock::now() - t0;
            if (!ok) {
                // A return, as a break would leave only the inner loop; the counter then stays
                // unset.
                state.SkipWithError(error.c_str());
                return;
            }
        }
        // Swapping the order each iteration keeps one side from always running on caches the other
        // has just warmed.
        loadFirst = !loadFirst;
    }
    // Sums of 30 ms and 20 ms give 1.5, however many iterations ran.
    state.counters["load_vs_parse"] = parse.count() > 0 ? static_cast<double>(load.count()) / parse.count() : 0;
}
BENCHMARK(BM_SceneLoadVsJsonParse)->Unit(benchmark::kMillisecond);

// Both strings must match the benchmark's name and its counter's key.
PELVANO_FIGURE({"scene_load_vs_json_parse", 2, true,
                [] { return bench::counter("BM_SceneLoadVsJsonParse", "load_vs_parse"); }});

}  // namespace
