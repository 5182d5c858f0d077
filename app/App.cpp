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
#include "platform/device/Host.h"
#include "platform/prefs/PrefsStore.h"
#include "runner/LevelTable.h"
#include "shell/PlayerSettings.h"

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
    // The front end was created on the engine, so it goes first. The engine is then dropped before
    // data_, which was installed into it and which member order alone would destroy earlier.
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
    // A closed window only sets the flag; this frame still runs to its end, and the loops see the
    // flag before the next one.
    if (!frontend_->pumpEvents()) windowClosed_ = true;
    engine::Engine& e = *engine_;
    e.update(seconds);
    frontend_->render();
    e.endFrame();
    // Sound is mixed for the real time that passed, so fixed-step frames leave it out.
    if (realTime) frontend_->mixAudio(seconds);
    frontend_->present();
}

void App::fixedFrame() { frame(kFixedStep, false); }

bool App::moreThisTurn(Clock::time_point began) const {
    // A page's turn is one display refresh: headless, frames that need not wait for real
    // time fill part of it and the rest is the browser's. In a window a script shows each
    // frame, as on the desktop, where presenting waits for the display; a native loop runs
    // one frame a turn.
    constexpr auto kSlice = std::chrono::milliseconds(10);
    return engine::host::pacesFrames() && options_.headless && Clock::now() - began < kSlice;
}

std::optional<int> App::headlessTurn() {
    // With --frames as fast as the machine goes; without, paced to real time (nobody
    // watches, but a game left running should not take a whole core).
    const bool paced = options_.frames < 0;
    const auto began = Clock::now();
    do {
        if (quitting() || (!paced && frames_ >= options_.frames)) return 0;
        fixedFrame();
        ++frames_;
    } while (!paced && moreThisTurn(began));
    if (paced && !engine::host::pacesFrames()) {
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFixedStep));
        if (frames_ == 1) next_ = began;
        next_ += period;
        auto now = Clock::now();
        if (next_ > now) std::this_thread::sleep_until(next_);
        else if (now - next_ > period) next_ = now;  // far behind: no rush to catch up
    }
    return std::nullopt;
}

std::optional<int> App::turn() {
    if (options_.headless) return headlessTurn();
    if (quitting()) return 0;
    if (options_.frames >= 0 && frames_++ >= options_.frames) return 0;
    if (last_ == Clock::time_point{}) last_ = Clock::now();
    // In the background the game stands still (no time passes, no sound plays) and no
    // frames run; the hold is the one a full-screen ad uses, so each lifts only its own.
    const bool background = frontend_->suspended();
    engine_->setHeld(engine::Engine::Hold::Background, background);
    if (background) {
        if (!frontend_->pumpEvents()) windowClosed_ = true;
        if (!engine::host::pacesFrames()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last_ = Clock::now();
        return std::nullopt;
    }
    auto now = Clock::now();
    float seconds = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    seconds = std::min(seconds, 0.1f);  // a long stall is not a jump in the game
    frame(seconds, true);
    return std::nullopt;
}

int App::run() {
    return engine::host::runFrames([this] { return turn(); });
}
