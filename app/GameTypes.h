#pragma once
// Registers every behaviour type of the game with the engine's type registry.
void registerGameTypes();

// Puts every piece of process-wide state the game and the engine keep back as a fresh
// process has it: static instances, static callbacks, the pointer-movement flag, the log's
// lines and counts. Between tests, so none sees another's leftovers. A static added to any
// class is added here.
void resetProcessStatics();
