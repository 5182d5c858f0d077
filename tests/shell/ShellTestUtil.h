#pragma once
// Shared by the shell tests: the fixed step and frames advanced by seconds.
#include <cmath>
#include <string>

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

// The loading overlay as its resource file: a root with the fade, and the two images it fades.
inline const std::string kLoadingOverlayFile = "resources/LoadingCanvas/LoadingCanvas.json";
inline const std::string kLoadingOverlay = R"({"object": {"name": "LoadingCanvas",
    "components": [{"type": "FadeScreen"}], "children": [{"name": "Panel", "children": [
      {"name": "LoadingImg", "components": [{"type": "UIImage", "color": [1, 1, 1, 0]}],
       "children": [{"name": "Image", "components": [{"type": "UIImage", "color": [1, 1, 1, 0]}]}]}]}]}})";

}  // namespace shelltest
