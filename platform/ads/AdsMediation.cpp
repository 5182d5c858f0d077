#include "platform/ads/AdsMediation.h"

#include "platform/ads/AdsInternal.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

namespace {

AdsSystem::Impl& ads() { return Engine::current().ads().impl(); }

constexpr const char* kTestMediationOrder = "Admob,AppLovin,Chartboost,EngineAds";
constexpr const char* kTestAdMobRewardedId = "TEST-ADMOB-REWARDED";
constexpr const char* kTestAdMobBannerId = "TEST-ADMOB-BANNER";

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= list.size()) {
        size_t j = list.find(',', i);
        if (j == std::string::npos) j = list.size();
        std::string item = list.substr(i, j - i);
        size_t a = item.find_first_not_of(' '), b = item.find_last_not_of(' ');
        if (a != std::string::npos) out.push_back(item.substr(a, b - a + 1));
        i = j + 1;
    }
    return out;
}

using Kind = AdsSystem::Impl::AdKind;

// The package's own AdMob units: it loads and reloads them itself.
struct MediatedAdMob : MediatedNetwork {
    AdsSystem::Impl& s;
    AdSlot* inter;
    AdSlot* rewarded;
    explicit MediatedAdMob(AdsSystem::Impl& impl) : s(impl) {
        inter = s.newSlot("admob", true);
        rewarded = s.newSlot("admob", true);
    }
    void start() override {
        AdMob::instance().initialize();
        AdMob::instance().interstitialAdUnitId();
        s.engine.ads().setting("ads.admob.rewardedId", kTestAdMobRewardedId);
        s.engine.ads().setting("ads.admob.bannerId", kTestAdMobBannerId);
        s.startLoad(*inter);
        s.startLoad(*rewarded);
    }
    bool isInterstitialAvailable() const override {
        return !s.interstitialCapped() && inter->state == AdSlot::State::Ready;
    }
    void showInterstitial(AdClosedAction onClosed) override {
        s.failIf("admob", "show", adnetwork::AdMob);
        if (!isInterstitialAvailable()) return;
        if (s.showAd(Kind::Interstitial, adnetwork::AdMob, [this, onClosed](ShowResult) {
                s.startLoad(*inter);
                if (onClosed) onClosed();
            }))
            inter->state = AdSlot::State::Empty;
    }
    bool rewardedAvailable() const override { return rewarded->state == AdSlot::State::Ready; }
    void showRewarded(RewardedAction onDone) override {
        s.failIf("admob", "show", adnetwork::AdMob);
        if (s.showAd(Kind::Rewarded, adnetwork::AdMob, [this, onDone](ShowResult r) {
                s.startLoad(*rewarded);
                if (onDone) onDone(r == ShowResult::Finished, adnetwork::AdMob);
            }))
            rewarded->state = AdSlot::State::Empty;
    }
};

struct MediatedAppLovin : MediatedNetwork {
    AdsSystem::Impl& s;
    explicit MediatedAppLovin(AdsSystem::Impl& impl) : s(impl) {}
    void start() override {
        s.startAppLovin();
        s.appLovinInter->retryOnNoFill = true;
        s.appLovinRewarded->retryOnNoFill = true;
        s.startLoad(*s.appLovinInter);
        s.startLoad(*s.appLovinRewarded);
    }
    bool isInterstitialAvailable() const override { return AppLovin::instance().hasPreloadedInterstitial(); }
    void showInterstitial(AdClosedAction onClosed) override {
        AppLovin::instance().showInterstitial([this, onClosed] {
            s.startLoad(*s.appLovinInter);
            if (onClosed) onClosed();
        });
    }
    bool rewardedAvailable() const override { return AppLovin::instance().hasRewardedVideo(); }
    void showRewarded(RewardedAction onDone) override {
        AppLovin::instance().showRewardedVideo([this, onDone](bool completed) {
            s.startLoad(*s.appLovinRewarded);
            if (onDone) onDone(completed, adnetwork::AppLovin);
        });
    }
};

// Shares the Chartboost default location with direct callers of the SDK.
struct MediatedChartboost : MediatedNetwork {
    AdsSystem::Impl& s;
    explicit MediatedChartboost(AdsSystem::Impl& impl) : s(impl) {}
    void start() override {
        Chartboost::instance().cacheInterstitial();
        s.chartboostCache.find(Chartboost::kDefaultLocation)->second->retryOnNoFill = true;
    }
    bool isInterstitialAvailable() const override { return Chartboost::instance().hasInterstitial(); }
    void showInterstitial(AdClosedAction onClosed) override {
        Chartboost::instance().showInterstitial(Chartboost::kDefaultLocation, [this, onClosed] {
            s.startLoad(*s.chartboostCache.find(Chartboost::kDefaultLocation)->second);
            if (onClosed) onClosed();
        });
    }
};

