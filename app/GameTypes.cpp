// The one list of every behaviour type of the game, registered by name.
#include "app/GameTypes.h"

#include "masks/DetermineIsMouseMoving.h"
#include "platform/core/Registry.h"
#include "shell/CoinsManager.h"
#include "shell/DisableMultitouch.h"
#include "shell/DontDestroy.h"
#include "shell/SoundManager.h"

void registerGameTypes() {
    engine::Registry::add<CoinsManager>();
    engine::Registry::add<SoundManager>();
    engine::Registry::add<DontDestroy>();
    engine::Registry::add<DisableMultitouch>();
    engine::Registry::add<DetermineIsMouseMoving>();
}
