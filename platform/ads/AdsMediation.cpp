/*
 * Picks which ad network serves each interstitial, rewarded video or banner the game asks for.
 * startMediation reads the order settings once and builds the network lists on AdsSystem::Impl;
 * the show and availability methods then walk those lists from the front. Until it has run the
 * lists are empty, so shows do nothing and availability is false. AdsMediation holds no state of
 * its own: the user's consent sits in the preferences, the rest in the current engine's Impl.
 */
#include "platform/ads/AdsMediation.h"

#include "platform/ads/AdsInternal.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

namespace {

// Looked up on each call rather than kept, because the AdsMediation object is one static for the
// process while the lists belong to the current engine.
AdsSystem::Impl& ads() { return Engine::current().ads().impl(); }

// Cuts at commas, trims the spaces around each item and drops blank ones: "Admob, AppLovin,,"
// gives Admob and AppLovin. Duplicates stay in.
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

}  // namespace

void AdsSystem::Impl::startMediation() {
    if (mediationStarted) return;
    // Set before the networks start, so a call made from within a start returns at once instead of
    // building the lists twice.
    mediationStarted = true;
    Settings& settings = engine.settings();
    // By default every listed network, in the list's order.
    std::string listed;
    for (auto& n : networks) listed.append(listed.empty() ? "" : ",").append(n->name);
    std::string order = engine.ads().setting("ads.mediation.order", listed);
    for (const auto& name : splitList(order)) {
        bool known = false;
        // A name repeated in the order counts once, at its first place; otherwise its network
        // would be started again.
        for (AdNetwork* m : mediated) known = known || m->name == name;
        if (known) continue;
        AdNetwork* n = network(name);
        if (!n) {
            Log::warning("Ads: unknown network \"" + name + "\" in ads.mediation.order");
            continue;
        }
        try {
            n->start();
        } catch (const AdFailure& f) {
            Log::warning(std::string("Ads: mediation could not start ") + name + ": " + f.what());
        }
        // Reached after a failed start too: the network keeps its entry and its place in the
        // order, and the shows pass over it while it reports nothing available.
        entries.emplace_back(name, n);
        mediated.push_back(n);
    }
    // Keeps the order of the setting but drops names that are not in mediated, which must
    // therefore be complete by now. With ads.mediation.order "Chartboost,Admob" and the default
    // rewarded list, rewardedOrder holds just Admob.
    auto pick = [&](const char* key, const std::string& fallback) {
        std::vector<AdNetwork*> out;
        for (const auto& name : splitList(settings.get(key, fallback)))
            for (AdNetwork* m : mediated)
                if (m->name == name) out.push_back(m);
        return out;
    };
    for (AdNetwork* m : pick("ads.mediation.interstitial", order)) interstitialEntries.emplace_back(m->name, m);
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
        // The first network with an ad takes the call and ends the walk. An AdFailure it raises
        // goes on to the caller; no further network is tried.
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
    // Empty before startMediation, and also when the setting names no mediated network; front()
    // needs at least one.
    if (s.bannerOrder.empty()) return;
    s.showBanner(position, *s.bannerOrder.front());
}

void AdsMediation::hideBanner() { ads().hideBanner(); }
bool AdsMediation::isBannerShown() const { return static_cast<bool>(ads().banner); }

void AdsMediation::showRewardedVideo(RewardedAction onDone) {
    for (AdNetwork* m : ads().rewardedOrder) {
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
    for (AdNetwork* m : ads().rewardedOrder)
        if (m->rewardedAvailable()) return true;
    return false;
}

const std::vector<AdvertiserEntry>& AdsMediation::allAdvertisers() const { return ads().entries; }
const std::vector<AdvertiserEntry>& AdsMediation::interstitialAdvertisers() const {
    return ads().interstitialEntries;
}

bool AdsMediation::debug() const {
    auto& s = ads();
    // Once setDebug has been called its value wins, true or false, over the setting.
    if (s.debugOverride) return *s.debugOverride;
    return s.engine.settings().get("ads.mediation.debug") == "true";
}

void AdsMediation::setDebug(bool on) { ads().debugOverride = on; }
void AdsMediation::setDebugText(std::string text) { ads().setDebugText(std::move(text)); }
const std::string& AdsMediation::debugText() const { return ads().debugText; }

}  // namespace engine
