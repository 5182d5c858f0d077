/*
 * Routes the game's ad requests to the mediation package, to one chosen network of its list, or
 * directly to the engine ad network and Chartboost. At start the consent is passed on, the package
 * is started and the object becomes the listener for AppLovin events. Show requests come later,
 * and their results return through callbacks that write log lines or run the static `callback`.
 * Callbacks into this object hold an engine::Ref and test it first, since an ad may outlast the
 * object that asked for it.
 */
#include "ads/AdsHandler.h"

#include <exception>

#include "platform/ads/Ads.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "ads/Guarded.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/PrefsKeys.h"

// Instance() hands out a dispatcher that belongs to no scene object, so the dispatcher
// reaches the engine as the process's current one, never through its own object.
namespace {

engine::Engine& eng() { return engine::Engine::current(); }

engine::AdsMediation& mediation() { return engine::AdsMediation::instance(); }

// The two states are absolute, not counted: a repeated freeze writes time scale 0 again, and a
// single resume writes 1.
void setFrozen(bool frozen) {
    eng().time().setTimeScale(frozen ? 0.f : 1.f);
    eng().audio().setPaused(frozen);
}

}  // namespace

std::unique_ptr<AdsHandler> AdsHandler::instance;
AdsHandler::CallBack AdsHandler::callback;

void AdsHandler::describe(engine::TypeBuilder<AdsHandler>& b) {
    b.name("AdsHandler")
        .field("EngineAndroid", &AdsHandler::EngineAndroid)
        .field("EngineIOS", &AdsHandler::EngineIOS)
        .field("bannerPositionTop", &AdsHandler::bannerPositionTop)
        .field("TestMode", &AdsHandler::TestMode)
        .op("ShowIntestitial", &AdsHandler::ShowIntestitial)
        .op("ShowIntestitialAdmob", &AdsHandler::ShowIntestitialAdmob)
        .op("ShowIntestitialApplovin", &AdsHandler::ShowIntestitialApplovin)
        .op("ShowEngineAdMediation", &AdsHandler::ShowEngineAdMediation)
        .op("ShowChartboost", &AdsHandler::ShowChartboost)
        .op("ChartboostInit", &AdsHandler::ChartboostInit)
        .op("ShowEngineAdLocal", &AdsHandler::ShowEngineAdLocal)
        .op("LoadEngineAD", &AdsHandler::LoadEngineAD)
        .op("ShowBanner", &AdsHandler::ShowBanner)
        .op("HideBanner", &AdsHandler::HideBanner)
        .op("RemoveBanner", &AdsHandler::RemoveBanner)
        .op("ShowRewardedVedioMediation", &AdsHandler::ShowRewardedVedioMediation)
        .op("ShowRewardedVideoEngine", &AdsHandler::ShowRewardedVideoEngine)
        .op("onAppLovinEventReceived", &AdsHandler::onAppLovinEventReceived)
        .op("WithdrawConsent", &AdsHandler::WithdrawConsent);
}

// The static pointer keeps ownership, so callers must not delete what they get here.
AdsHandler* AdsHandler::Instance() {
    if (!instance) instance = std::make_unique<AdsHandler>();
    return instance.get();
}

// Pointers handed out earlier by Instance() dangle after this; the next call builds a new
// dispatcher with default fields.
void AdsHandler::resetForTests() {
    instance.reset();
    callback.clear();
}

void AdsHandler::PlayEngineVideoAdLocal(Callback<bool> onVideoPlayed) {
    // The body may capture by reference because guarded() runs it before returning. The result
    // callback inside copies onVideoPlayed instead, as it may run after this call has ended.
    guarded("From EngineAds PlayEngineVideoAdLocal method ", [&] {
        auto& network = engine::EngineAdNetwork::instance();
        if (!network.isReady(engine::EngineAdNetwork::kRewardedPlacement)) return;
        engine::EngineAdNetwork::ShowOptions options;
        options.resultCallback = [onVideoPlayed](engine::ShowResult result) {
            // Calling an empty std::function would raise, so a caller that passes none is skipped.
            if (onVideoPlayed) onVideoPlayed(result == engine::ShowResult::Finished);
        };
        network.show(engine::EngineAdNetwork::kRewardedPlacement, std::move(options));
    });
}

// The stored value must be exactly 1; the 0 written by WithdrawConsent reads as no consent.
bool AdsHandler::PlayerConsent() { return eng().prefs().getInt(PrefsKeys::GDPR) == 1; }

