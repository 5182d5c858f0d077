/*
 * Implements the simulated SDK classes of four ad networks on top of the state in AdsSystem::Impl.
 * A call first passes the simulated failure check for its network, then starts a load in a slot or
 * asks showAd to put a ready ad on screen. Closing the ad comes back through the callback given to
 * showAd, which reports to the game. AdMob differs: its interstitials are shared objects with
 * their own state and events, and their loads wait in adMobLoads.
 */
#include "platform/ads/AdNetworks.h"

#include <algorithm>
#include <iterator>

#include "platform/ads/AdsInternal.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// The engine is looked up on every call, so the static SDK objects below always work on the
// current engine's state and keep no reference to an earlier one.
AdsSystem::Impl& ads() { return Engine::current().ads().impl(); }
AdsSystem& service() { return Engine::current().ads(); }

// Test values, used only when the settings lack the real ones.
constexpr const char* kTestEngineGameId = "TEST-ENGINEADS-GAME";
constexpr const char* kTestChartboostAppId = "TEST-CHARTBOOST-APP";
constexpr const char* kTestChartboostSignature = "TEST-CHARTBOOST-SIGNATURE";
constexpr const char* kTestAppLovinSdkKey = "TEST-APPLOVIN-SDK-KEY";
constexpr const char* kTestAdMobAppId = "TEST-ADMOB-APP";
constexpr const char* kTestAdMobInterstitialId = "TEST-ADMOB-INTERSTITIAL";

}  // namespace

EngineAdNetwork& EngineAdNetwork::instance() {
    static EngineAdNetwork network;
    return network;
}

bool EngineAdNetwork::isSupported() const { return true; }

void EngineAdNetwork::initialize(std::string_view gameId, bool testMode) {
    auto& s = ads();
    if (s.engineAdsStarted) return;
    // The check precedes the started flag: a failure raised here leaves the network unstarted, and
    // a later call can try again. Once started, further calls return before reaching it.
    s.failIf("engineads", "initialize", adnetwork::EngineAds);
    // The game id only identifies the game to the network; the simulation needs it present.
    std::string id = gameId.empty() ? service().setting("ads.engineads.gameId", kTestEngineGameId) : std::string(gameId);
    (void)id;
    s.engineAdsStarted = true;
    s.engineAdsTestMode = testMode;
    // Both placements begin loading at once, so the game never has to request a first load from
    // this network.
    s.engineVideo = s.newSlot("engineads", true);
    s.engineRewarded = s.newSlot("engineads", true);
    s.startLoad(*s.engineVideo);
    s.startLoad(*s.engineRewarded);
}

bool EngineAdNetwork::isInitialized() const { return ads().engineAdsStarted; }
bool EngineAdNetwork::testMode() const { return ads().engineAdsTestMode; }

AdSlot* AdsSystem::Impl::enginePlacement(std::string_view placement) const {
    if (placement == EngineAdNetwork::kDefaultPlacement) return engineVideo;
    if (placement == EngineAdNetwork::kRewardedPlacement) return engineRewarded;
    return nullptr;
}

bool EngineAdNetwork::isReady() const { return isReady(kDefaultPlacement); }

bool EngineAdNetwork::isReady(std::string_view placement) const {
    auto& s = ads();
    AdSlot* slot = s.enginePlacement(placement);
    // The interstitial cap applies to the default placement only; a rewarded ad stays available
    // while interstitials are capped.
    if (slot && slot != s.engineRewarded && s.interstitialCapped()) return false;
    return slot && slot->state == AdSlot::State::Ready;
}

void EngineAdNetwork::show() { show(kDefaultPlacement); }

void EngineAdNetwork::show(std::string_view placement, ShowOptions options) {
    auto& s = ads();
    // The callback is copied into the lambda because the result may arrive long after options is
    // gone. An empty callback is allowed.
    auto report = [cb = options.resultCallback](ShowResult r) {
        if (cb) cb(r);
    };
    s.failIf("engineads", "show", adnetwork::EngineAds);
    AdSlot* slot = s.enginePlacement(placement);
    if (!slot || slot->state != AdSlot::State::Ready) {
        Log::warning("Ads: EngineAds placement \"" + std::string(placement) + "\" is not ready");
        report(ShowResult::Failed);
        return;
    }
    auto kind = slot == s.engineRewarded ? AdsSystem::Impl::AdKind::Rewarded : AdsSystem::Impl::AdKind::Interstitial;
    // The next load begins when the ad closes, before the game hears the result. The slot is
    // emptied below only if the ad really came up; when showAd refuses, the ready ad is kept and
    // Failed is reported.
    bool up = s.showAd(kind, adnetwork::EngineAds, [&s, slot, report](ShowResult r) {
        s.startLoad(*slot);
        report(r);
    });
    if (up)
        slot->state = AdSlot::State::Empty;
    else
        report(ShowResult::Failed);
}

