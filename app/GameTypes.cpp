// The one list of every behaviour type of the game, registered by name (with the engine's
// own component types first).
#include "app/GameTypes.h"

#include "ads/ADMobCalling.h"
#include "ads/AdsHandler.h"
#include "ads/Policy1.h"
#include "ads/Rateus.h"
#include "ads/ShowRewardVideo.h"
#include "cooking/OvenRun.h"
#include "cooking/DragGoal.h"
#include "cooking/PassOn.h"
#include "cooking/ShowHintOnce.h"
#include "cooking/ToolEntrance.h"
#include "cooking/AnimationCompleted.h"
#include "cooking/DragForEggs.h"
#include "cooking/DragForFlourSpoon.h"
#include "cooking/DragForSpoon.h"
#include "cooking/DragDual.h"
#include "cooking/DragForVelna.h"
#include "cooking/DragKnife.h"
#include "cooking/DragTray.h"
#include "cooking/OvenButton.h"
#include "cooking/OvenManager.h"
#include "cooking/FallToSpot.h"
#include "cooking/SetToppings.h"
#include "cooking/SlideOutHandOver.h"
#include "cooking/DragForPipebag.h"
#include "cooking/PlayTweensInArea.h"
#include "cooking/ActivateOnCall.h"
#include "masks/DragMultipleObjs.h"
#include "masks/DragPacket.h"
#include "masks/SimpleDrag.h"
#include "masks/SimpleDrag3D.h"
#include "masks/DetermineIsMouseMoving.h"
#include "masks/BitmapMask.h"
#include "masks/CreateEatingMasks.h"
#include "masks/CreatePeelingMasks.h"
#include "masks/Eat.h"
#include "masks/PeelingCompleteCheck.h"
#include "masks/PeelingPipebag.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "runner/CreateLevel.h"
#include "runner/cusLevel1Manager.h"
#include "runner/cusPlayerColliderController.h"
#include "runner/DistanceCalculate.h"
#include "runner/emove.h"
#include "runner/Explode.h"
#include "runner/Explosion.h"
#include "runner/ExplosionCustomized.h"
#include "runner/FollowPlayer.h"
#include "runner/Level1Manager.h"
#include "runner/LevelTable.h"
#include "runner/PlayerColliderController.h"
#include "runner/PlayerController.h"
#include "runner/PlayerLimitCollider.h"
#include "runner/playerTweenControllder.h"
#include "runner/ProgressCanvas.h"
#include "runner/ItemsToBuy.h"
#include "runner/MainMenuManager.h"
#include "runner/SelectionLevelManager.h"
#include "runner/SelectItemLockManager.h"
#include "runner/SetHurdles.h"
#include "runner/SetRingLook.h"
#include "runner/SetPlayer.h"
#include "runner/Shatter.h"
#include "runner/StageCreater.h"
#include "runner/WaypointDistanceFromPlayer.h"
#include "shell/ButtonManager.h"
#include "shell/CoinsManager.h"
#include "shell/DisableMultitouch.h"
#include "shell/DontDestroy.h"
#include "shell/ExitGame.h"
#include "shell/FadeScreen.h"
#include "shell/GameManager.h"
#include "shell/GoBack.h"
#include "shell/LoadNextScene.h"
#include "shell/Policy.h"
#include "shell/SceneMusic.h"
#include "shell/SettingsCard.h"
#include "shell/SoundCue.h"
#include "shell/SoundManager.h"
#include "ui/BlueLightFlicker.h"
#include "ui/HandHint.h"
#include "ui/LightGlow.h"
#include "ui/HandHintMeshes.h"
#include "ui/ProgressBarManager.h"
#include "ui/RedLightFlicker.h"
#include "ui/RotateCircle.h"
#include "ui/BtnInOutManager.h"
#include "ui/ButtonClick.h"
#include "ui/CameraKeepsHeight.h"
#include "ui/LandscapeLayout.h"
#include "ui/CaptureScreenshot.h"
#include "ui/FollowEyes.h"
#include "ui/HelperPreTween.h"
#include "ui/HelperPreTweenSprites.h"
#include "ui/HorizonBarManager.h"
#include "ui/PixelDensityCamera.h"
#include "ui/ScaleWithCamera.h"
#include "ui/SpriteButton.h"
#include "ui/ToolkitScaleWithCamera.h"

