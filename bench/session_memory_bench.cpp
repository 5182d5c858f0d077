// A long session's memory: the real app (headless, at the scripts' fixed step) driven by
// automation scripts through menu-level cycles: the main menu's play button, level 1 from
// the level selection (the switch with its overlay and, every other time, an interstitial
// closed as a player would), the level lost at its first hurdle, and the losing panel's
// menu button home. Once the warm-up has made what the game keeps (the log's ring of recent
// lines among it), the resident memory grows by what the session retains:
// figure session_rss_growth_mb_per_1000_cycles (goal under 1 MB).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/App.h"
#include "app/Script.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"
#include "bench/Figures.h"
#include "bench/ResidentMemory.h"
#include "platform/ads/AdsSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace {

// The warm-up fills the log's ring of recent lines, which then stays as big.
constexpr int kWarmUpCycles = 200;
constexpr int kMeasuredCycles = 1000;

// Level 1 is lost at its first hurdle (the ring is never resized); the losing panel's menu
// button leads home.
const char* kCycle =
    "frames 30\n"
    "tap Canvas/BtnPlay\n"
    "frames 1\n"
    "expect scene SelectionLevel\n"
    "tap Canvas/Levels/Level1\n"
    "expect log CusLevel_1\n"
    "wait 1.6\n";
const char* kLoseAndGoHome =
    "frames 600\n"
    "expect active EndCanvas/LosingPanel true\n"
    "tap EndCanvas/LosingPanel/Menu\n"
    "frames 2\n"
    "expect scene MainMenu\n";

void BM_SessionMenuLevelCycles(benchmark::State& state) {
    char tmpl[] = "/tmp/pelvano-session-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("cannot make a data folder");
        return;
    }
    const std::string dataDir = tmpl;
    engine::Log::silence();
    double growthMb = 0, linesPerCycle = 0;
    for (auto _ : state) {
        Options o;
        o.headless = true;
        o.dataDir = dataDir;
        o.script = "session";  // the fixed step
        App app(o);
        if (app.start() != 0) {
            state.SkipWithError("the game does not start");
            break;
        }
        engine::Engine& e = app.engine();
        e.prefs().setInt("GDPR", 1);
        e.prefs().setInt("setPlayerIndexOnceOnly", 1);
        e.prefs().setInt("playerIndex", -1);
        e.prefs().setInt("FirstPlay", 1);
        AppHost host(app);
        auto parse = [&](const std::string& text) {
            script::Parsed p = script::parseScript(text);
            return p.steps;
        };
        const auto start = parse("wait 3\nexpect scene MainMenu\n");
        const auto cycle = parse(kCycle), loseAndGoHome = parse(kLoseAndGoHome);
        // Every other switch shows a test interstitial before the level; it is closed as a player would.
        // The switch goes on once the ad is closed (the game stands still behind it).
        const auto closeAd = parse("tap AdsOverlay/AdInterstitial/Card/AdClose\nwait 1.6\n");
        const auto inLevel = parse("expect scene CusLevel_1\n");
        if (auto f = script::run(host, start)) {
            state.SkipWithError(("start: " + script::describe(*f, "session")).c_str());
            break;
        }
        double before = 0;
        uint64_t linesBefore = 0;
        bool failed = false;
        for (int i = 0; i < kWarmUpCycles + kMeasuredCycles && !failed; ++i) {
            if (i == kWarmUpCycles) {
                before = bench::residentMb();
                linesBefore = engine::Log::written();
            }
            if (auto f = script::run(host, cycle)) {
                state.SkipWithError(("cycle " + std::to_string(i) + ": " + script::describe(*f, "session")).c_str());
                failed = true;
            } else if (e.ads().adShowing()) {
                if (auto f = script::run(host, closeAd)) {
                    state.SkipWithError(("closing the ad: " + script::describe(*f, "session")).c_str());
                    failed = true;
                }
            }
            if (failed) break;
            if (auto f = script::run(host, inLevel)) {
                state.SkipWithError(("cycle " + std::to_string(i) + ": " + script::describe(*f, "session")).c_str());
                failed = true;
                break;
            }
            if (auto f = script::run(host, loseAndGoHome)) {
                state.SkipWithError(("cycle " + std::to_string(i) + ": " + script::describe(*f, "session")).c_str());
                failed = true;
            }
        }
        if (failed) break;
        growthMb = (bench::residentMb() - before) * 1000.0 / kMeasuredCycles;
        linesPerCycle = static_cast<double>(engine::Log::written() - linesBefore) / kMeasuredCycles;
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    engine::Log::toStderr();
    state.counters["rss_growth_mb_per_1000_cycles"] = growthMb;
    state.counters["cycles"] = kMeasuredCycles;
    state.counters["log_lines_per_cycle"] = linesPerCycle;
}
BENCHMARK(BM_SessionMenuLevelCycles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

PELVANO_FIGURE({"session_rss_growth_mb_per_1000_cycles", 1, true, [] {
                    return bench::counter("BM_SessionMenuLevelCycles/iterations:1", "rss_growth_mb_per_1000_cycles");
                }});
