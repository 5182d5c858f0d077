#pragma once
// The loading overlay that covers slow scene switches: a fresh clone of the resource
// "LoadingCanvas/LoadingCanvas" faded in; the scene switch removes it.
namespace engine {
class Engine;
class GameObject;
}

namespace LoadingOverlay {
constexpr const char* kResource = "LoadingCanvas/LoadingCanvas";
// Clones the overlay and fades it in over SECONDS; returns the clone (null if missing).
engine::GameObject* show(engine::Engine& engine, float seconds);
}  // namespace LoadingOverlay