void AdsHandler::onStart() {
    // Only the player gives consent (the consent screen's let's-play); a choice taken back
    // stays taken back over later starts.
    mediation().setUserConsent(PlayerConsent());
    engine::Log::info("Ads Initialize calling ");
    // Has to follow setUserConsent: starting the package also starts its networks, which need the
    // player's choice by then.
    mediation().initialize();
    // This object is about to become the AppLovin listener, so it must outlive the scene for later
    // events to find it.
    eng().markPersistent(gameObject());
    engine::AppLovin::instance().setListener(gameObject());
}

void AdsHandler::WithdrawConsent() {
    // Clearing only the running package would not last, since onStart reads the stored value again
    // and would bring the consent back.
    eng().prefs().setInt(PrefsKeys::GDPR, 0);
    mediation().setUserConsent(false);
    engine::Log::info("Consent withdrawn");
}

// Builds the close handler shared by the mediated and single-network interstitials. The Ref is
// tested when the ad closes, so a handler that outlives this object does nothing.
engine::AdClosedAction AdsHandler::closedAction() {
    return [self = engine::Ref<AdsHandler>(this)] {
        if (self) self->InterstitialClosed();
    };
}

void AdsHandler::ShowIntestitial() {
    guarded(" from show interstitial Method ", [&] {
        mediation().showInterstitial(closedAction());
        engine::Log::info("Intestitial Calling " + std::to_string(mediation().interstitialAdvertisers().size()));
    });
}

// Goes through the whole list without stopping at a match, so two ready entries of one network are
// both asked to show. A matching entry with nothing ready leaves just its log line, and a network
// absent from the list leaves none.
void AdsHandler::walkAdvertisers(std::string_view network) {
    for (const engine::AdvertiserEntry& entry : mediation().allAdvertisers()) {
        if (entry.networkName() != network) continue;
        engine::Log::info("Calling form " + entry.networkName());
        if (entry.adapter().isInterstitialAvailable()) entry.adapter().showInterstitial(closedAction());
    }
}

void AdsHandler::ShowIntestitialAdmob() {
    // walkAdvertisers has no guard of its own, so its callers wrap it and supply the prefix that
    // tells in the log which request failed.
    guarded("From Admob method ", [&] { walkAdvertisers(engine::adnetwork::AdMob); });
}

void AdsHandler::ShowIntestitialApplovin() {
    guarded("From Applovin method ", [&] { walkAdvertisers(engine::adnetwork::AppLovin); });
}

void AdsHandler::ShowEngineAdMediation() {
    guarded("From EngineAds ShowEngineAdMediation method ", [&] { walkAdvertisers(engine::adnetwork::EngineAds); });
}

// The same walk as walkAdvertisers with more logging. In a list of three entries with one for
// Chartboost, "Chartboost Click." is written three times and "Calling form" once.
void AdsHandler::ShowChartboost() {
    guarded("From chartboost ", [&] {
        const auto& entries = mediation().allAdvertisers();
        engine::Log::info("in Chartboost : " + std::to_string(entries.size()));
        for (const engine::AdvertiserEntry& entry : entries) {
            engine::Log::info("Chartboost Click.");
            if (entry.networkName() != engine::adnetwork::Chartboost) continue;
            engine::Log::info("Calling form " + entry.networkName());
            if (entry.adapter().isInterstitialAvailable()) entry.adapter().showInterstitial(closedAction());
            else engine::Log::info("No Chartboost Ads available.");
        }
    });
}

void AdsHandler::ChartboostInit() {
    guarded("From chartboost ChartboostInit method ", [] {
        // This goes to the Chartboost SDK itself, whereas ShowChartboost reaches the network
        // through an entry of the mediation list.
        engine::Chartboost::instance().cacheInterstitial(engine::Chartboost::kDefaultLocation);
    });
}

void AdsHandler::ShowEngineAdLocal() {
    guarded("From EngineAds ShowEngineAdLocal method ", [&] {
        auto& network = engine::EngineAdNetwork::instance();
        if (network.isReady()) {
            network.show();
            return;
        }
        // Nothing is shown on this path; an ad appears on a later call that finds the network
        // ready. LoadEngineAD catches its own failures, so the line below is written even when
        // initialising failed.
        LoadEngineAD();
        engine::Log::info("Load Request again");
    });
}

