// The one list of every behaviour type of the game, registered by name (with the engine's
// own component types first).
#include "app/GameTypes.h"

#include "ads/ADMobCalling.h"
#include "ads/AdsHandler.h"
#include "ads/Policy1.h"
#include "ads/Rateus.h"
#include "ads/ShowRewardVideo.h"
#include "masks/DetermineIsMouseMoving.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Registry.h"
#include "shell/ButtonManager.h"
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
    engine::Registry::add<ButtonManager>();
    engine::Registry::add<AdsHandler>();
    engine::Registry::add<ADMobCalling>();
    engine::Registry::add<ShowRewardVideo>();
    engine::Registry::add<Policy1>();
    engine::Registry::add<Rateus>();
}
