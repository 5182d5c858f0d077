#pragma once
// The game as the app loads it, for benchmarks of whole frames on the real scenes and art.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsHandler.h"
#include "app/GameTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/SceneData.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/sdl/Frontend.h"
#include "runner/LevelTable.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"

namespace bench {

constexpr float kStep = 1.f / 60;

// The game loaded as the app loads it, with the headless front end, at the scripts' fixed
// step. Process-wide instances are reset on both ends, so runs do not see each other.
class Game {
public:
    Game() {
        engine::Log::silence();
        reset();
        registerGameTypes();
    }
    ~Game() {
        frontend_.reset();
        engine_.reset();
        reset();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Loads everything; false with the reason skipped on STATE.
    bool open(benchmark::State& state) {
        engine_ = std::make_unique<engine::Engine>();
        engine::Engine& e = *engine_;
        std::string error;
        if (!e.assets().load(engine::Assets::defaultDirectory(), e.audio(), error)) return skip(state, error);
        const std::string dir = engine::defaultSceneDirectory();
        if (!e.settings().load(dir + "/settings.json", error) || !LevelTable::installFrom(dir, error))
            return skip(state, error);
        std::vector<engine::DataError> errors;
        if (!data_.load(dir, e.assets(), errors))
            return skip(state, "the game's scenes do not load: " + (errors.empty() ? "" : errors[0].text()));
        data_.install(e);
        e.time().setFixedStep(kStep);
        engine::FrontendOptions options;
        options.headless = true;
        frontend_ = engine::Frontend::create(e, options, error);
        if (!frontend_) return skip(state, error);
        return true;
    }

    engine::Engine& e() { return *engine_; }
    engine::Frontend& frontend() { return *frontend_; }

    void frame() {
        frontend_->pumpEvents();
        engine_->update(kStep);
        frontend_->render();
        engine_->endFrame();
        frontend_->present();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Straight into a runner level with the tutorial done and the default skins, as the
    // end-to-end runs start it.
    void startLevel() {
        engine::Engine& e = *engine_;
        e.prefs().setInt("setPlayerIndexOnceOnly", 1);
        e.prefs().setInt("playerIndex", -1);
        e.prefs().setInt("FirstPlay", 1);
        e.loadSceneNow("CusLevel_1");
    }

private:
    static void reset() {
        AdsHandler::resetForTests();
        GameManager::resetForTests();
        SoundManager::resetForTests();
    }
    static bool skip(benchmark::State& state, const std::string& why) {
        state.SkipWithError(why.c_str());
        return false;
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::GameData data_;
    std::unique_ptr<engine::Frontend> frontend_;
};

}  // namespace bench
