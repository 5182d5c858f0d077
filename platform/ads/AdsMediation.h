#pragma once
// The simulated ads mediation package: one per engine (reached through Engine::current()).
// Initialising it starts the networks of its mediation order; it keeps one interstitial
// and one rewarded video loading per network and reloads them after each show. It keeps
// the user's consent under its own key in the preferences store; the game never reads it.
//
// Settings (scenes/settings.json, section "ads"):
//   ads.mediation.order         all advertiser entries, in order   every listed network (AdNetworkList.cpp)
//   ads.mediation.interstitial  networks used for interstitials     the order
//   ads.mediation.rewarded      networks used for rewarded videos   "EngineAds,AppLovin,Admob"
//   ads.mediation.banner        networks used for banners           "Admob"
//   ads.mediation.debug         "true" turns the debug setting on   "false"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace engine {

class PrefsStore;

// One network as the package drives it.
class NetworkAdapter {
public:
    virtual ~NetworkAdapter() = default;
    virtual bool isInterstitialAvailable() const = 0;
    // Shows the loaded interstitial; ON_CLOSED runs once when it closes. Does nothing when
    // none is available. May raise AdFailure.
    virtual void showInterstitial(AdClosedAction onClosed) = 0;
};

class AdvertiserEntry {
public:
    AdvertiserEntry(std::string networkName, NetworkAdapter* adapter)
        : networkName_(std::move(networkName)), adapter_(adapter) {}
    // "Admob", "AppLovin", "Chartboost" or "EngineAds" (see adnetwork::).
    const std::string& networkName() const { return networkName_; }
    NetworkAdapter& adapter() const { return *adapter_; }

private:
    std::string networkName_;
    NetworkAdapter* adapter_;
};

class AdsMediation {
public:
    static AdsMediation& instance();

    // Records the user's consent to personalised ads (the consent screen grants it).
    void setUserConsent(bool granted);
    bool userConsent() const;
    static constexpr const char* kConsentKey = "AdsMediation.UserConsent";

    // Starts every network of the mediation order; a second call changes nothing.
    void initialize();
    bool isInitialized() const;

    // Shows an interstitial of the first network in the interstitial order that has one
    // ready; ON_CLOSED runs once when it closes. Nothing happens when none is ready.
    // May raise AdFailure.
    void showInterstitial(AdClosedAction onClosed = {});
    bool isInterstitialAvailable() const;

    void showBanner(BannerPosition position, BannerType type = BannerType::Plain);
    // Also fine when no banner is shown.
    void hideBanner();
    bool isBannerShown() const;

    // Shows a rewarded video of the first network in the rewarded order that has one
    // ready; ON_DONE runs once when it closes. Nothing happens when none is ready.
    void showRewardedVideo(RewardedAction onDone);
    bool isRewardedVideoAvailable() const;

    // Every advertiser entry in mediation order (empty before initialize).
    const std::vector<AdvertiserEntry>& allAdvertisers() const;
    // The entries used for interstitials, in their order (empty before initialize).
    const std::vector<AdvertiserEntry>& interstitialAdvertisers() const;

    bool debug() const;
    void setDebug(bool on);
    // The on-screen debug text (drawn over the game while it is not empty).
    void setDebugText(std::string text);
    const std::string& debugText() const;
};

}  // namespace engine