// App::start calls this before it loads the scene data, so the types are known by the time the
// data names them. A new behaviour needs its header included above and a line here. The line gives
// only the class; the name, fields and operations are set out in the type's static describe, as in
// Rateus::describe.
void registerGameTypes() {
    engine::registerPlatformTypes();
    // A type that keeps static state needs a line in resetProcessStatics too, as CoinsManager and
    // SoundManager have.
    engine::Registry::add<CoinsManager>();
    engine::Registry::add<SoundManager>();
    engine::Registry::add<SceneMusic>();
    engine::Registry::add<SoundCue>();
    engine::Registry::add<DontDestroy>();
    engine::Registry::add<DisableMultitouch>();
    engine::Registry::add<DetermineIsMouseMoving>();
    engine::Registry::add<LoadNextScene>();
    // A separate type from Policy1 further down, which comes from the ads folder; the two are
    // registered side by side.
    engine::Registry::add<Policy>();
    engine::Registry::add<FadeScreen>();
    engine::Registry::add<ExitGame>();
    engine::Registry::add<GoBack>();
    engine::Registry::add<SettingsCard>();
    engine::Registry::add<ButtonManager>();
    // This entry serves the dispatcher placed in the start-up scene. The one
    // AdsHandler::Instance() makes for itself keeps the default fields, so values set in scene
    // data do not reach it.
    engine::Registry::add<AdsHandler>();
    // Its describe offers the request and show operations and no fields; the HandleOn methods are
    // left out of it.
    engine::Registry::add<ADMobCalling>();
    // The itemName field doubles as the preferences key, so changing its value in a scene loses
    // the unlock a player has stored under the old one.
    engine::Registry::add<ShowRewardVideo>();
    // The account field starts as None, so a button whose data does not set it opens nothing.
    engine::Registry::add<Policy1>();
    engine::Registry::add<Rateus>();
    // The cus types do not replace Level1Manager and PlayerColliderController; each is a type of
    // its own, and all four stay registered.
    engine::Registry::add<cusLevel1Manager>();
    // Renaming a class does not rename it for the data: the registered name is a string in
    // describe, like b.name("Rateus"), and the compiler does not compare the two.
    engine::Registry::add<playerTweenControllder>();
    engine::Registry::add<PlayerController>();
    engine::Registry::add<PlayerLimitCollider>();
    engine::Registry::add<cusPlayerColliderController>();
    engine::Registry::add<Level1Manager>();
    engine::Registry::add<PlayerColliderController>();
    engine::Registry::add<SelectionLevelManager>();
    engine::Registry::add<MainMenuManager>();
    engine::Registry::add<ItemsToBuy>();
    engine::Registry::add<SelectItemLockManager>();
    engine::Registry::add<SetPlayer>();
    engine::Registry::add<SetHurdles>();
    engine::Registry::add<SetRingLook>();
    engine::Registry::add<FollowPlayer>();
    engine::Registry::add<Explosion>();
    engine::Registry::add<Shatter>();
    engine::Registry::add<Explode>();
    engine::Registry::add<ExplosionCustomized>();
    engine::Registry::add<ProgressCanvas>();
    engine::Registry::add<StageCreater>();
    engine::Registry::add<emove>();
    engine::Registry::add<DistanceCalculate>();
    engine::Registry::add<WaypointDistanceFromPlayer>();
    // LevelTable, from the same folder, has no line here: App::start fills it from the scene
    // folder instead.
    engine::Registry::add<CreateLevel>();
    engine::Registry::add<ToolEntrance>();
    engine::Registry::add<DragGoal>();
    engine::Registry::add<PassOn>();
    engine::Registry::add<ShowHintOnce>();
    engine::Registry::add<HandHint>();
    engine::Registry::add<HandHintMeshes>();
    engine::Registry::add<DragForEggs>();
    engine::Registry::add<DragForFlourSpoon>();
    engine::Registry::add<DragForSpoon>();
    engine::Registry::add<DragPacket>();
    engine::Registry::add<AnimationCompleted>();
    engine::Registry::add<DragMultipleObjs>();
    engine::Registry::add<DragForVelna>();
    engine::Registry::add<DragKnife>();
    engine::Registry::add<DragTray>();
    engine::Registry::add<DragDual>();
    engine::Registry::add<SimpleDrag>();
    engine::Registry::add<SimpleDrag3D>();
    engine::Registry::add<OvenManager>();
    engine::Registry::add<OvenButton>();
    engine::Registry::add<ProgressBarManager>();
    engine::Registry::add<RotateCircle>();
    engine::Registry::add<RedLightFlicker>();
    engine::Registry::add<BlueLightFlicker>();
    engine::Registry::add<OvenRun>();
    engine::Registry::add<LightGlow>();
    engine::Registry::add<SetToppings>();
    engine::Registry::add<SlideOutHandOver>();
    engine::Registry::add<SpriteButton>();
    engine::Registry::add<HelperPreTween>();
    engine::Registry::add<HelperPreTweenSprites>();
    engine::Registry::add<HorizonBarManager>();
    engine::Registry::add<BtnInOutManager>();
    engine::Registry::add<CaptureScreenshot>();
    engine::Registry::add<ButtonClick>();
    engine::Registry::add<FollowEyes>();
    engine::Registry::add<PixelDensityCamera>();
    engine::Registry::add<ScaleWithCamera>();
    engine::Registry::add<ToolkitScaleWithCamera>();
    engine::Registry::add<FallToSpot>();
    engine::Registry::add<CameraKeepsHeight>();
    engine::Registry::add<LandscapeLayout>();
    engine::Registry::add<CreatePeelingMasks>();
    engine::Registry::add<PeelingCompleteCheck>();
    engine::Registry::add<DragForPipebag>();
    engine::Registry::add<PlayTweensInArea>();
    engine::Registry::add<ActivateOnCall>();
    engine::Registry::add<PeelingPipebag>();
    engine::Registry::add<CreateEatingMasks>();
    engine::Registry::add<Eat>();
    // GameManager is not in this list; its header is included for the reset below.
    engine::Registry::add<BitmapMask>();
}

