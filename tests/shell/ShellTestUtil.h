#pragma once
// Shared set-up for the shell tests: a fresh engine at 60 frames a second with the game's
// process-wide state reset.
#include <cmath>

#include "masks/DetermineIsMouseMoving.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/CoinsManager.h"
#include "shell/DontDestroy.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"

namespace shelltest {

constexpr float kStep = 1.f / 60;

inline void resetGameStatics() {
    CoinsManager::resetForTests();
    SoundManager::resetForTests();
    GameManager::resetForTests();
    DontDestroy::resetForTests();
    DetermineIsMouseMoving::resetForTests();
    engine::Log::clear();
}

// Steps as many frames as SECONDS last at the fixed step.
inline void advance(engine::Engine& e, float seconds) {
    int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) e.step(0);
}

}  // namespace shelltest
