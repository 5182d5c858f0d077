#pragma once
// Shared by the shell tests: the fixed step and frames advanced by seconds.
#include <cmath>

#include "masks/DetermineIsMouseMoving.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/CoinsManager.h"
#include "shell/DontDestroy.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"
#include "tests/support/TestKit.h"

namespace shelltest {

constexpr float kStep = 1.f / 60;

// Steps as many frames as SECONDS last at the fixed step.
using testkit::advance;

}  // namespace shelltest