// Statics outlive an App: its destructor frees the front end and the engine, but instances,
// delegates and the log's counts would carry over into the next run in the same process. Call it
// between runs, not during one, since it empties the level table and drops handlers that live
// objects may have attached. The type registry is not touched here; the next App::start calls
// registerGameTypes again.
void resetProcessStatics() {
    // Handlers left in these delegates could still refer to objects of an engine that is gone.
    CoinsManager::resetForTests();           // myDelegate, delegateAddCoin, delegateAddCoinHidden
    SoundManager::resetForTests();           // instance
    GameManager::resetForTests();            // instance
    DontDestroy::resetForTests();            // created
    DetermineIsMouseMoving::resetForTests(); // isMouseMoving
    ProgressCanvas::resetForTests();         // delegateFillAmount
    // Attaching to callback only ever appends, so without this a second run would call the first
    // run's handlers along with its own. The next Instance() call makes a new dispatcher.
    AdsHandler::resetForTests();             // instance, callback
    // An empty table stays in place until App::start installs the one from the scene folder, so
    // code that needs levels must install its own or wait for that.
    LevelTable::install({});                 // the level table start-up reads
    // Comes after the resets above, so that a line logged by one of them is cleared as well.
    engine::Log::clear();                    // recent lines, counts, watched fragments
    // The log's target can be chosen with --log, so an earlier run may have left a different sink
    // in place.
    engine::Log::toStderr();                 // the sink, as a fresh process has it
    engine::Log::echoProblemsToStderr(false);
}