Chartboost& Chartboost::instance() {
    static Chartboost sdk;
    return sdk;
}

void AdsSystem::Impl::startChartboost() {
    if (chartboostStarted) return;
    // Both ids are needed to talk to the network; only their presence matters here.
    engine.ads().setting("ads.chartboost.appId", kTestChartboostAppId);
    engine.ads().setting("ads.chartboost.signature", kTestChartboostSignature);
    chartboostStarted = true;
}

// Each location has its own slot, made on first use and reused afterwards. Caching "A", "B" and
// "A" again therefore makes two slots.
void Chartboost::cacheInterstitial(std::string_view location) {
    auto& s = ads();
    s.failIf("chartboost", "cache", adnetwork::Chartboost);
    s.startChartboost();
    auto it = s.chartboostCache.find(location);
    if (it == s.chartboostCache.end())
        it = s.chartboostCache.emplace(std::string(location), s.newSlot("chartboost", false)).first;
    s.startLoad(*it->second);
}

bool Chartboost::hasInterstitial(std::string_view location) const {
    auto& s = ads();
    auto it = s.chartboostCache.find(location);
    return !s.interstitialCapped() && it != s.chartboostCache.end() && it->second->state == AdSlot::State::Ready;
}

void Chartboost::showInterstitial(std::string_view location, AdClosedAction onClosed) {
    auto& s = ads();
    s.failIf("chartboost", "show", adnetwork::Chartboost);
    // This also proves that the location is in the cache, which lets the next line use the result
    // of find unchecked. When nothing is ready the call returns without running onClosed.
    if (!hasInterstitial(location)) return;
    AdSlot* slot = s.chartboostCache.find(location)->second;
    // Closing does not start another load here; the game has to call cacheInterstitial again for
    // the next ad.
    if (s.showAd(AdsSystem::Impl::AdKind::Interstitial, adnetwork::Chartboost, [onClosed](ShowResult) {
            if (onClosed) onClosed();
        }))
        slot->state = AdSlot::State::Empty;
}

AppLovin& AppLovin::instance() {
    static AppLovin sdk;
    return sdk;
}

// Both AppLovin slots are created here and not before, so the availability checks test the slot
// pointer first and the preload calls run this before touching a slot.
void AdsSystem::Impl::startAppLovin() {
    if (appLovinStarted) return;
    failIf("applovin", "initialize", adnetwork::AppLovin);
    engine.ads().setting("ads.applovin.sdkKey", kTestAppLovinSdkKey);
    appLovinStarted = true;
    appLovinInter = newSlot("applovin", false);
    // Only the interstitial slot reports the end of its load to the listener. The rewarded slot
    // gets no such handler, so its readiness has to be polled with hasRewardedVideo.
    appLovinInter->onLoadEnd = [this](bool filled) { appLovinEvent(filled ? "LOADEDINTER" : "LOADFAILED"); };
    appLovinRewarded = newSlot("applovin", false);
}

void AdsSystem::Impl::appLovinEvent(const char* text) {
    // Without a live listener the event is dropped, not queued for one set later.
    if (GameObject* l = appLovinListener.get())
        engine.sendMessage(l, "onAppLovinEventReceived", MessageArg(text), false);
}

void AppLovin::initialize() { ads().startAppLovin(); }
bool AppLovin::isInitialized() const { return ads().appLovinStarted; }
void AppLovin::setListener(GameObject* listener) { ads().appLovinListener = listener; }
GameObject* AppLovin::listener() const { return ads().appLovinListener.get(); }

void AppLovin::preloadInterstitial() {
    auto& s = ads();
    s.failIf("applovin", "load", adnetwork::AppLovin);
    s.startAppLovin();
    s.startLoad(*s.appLovinInter);
}

bool AppLovin::hasPreloadedInterstitial() const {
    auto& s = ads();
    return !s.interstitialCapped() && s.appLovinInter && s.appLovinInter->state == AdSlot::State::Ready;
}

void AppLovin::showInterstitial(AdClosedAction onClosed) {
    auto& s = ads();
    s.failIf("applovin", "show", adnetwork::AppLovin);
    if (!hasPreloadedInterstitial()) return;
    // The listener gets DISPLAYEDINTER once showAd has accepted the ad and HIDDENINTER on closing,
    // ahead of onClosed. A refused ad sends neither event and keeps its slot ready.
    bool up = s.showAd(AdsSystem::Impl::AdKind::Interstitial, adnetwork::AppLovin, [&s, onClosed](ShowResult) {
        s.appLovinEvent("HIDDENINTER");
        if (onClosed) onClosed();
    });
    if (!up) return;
    s.appLovinInter->state = AdSlot::State::Empty;
    s.appLovinEvent("DISPLAYEDINTER");
}

void AppLovin::preloadRewardedVideo() {
    auto& s = ads();
    s.failIf("applovin", "load", adnetwork::AppLovin);
    s.startAppLovin();
    s.startLoad(*s.appLovinRewarded);
}

