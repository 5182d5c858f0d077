// The one list of every behaviour type of the game, registered by name.
#include "app/GameTypes.h"

void registerGameTypes() {}
