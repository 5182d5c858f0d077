#pragma once
// The simulated ad network SDKs the game calls directly. Each is one per engine, reached
// through instance(), and a front for its network's adapter (platform/ads/networks/).
// A network loads an ad after ads.<network>.loadDelay real seconds and fills it with
// probability ads.<network>.fillRate (drawn from engine.random()). ads.<network>.fail
// names the calls that raise AdFailure ("initialize", "load", "show", "cache").
// <network> is admob, applovin, chartboost or engineads. Within ads.interstitialGap game
// seconds after any interstitial showed, no network has one available and none shows
// (AdsSystem::interstitialCapped); a loaded one waits for the gap to pass.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/core/Object.h"

namespace engine {

class GameObject;

// The engine's own ad network. Initialising it starts loading its placements ("video",
// skippable, and "rewardedVideo"); a shown placement reloads by itself.
// Settings: ads.engineads.gameId (used when initialize gets an empty game id).
class EngineAdNetwork {
public:
    static EngineAdNetwork& instance();
    static constexpr const char* kDefaultPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    struct ShowOptions {
        ShowResultAction resultCallback;
    };

    bool isSupported() const;
    // A second call changes nothing. May raise AdFailure.
    void initialize(std::string_view gameId, bool testMode);
    bool isInitialized() const;
    bool testMode() const;

    bool isReady() const;
    bool isReady(std::string_view placement) const;
    // Shows the placement when it is ready; otherwise the result action gets Failed.
    // May raise AdFailure.
    void show();
    void show(std::string_view placement, ShowOptions options = {});
};

// Settings: ads.chartboost.appId, ads.chartboost.signature.
class Chartboost {
public:
    static Chartboost& instance();
    static constexpr const char* kDefaultLocation = "Default";

    // Starts loading an interstitial at LOCATION unless one is loading or cached there.
    // May raise AdFailure.
    void cacheInterstitial(std::string_view location = kDefaultLocation);
    bool hasInterstitial(std::string_view location = kDefaultLocation) const;
    // Shows the cached interstitial (it is spent); ON_CLOSED runs when it closes.
    void showInterstitial(std::string_view location = kDefaultLocation, AdClosedAction onClosed = {});
};

// Delivers its event texts ("LOADEDINTER", "LOADFAILED", "DISPLAYEDINTER", "HIDDENINTER",
// "VIDEOBEGAN", "VIDEOSTOPPED") as the named message onAppLovinEventReceived (one text
// argument) to its listener object. Settings: ads.applovin.sdkKey.
class AppLovin {
public:
    static AppLovin& instance();

    // A second call changes nothing.
    void initialize();
    bool isInitialized() const;
    // Null stops the events; a destroyed listener gets none.
    void setListener(GameObject* listener);
    GameObject* listener() const;

    void preloadInterstitial();
    bool hasPreloadedInterstitial() const;
    // DISPLAYEDINTER now, HIDDENINTER when it closes (then ON_CLOSED).
    void showInterstitial(AdClosedAction onClosed = {});

    void preloadRewardedVideo();
    bool hasRewardedVideo() const;
    // VIDEOBEGAN now, VIDEOSTOPPED when it closes (then ON_DONE with the completed flag).
    void showRewardedVideo(std::function<void(bool completed)> onDone = {});
};

struct AdRequest {
    // The default request: no keywords, no test devices.
    static AdRequest defaults() { return {}; }
};

struct AdEventArgs {
    std::string message;  // the failure text, for the failed-to-load event
};

class AdMobInterstitial;
using AdMobHandler = std::function<void(AdMobInterstitial& sender, const AdEventArgs& args)>;

// One event of an ad object; handlers run in the order added. A handler added with an
// owner stops running once the owner is destroyed.
class AdMobEvent {
public:
    void add(AdMobHandler handler, const Object* owner = nullptr);
    void operator+=(AdMobHandler handler) { add(std::move(handler)); }
    void raise(AdMobInterstitial& sender, const AdEventArgs& args);

private:
    struct Entry {
        AdMobHandler handler;
        std::weak_ptr<LifeToken> owner;
        bool owned;
    };
    std::vector<Entry> handlers_;
    // Handlers added while the event is raised wait here, so the list being walked never
    // moves and a raise in steady play copies nothing.
    std::vector<Entry> added_;
    int raising_ = 0;
};

// An interstitial for one ad unit. It loads only when asked (load), and is spent once
// shown or once a load failed. The SDK keeps a loading ad alive until its load ends, so
// its events arrive even when the caller dropped it.
class AdMobInterstitial : public std::enable_shared_from_this<AdMobInterstitial> {
public:
    static std::shared_ptr<AdMobInterstitial> create(std::string adUnitId);

    AdMobEvent onAdLoaded, onAdFailedToLoad, onAdOpening, onAdClosed, onAdLeavingApplication;

    const std::string& adUnitId() const { return adUnitId_; }
    // May raise AdFailure.
    void load(const AdRequest& request = AdRequest::defaults());
    bool isLoaded() const { return state_ == State::Loaded; }
    bool isLoading() const { return state_ == State::Loading; }
    // Shows the loaded ad: opening now, closed when the player closes it. May raise AdFailure.
    void show();
    // Simulates the player tapping the ad through to another application.
    void leaveApplication();

    enum class State { New, Loading, Loaded, Showing, Spent };
    State state() const { return state_; }

private:
    explicit AdMobInterstitial(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
    friend class AdMobNetwork;

    std::string adUnitId_;
    State state_ = State::New;
    int ticket_ = 0;
};

// Settings: ads.admob.appId, ads.admob.interstitialId, ads.admob.rewardedId,
// ads.admob.bannerId.
class AdMob {
public:
    static AdMob& instance();
    // Empty APP_ID: the one in settings. May raise AdFailure.
    void initialize(std::string_view appId = {});
    bool isInitialized() const;
    // The ids from settings (test values, with a warning, when missing). Never log them.
    std::string appId() const;
    std::string interstitialAdUnitId() const;
};

}  // namespace engine
