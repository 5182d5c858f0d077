#pragma once
// The game's single entry point for advertising. It sits on a persistent object of the
// start-up scene; on its first frame it hands the mediation package the consent the player
// gave (stored "GDPR" 1; anything else starts the package without consent, so only
// non-personalised ads are shown), starts the package (and with it every network of its mediation order), keeps its object
// across scene switches and takes the AppLovin SDK's events, which freeze the game (time
// scale 0, audio paused) while an AppLovin ad is up.
//
// The freeze sets only the time scale and the game's audio pause; the engine holds the
// game behind any full-screen ad on its own (Engine::Hold), so resuming lifts the freeze
// and nothing more.
//
// Callers reach a dispatcher through Instance(), which makes its own detached one with the
// default fields on first use; the one in the scene never stores itself there. So requests
// through Instance() place the banner at the bottom and start the engine ad network with no
// game id (the network's own setting) and test mode off.
//
// Every operation that talks to the package or an SDK catches its failures, writes one
// line starting with the operation's prefix and returns; nobody is told whether an ad
// was shown.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {
class AdvertiserEntry;
}

class AdsHandler : public engine::Behaviour {
public:
    // A parameterless action with any number of handlers, run in the order attached.
    class CallBack {
    public:
        CallBack() = default;
        CallBack(std::function<void()> handler) { *this += std::move(handler); }
        CallBack& operator+=(std::function<void()> handler) {
            if (handler) handlers_.push_back(std::move(handler));
            return *this;
        }
        void operator()() const {
            auto handlers = handlers_;  // a handler may change the list it is in
            for (const auto& h : handlers) h();
        }
        explicit operator bool() const { return !handlers_.empty(); }
        void clear() { handlers_.clear(); }

    private:
        std::vector<std::function<void()>> handlers_;
    };

    template <class T>
    using Callback = std::function<void(T)>;

    // The engine ad network's game id, read by LoadEngineAD.
    std::string EngineAndroid;
    // Kept for the iOS build; nothing reads it here.
    std::string EngineIOS;
    // ShowBanner places the banner at the top when true.
    bool bannerPositionTop = false;
    // Test mode, handed to the engine ad network.
    bool TestMode = false;

    // Runs when a rewarded video of ShowRewardedVideoEngine finishes; other code attaches to it.
    static CallBack callback;

    static AdsHandler* Instance();
    // The consent the player gave on the consent screen: stored "GDPR" 1.
    static bool PlayerConsent();
    // Shows the engine ad network's "rewardedVideo" when it is ready and reports once to
    // ON_VIDEO_PLAYED: true for a finished video, false for a skipped or failed one. When
    // it is not ready nothing happens and nothing is reported.
    static void PlayEngineVideoAdLocal(Callback<bool> onVideoPlayed);

    void onStart() override;

    void ShowIntestitial();
    void ShowIntestitialAdmob();
    void ShowIntestitialApplovin();
    void ShowEngineAdMediation();
    void ShowChartboost();
    void ChartboostInit();
    void ShowEngineAdLocal();
    void LoadEngineAD();

    void ShowBanner();
    void HideBanner();
    void RemoveBanner();

    void ShowRewardedVedioMediation();
    void ShowRewardedVideoEngine();

    // Takes the player's consent back at once (a settings control calls it): "GDPR" is
    // stored 0 and the mediation package's consent is withdrawn, so every later ad is
    // non-personalised and the next start shows the consent screen again.
    void WithdrawConsent();

    void onInterstitialEvent(std::string eventName, std::string msg);
    void onBannerEvent(std::string eventName, std::string msg);
    void onRewardedVideoEvent(std::string eventName, std::string msg);
    // The AppLovin SDK's event texts, delivered as a named message to its listener object.
    void onAppLovinEventReceived(std::string ev);

    // Drops the dispatcher of Instance() and empties `callback`.
    static void resetForTests();

    static void describe(engine::TypeBuilder<AdsHandler>& b);

private:
    void InterstitialClosed();
    void CompleteMethod(bool completed, std::string advertiser);
    void AdCallbackhandler(engine::ShowResult result);

    engine::AdClosedAction closedAction();
    // Shows the interstitial of each entry of NETWORK that has one ready.
    void walkAdvertisers(std::string_view network);

    static std::unique_ptr<AdsHandler> instance;
};