void AdsHandler::LoadEngineAD() {
    guarded("From EngineAds LoadEngineAD method ", [&] {
        auto& network = engine::EngineAdNetwork::instance();
        // Where the network is not supported, this returns without a log line.
        if (network.isSupported()) network.initialize(EngineAndroid, TestMode);
    });
}

void AdsHandler::ShowBanner() {
    // The field is read at each call, so a change takes effect with the next ShowBanner.
    if (bannerPositionTop) {
        mediation().showBanner(engine::BannerPosition::Top, engine::BannerType::Smart);
        engine::Log::info("Banner Ads Top call ");
    } else {
        mediation().showBanner(engine::BannerPosition::Bottom, engine::BannerType::Smart);
        engine::Log::info("Banner Ads Bottom call ");
    }
}

void AdsHandler::HideBanner() { mediation().hideBanner(); }

// Does exactly what HideBanner does; describe() registers both names, so a scene control may use
// either.
void AdsHandler::RemoveBanner() { mediation().hideBanner(); }

void AdsHandler::ShowRewardedVedioMediation() {
    mediation().showRewardedVideo([self = engine::Ref<AdsHandler>(this)](bool completed, std::string advertiser) {
        if (self) self->CompleteMethod(completed, std::move(advertiser));
    });
}

void AdsHandler::ShowRewardedVideoEngine() {
    // A failing show is logged like the other network calls rather than escaping the button.
    guarded("From EngineAds ShowRewardedVideoEngine method ", [&] {
        engine::EngineAdNetwork::ShowOptions options;
        // The callback is prepared before the ready test. If the network is not ready, the options
        // are dropped unused and the press only starts loading.
        options.resultCallback = [self = engine::Ref<AdsHandler>(this)](engine::ShowResult result) {
            if (self) self->AdCallbackhandler(result);
        };
        auto& network = engine::EngineAdNetwork::instance();
        if (network.isReady(engine::EngineAdNetwork::kRewardedPlacement))
            network.show(engine::EngineAdNetwork::kRewardedPlacement, std::move(options));
        else LoadEngineAD();
    });
}

void AdsHandler::InterstitialClosed() {
    if (mediation().debug()) engine::Log::info("Interstitial closed -> Resume Game ");
}

// Works only in debug mode, where the line goes to the log and to the package's debug text. For
// completed true and advertiser "AdMob" it reads "Closed rewarded from: AdMob -> Completed True".
// It does not run `callback`, which belongs to ShowRewardedVideoEngine.
void AdsHandler::CompleteMethod(bool completed, std::string advertiser) {
    if (!mediation().debug()) return;
    std::string line = "Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False");
    engine::Log::info(line);
    mediation().setDebugText(line);
}

// Only a finished video runs `callback`, so the handlers attached there need not test the result
// themselves.
void AdsHandler::AdCallbackhandler(engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Failed:
            engine::Log::error("Ad Failed to show.");
            break;
        case engine::ShowResult::Skipped:
            engine::Log::info("Ad Skipped. No reward.");
            break;
        case engine::ShowResult::Finished:
            engine::Log::info("Ad Finished. Rewarding player...");
            // The handlers stay attached after the run, so the next finished video runs them
            // again.
            if (callback) callback();
            break;
        default:
            break;
    }
}

// This handler and the two below only record the event; they neither freeze the game nor run a
// callback.
void AdsHandler::onInterstitialEvent(std::string eventName, std::string msg) {
    engine::Log::info("handler onAdmobEvent---" + eventName + "   " + msg);
}

void AdsHandler::onBannerEvent(std::string eventName, std::string msg) {
    engine::Log::info("handler onAdmobBannerEvent---" + eventName + "   " + msg);
}

void AdsHandler::onRewardedVideoEvent(std::string eventName, std::string msg) {
    engine::Log::info("handler onRewardedVideoEvent---" + eventName + "   " + msg);
}

void AdsHandler::onAppLovinEventReceived(std::string ev) {
    engine::Log::info(ev);
    // The comparison is exact, case included. "VIDEOBEGAN" sets time scale 0 and pauses the audio,
    // and "VIDEOSTOPPED" sets 1 and resumes it.
    if (ev == "DISPLAYEDINTER" || ev == "VIDEOBEGAN") setFrozen(true);
    else if (ev == "HIDDENINTER" || ev == "VIDEOSTOPPED") setFrozen(false);
    // "LOADEDINTER", "LOADFAILED" and texts carrying "REWARDAPPROVEDINFO" change nothing.
}
