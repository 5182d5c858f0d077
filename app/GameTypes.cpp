// The one list of every behaviour type of the game, registered by name (with the engine's
// own component types first).
#include "app/GameTypes.h"

#include "masks/DetermineIsMouseMoving.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Registry.h"
#include "shell/CoinsManager.h"
#include "shell/DisableMultitouch.h"
#include "shell/DontDestroy.h"
#include "shell/ExitGame.h"
#include "shell/FadeScreen.h"
#include "shell/LoadNextScene.h"
#include "shell/Policy.h"
#include "shell/SoundManager.h"

void registerGameTypes() {
    engine::registerPlatformTypes();
    engine::Registry::add<CoinsManager>();
    engine::Registry::add<SoundManager>();
    engine::Registry::add<DontDestroy>();
    engine::Registry::add<DisableMultitouch>();
    engine::Registry::add<DetermineIsMouseMoving>();
    engine::Registry::add<LoadNextScene>();
    engine::Registry::add<Policy>();
    engine::Registry::add<FadeScreen>();
    engine::Registry::add<ExitGame>();
}
