#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "app/GameTypes.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/prefs/PrefsStore.h"
#include "runner/LevelTable.h"
#include "shell/PlayerSettings.h"

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
    frontend_.reset();
    engine_.reset();
}

int App::start() {
    registerGameTypes();
    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& e = *engine_;
    e.setScreenSize(options_.width, options_.height);

    // The seed goes first in the log, so the run a bug report describes can be replayed.
    bool scripted = !options_.script.empty();
    const uint32_t seed = options_.seed ? *options_.seed : scripted ? kScriptSeed : std::random_device{}();
    e.random().seed(seed);
    engine::Log::info("random seed " + std::to_string(seed));

    std::string error;
    std::string assetDir = engine::Assets::defaultDirectory(), sceneDir = engine::defaultSceneDirectory();
    engine::Log::info("assets from " + assetDir + ", scenes from " + sceneDir);
    if (!e.assets().load(assetDir, e.audio(), error)) {
        std::fprintf(stderr, "pelvano: %s\n", error.c_str());
        return 2;
    }
    if (!e.settings().load(sceneDir + "/settings.json", error) || !LevelTable::installFrom(sceneDir, error)) {
        std::fprintf(stderr, "pelvano: %s\n", error.c_str());
        return 2;
    }
    std::vector<engine::DataError> errors;
    if (!data_.load(sceneDir, e.assets(), errors)) {
        for (const auto& err : errors) std::fprintf(stderr, "pelvano: %s\n", err.text().c_str());
        return 2;
    }
    data_.install(e);

    std::string dataDir = dataDirectory(options_);
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "pelvano: cannot use the data folder \"%s\": %s\n", dataDir.c_str(),
                     ec.message().c_str());
        return 2;
    }
    e.device().setPersistentDataPath(dataDir);
    e.setPrefs(std::make_unique<engine::PrefsStore>(dataDir));
    PlayerSettings::apply(e);
    e.device().setOpensLinks(!scripted && !options_.headless);
    if (scripted || options_.headless) {
        // Frames stand for 1/60 s whatever they take; the photo's writer keeps to them too.
        e.time().setFixedStep(kFixedStep);
        e.device().backgroundWrites().followFrames([&t = e.time()] { return t.realtimeSinceStartup(); });
    }

    engine::FrontendOptions fo;
    fo.width = options_.width;
    fo.height = options_.height;
    fo.headless = options_.headless;
    frontend_ = engine::Frontend::create(e, fo, error);
    if (!frontend_) {
        std::fprintf(stderr, "pelvano: %s\n", error.c_str());
        return 2;
    }

    std::string first = options_.scene.empty() ? e.sceneName(0) : options_.scene;
    if (e.sceneIndex(first) < 0) {
        std::fprintf(stderr, "pelvano: there is no scene \"%s\"\n", first.c_str());
        return 2;
    }
    // A scene started directly gets what the start-up scene leaves for every later one (the
    // sound manager, the ads handler), without its splash and switches.
    if (e.sceneIndex(first) != 0) data_.buildPersistentObjects(e, 0);
    e.loadSceneNow(first);
    return 0;
}

bool App::quitting() const { return windowClosed_ || engine_->device().quitRequested(); }

void App::frame(float seconds, bool realTime) {
    if (!frontend_->pumpEvents()) windowClosed_ = true;
    engine::Engine& e = *engine_;
    e.update(seconds);
    frontend_->render();
    e.endFrame();
    if (realTime) frontend_->mixAudio(seconds);
    frontend_->present();
}

void App::fixedFrame() { frame(kFixedStep, false); }

int App::runHeadless() {
    using clock = std::chrono::steady_clock;
    // With --frames as fast as the machine goes; without, paced to real time (nobody
    // watches, but a game left running should not take a whole core).
    const bool paced = options_.frames < 0;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kFixedStep));
    auto next = clock::now();
    for (int frames = 0; !quitting() && (paced || frames < options_.frames); ++frames) {
        fixedFrame();
        if (!paced) continue;
        next += period;
        auto now = clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else if (now - next > period) next = now;  // far behind: no rush to catch up
    }
    return 0;
}

int App::run() {
    if (options_.headless) return runHeadless();
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int frames = 0;
    while (!quitting()) {
        if (options_.frames >= 0 && frames++ >= options_.frames) break;
        // In the background the game stands still (no time passes, no sound plays) and no
        // frames run; the hold is the one a full-screen ad uses, so each lifts only its own.
        const bool background = frontend_->suspended();
        engine_->setHeld(engine::Engine::Hold::Background, background);
        if (background) {
            if (!frontend_->pumpEvents()) windowClosed_ = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = clock::now();
            continue;
        }
        auto now = clock::now();
        float seconds = std::chrono::duration<float>(now - last).count();
        last = now;
        seconds = std::min(seconds, 0.1f);  // a long stall is not a jump in the game
        frame(seconds, true);
    }
    return 0;
}
