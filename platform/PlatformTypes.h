#pragma once
// Registers the engine's own component types by name, for scene files and messages.
namespace engine {
void registerPlatformTypes();
}
