#pragma once
// The loading overlay that covers slow scene switches: a fresh clone of the resource
// "LoadingCanvas/LoadingCanvas" faded in; the scene switch removes it.
#include <functional>
#include <string>

#include "platform/time/Sequence.h"

namespace engine {
class Engine;
class GameObject;
}

namespace LoadingOverlay {
constexpr const char* kResource = "LoadingCanvas/LoadingCanvas";
// Clones the overlay and fades it in over SECONDS; returns the clone (null if missing).
engine::GameObject* show(engine::Engine& engine, float seconds);

// The overlay switch every interstitial-bearing switch follows, on fixed waits that never
// wait for the ad: overlay in over 0.1 s; after 0.1 s REQUESTAD; after 0.4 s more the
// overlay fades out over 1.4 s; 1 s later the scene switches to TARGET (mid-fade).
engine::Task switchScene(engine::Engine& engine, std::function<void()> requestAd, std::string target);
}  // namespace LoadingOverlay