struct MediatedEngineAds : MediatedNetwork {
    AdsSystem::Impl& s;
    explicit MediatedEngineAds(AdsSystem::Impl& impl) : s(impl) {}
    void start() override {
        EngineAdNetwork::instance().initialize({}, s.engine.settings().get("ads.engineads.testMode") == "true");
    }
    bool isInterstitialAvailable() const override { return EngineAdNetwork::instance().isReady(); }
    void showInterstitial(AdClosedAction onClosed) override {
        EngineAdNetwork::instance().show(EngineAdNetwork::kDefaultPlacement, {[onClosed](ShowResult) {
                                             if (onClosed) onClosed();
                                         }});
    }
    bool rewardedAvailable() const override {
        return EngineAdNetwork::instance().isReady(EngineAdNetwork::kRewardedPlacement);
    }
    void showRewarded(RewardedAction onDone) override {
        EngineAdNetwork::instance().show(EngineAdNetwork::kRewardedPlacement, {[onDone](ShowResult r) {
                                             if (onDone) onDone(r == ShowResult::Finished, adnetwork::EngineAds);
                                         }});
    }
};

std::unique_ptr<MediatedNetwork> makeNetwork(AdsSystem::Impl& s, const std::string& name) {
    std::unique_ptr<MediatedNetwork> n;
    if (name == adnetwork::AdMob) n = std::make_unique<MediatedAdMob>(s);
    else if (name == adnetwork::AppLovin) n = std::make_unique<MediatedAppLovin>(s);
    else if (name == adnetwork::Chartboost) n = std::make_unique<MediatedChartboost>(s);
    else if (name == adnetwork::EngineAds) n = std::make_unique<MediatedEngineAds>(s);
    if (n) n->name = name;
    return n;
}

}  // namespace

void AdsSystem::Impl::startMediation() {
    if (mediationStarted) return;
    mediationStarted = true;
    Settings& settings = engine.settings();
    std::string order = engine.ads().setting("ads.mediation.order", kTestMediationOrder);
    for (const auto& name : splitList(order)) {
        bool known = false;
        for (auto& m : mediated) known = known || m->name == name;
        if (known) continue;
        auto n = makeNetwork(*this, name);
        if (!n) {
            Log::warning("Ads: unknown network \"" + name + "\" in ads.mediation.order");
            continue;
        }
        try {
            n->start();
        } catch (const AdFailure& f) {
            Log::warning(std::string("Ads: mediation could not start ") + name + ": " + f.what());
        }
        entries.emplace_back(name, n.get());
        mediated.push_back(std::move(n));
    }
    auto pick = [&](const char* key, const std::string& fallback) {
        std::vector<MediatedNetwork*> out;
        for (const auto& name : splitList(settings.get(key, fallback)))
            for (auto& m : mediated)
                if (m->name == name) out.push_back(m.get());
        return out;
    };
    for (MediatedNetwork* m : pick("ads.mediation.interstitial", order)) interstitialEntries.emplace_back(m->name, m);
    rewardedOrder = pick("ads.mediation.rewarded", "EngineAds,AppLovin,Admob");
    bannerOrder = pick("ads.mediation.banner", "Admob");
}

AdsMediation& AdsMediation::instance() {
    static AdsMediation mediation;
    return mediation;
}

void AdsMediation::setUserConsent(bool granted) {
    Engine::current().prefs().setInt(kConsentKey, granted ? 1 : 0);
}

bool AdsMediation::userConsent() const { return Engine::current().prefs().getInt(kConsentKey) == 1; }

void AdsMediation::initialize() { ads().startMediation(); }
bool AdsMediation::isInitialized() const { return ads().mediationStarted; }

void AdsMediation::showInterstitial(AdClosedAction onClosed) {
    for (const auto& entry : ads().interstitialEntries) {
        if (!entry.adapter().isInterstitialAvailable()) continue;
        entry.adapter().showInterstitial(std::move(onClosed));
        return;
    }
}

bool AdsMediation::isInterstitialAvailable() const {
    for (const auto& entry : ads().interstitialEntries)
        if (entry.adapter().isInterstitialAvailable()) return true;
    return false;
}

void AdsMediation::showBanner(BannerPosition position, BannerType) {
    auto& s = ads();
    if (s.bannerOrder.empty()) return;
    s.showBanner(position, s.bannerOrder.front()->name);
}

void AdsMediation::hideBanner() { ads().hideBanner(); }
bool AdsMediation::isBannerShown() const { return static_cast<bool>(ads().banner); }

void AdsMediation::showRewardedVideo(RewardedAction onDone) {
    for (MediatedNetwork* m : ads().rewardedOrder) {
        if (!m->rewardedAvailable()) continue;
        try {
            m->showRewarded(std::move(onDone));
        } catch (const AdFailure& f) {
            // The game does not guard rewarded calls; the package carries on with the next network.
            Log::warning(std::string("Ads: rewarded video of ") + m->name + " failed: " + f.what());
            continue;
        }
        return;
    }
}

bool AdsMediation::isRewardedVideoAvailable() const {
    for (MediatedNetwork* m : ads().rewardedOrder)
        if (m->rewardedAvailable()) return true;
    return false;
}

const std::vector<AdvertiserEntry>& AdsMediation::allAdvertisers() const { return ads().entries; }
const std::vector<AdvertiserEntry>& AdsMediation::interstitialAdvertisers() const {
    return ads().interstitialEntries;
}

bool AdsMediation::debug() const {
    auto& s = ads();
    if (s.debugOverride) return *s.debugOverride;
    return s.engine.settings().get("ads.mediation.debug") == "true";
}

void AdsMediation::setDebug(bool on) { ads().debugOverride = on; }
void AdsMediation::setDebugText(std::string text) { ads().setDebugText(std::move(text)); }
const std::string& AdsMediation::debugText() const { return ads().debugText; }

}  // namespace engine