bool AppLovin::hasRewardedVideo() const {
    auto& s = ads();
    return s.appLovinRewarded && s.appLovinRewarded->state == AdSlot::State::Ready;
}

void AppLovin::showRewardedVideo(std::function<void(bool)> onDone) {
    auto& s = ads();
    s.failIf("applovin", "show", adnetwork::AppLovin);
    if (!hasRewardedVideo()) return;
    bool up = s.showAd(AdsSystem::Impl::AdKind::Rewarded, adnetwork::AppLovin, [&s, onDone](ShowResult r) {
        s.appLovinEvent("VIDEOSTOPPED");
        // The flag is true only for Finished, so a video that ended in another way must not be
        // rewarded.
        if (onDone) onDone(r == ShowResult::Finished);
    });
    if (!up) return;
    s.appLovinRewarded->state = AdSlot::State::Empty;
    s.appLovinEvent("VIDEOBEGAN");
}

void AdMobEvent::add(AdMobHandler handler, const Object* owner) {
    // The owned flag is kept beside the weak token because an expired token alone cannot be told
    // from a handler that was added without an owner.
    Entry entry{std::move(handler), {}, owner != nullptr};
    if (owner) entry.owner = owner->lifeToken();
    (raising_ ? added_ : handlers_).push_back(std::move(entry));
}

// Handlers may add handlers or raise the event again while it runs. New entries wait in added_
// meanwhile, since growing handlers_ would invalidate the loop's references, and they are first
// called by a later raise.
void AdMobEvent::raise(AdMobInterstitial& sender, const AdEventArgs& args) {
    ++raising_;
    for (Entry& h : handlers_) {
        if (h.owned) {
            // An owner that has been destroyed silences its handler, even if something still holds
            // the token.
            auto token = h.owner.lock();
            if (!token || !token->object) continue;
        }
        h.handler(sender, args);
    }
    // Only the outermost raise merges: with one raise nested in another the counter goes from 2 to
    // 1 without merging, then from 1 to 0 with it.
    if (--raising_ == 0 && !added_.empty()) {
        std::move(added_.begin(), added_.end(), std::back_inserter(handlers_));
        added_.clear();
    }
}

std::shared_ptr<AdMobInterstitial> AdMobInterstitial::create(std::string adUnitId) {
    // Instances must be held by a shared_ptr, because load and show call shared_from_this, which
    // throws for an object that has no such owner.
    return std::shared_ptr<AdMobInterstitial>(new AdMobInterstitial(std::move(adUnitId)));
}

void AdMobInterstitial::load(const AdRequest&) {
    auto& s = ads();
    s.failIf("admob", "load", adnetwork::AdMob);
    if (adUnitId_.empty()) {
        state_ = State::Spent;
        // An empty unit id fails at once, so this handler runs before load returns. The state is
        // set first so that the handler already sees it.
        onAdFailedToLoad.raise(*this, {"Invalid request: no ad unit"});
        return;
    }
    state_ = State::Loading;
    // The queue entry shares ownership, so the interstitial survives its load even if the game
    // lets go of it. The ticket rises with each load, giving repeated loads of one object
    // different numbers.
    s.adMobLoads.push_back({shared_from_this(), ++ticket_, service().numberSetting("ads.admob.loadDelay", 2)});
}

void AdMobInterstitial::show() {
    auto& s = ads();
    s.failIf("admob", "show", adnetwork::AdMob);
    if (state_ != State::Loaded) return;
    auto self = shared_from_this();  // kept alive while on screen
    bool up = s.showAd(
        AdsSystem::Impl::AdKind::Interstitial, adnetwork::AdMob,
        [self](ShowResult) {
            self->state_ = State::Spent;
            self->onAdClosed.raise(*self, {});
        },
        [self] { self->leaveApplication(); });
    if (!up) return;
    // Showing is set and onAdOpening raised only after showAd accepts. A refused ad stays Loaded
    // and can be shown later; a closed one is Spent and needs a new load.
    state_ = State::Showing;
    onAdOpening.raise(*this, {});
}

void AdMobInterstitial::leaveApplication() { onAdLeavingApplication.raise(*this, {}); }

AdMob& AdMob::instance() {
    static AdMob sdk;
    return sdk;
}

void AdMob::initialize(std::string_view appId) {
    auto& s = ads();
    if (s.adMobStarted) return;
    s.failIf("admob", "initialize", adnetwork::AdMob);
    // The parameter hides the method of the same name, hence the explicit this.
    if (appId.empty()) this->appId();
    s.adMobStarted = true;
}

bool AdMob::isInitialized() const { return ads().adMobStarted; }
std::string AdMob::appId() const { return service().setting("ads.admob.appId", kTestAdMobAppId); }
std::string AdMob::interstitialAdUnitId() const {
    return service().setting("ads.admob.interstitialId", kTestAdMobInterstitialId);
}

}  // namespace engine
