#pragma once
// Registers every behaviour type of the game with the engine's type registry.
void registerGameTypes();
