#pragma once
// Inside the simulated ads stack: the state that AdsSystem owns for the package and the
// networks. Not for the game.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/Ads.h"
#include "platform/core/Object.h"

namespace engine {

class GameObject;
class UIText;
class UIImage;

// One ad a network is fetching or holds. NETWORK is the settings name of the network.
struct AdSlot {
    enum class State { Empty, Loading, Ready };
    std::string network;
    State state = State::Empty;
    double remaining = 0;
    bool retryOnNoFill = false;  // the mediation package and the engine network keep trying
    std::function<void(bool filled)> onLoadEnd;
};

// A network as the mediation package drives it.
struct MediatedNetwork : NetworkAdapter {
    virtual void start() = 0;
    virtual bool rewardedAvailable() const { return false; }
    virtual void showRewarded(RewardedAction) {}
    std::string name;
};

struct AdsSystem::Impl {
    explicit Impl(Engine& e) : engine(e) {
        key.reserve(64);
        dueLoads.reserve(8);
        endedLoads.reserve(8);
    }
    Engine& engine;
    std::set<std::string, std::less<>> warned;
    // "ads." NETWORK SUFFIX, put together in kept room (valid until the next call).
    std::string_view settingKey(std::string_view network, std::string_view suffix) {
        key.assign("ads.").append(network).append(suffix);
        return key;
    }
    std::string key;

    std::vector<std::unique_ptr<AdSlot>> slots;
    AdSlot* newSlot(std::string network, bool retryOnNoFill);
    void startLoad(AdSlot& slot);
    void tickLoads(float dt);
    bool drawFill(const std::string& network);
    void failIf(std::string_view network, std::string_view call, std::string_view what);

    enum class AdKind { Interstitial, Rewarded };
    struct Shown {
        AdKind kind = AdKind::Interstitial;
        std::string network;
        double elapsed = 0;
        double closeAfter = 0;
        bool closable = false;
        bool personalised = false;
        Ref<GameObject> root, close, skip, visit;
        Ref<UIText> countdown;
        Ref<UIImage> progress;
        std::function<void(ShowResult)> done;
        std::function<void()> onVisit;
    };
    std::optional<Shown> shown;
    std::optional<double> lastInterstitialAt;  // game clock
    bool interstitialCapped() const;
    // False (and nothing shown) while another ad is up.
    bool showAd(AdKind kind, const std::string& network, std::function<void(ShowResult)> done,
                std::function<void()> onVisit = {});
    void finishAd(ShowResult result);
    void tickShown(float dt);

    Ref<GameObject> banner;
    std::string bannerNetwork;
    void showBanner(BannerPosition position, const std::string& network);
    void hideBanner();

    Ref<GameObject> debugRoot;
    Ref<UIText> debugLabel;
    std::string debugText;
    std::optional<bool> debugOverride;
    void setDebugText(std::string text);

    bool mediationStarted = false;
    std::vector<std::unique_ptr<MediatedNetwork>> mediated;
    std::vector<AdvertiserEntry> entries, interstitialEntries;
    std::vector<MediatedNetwork*> rewardedOrder, bannerOrder;
    void startMediation();

    bool engineAdsStarted = false, engineAdsTestMode = false;
    AdSlot* engineVideo = nullptr;
    AdSlot* engineRewarded = nullptr;
    AdSlot* enginePlacement(std::string_view placement) const;

    std::map<std::string, AdSlot*, std::less<>> chartboostCache;
    bool chartboostStarted = false;
    void startChartboost();

    bool appLovinStarted = false;
    Ref<GameObject> appLovinListener;
    AdSlot* appLovinInter = nullptr;
    AdSlot* appLovinRewarded = nullptr;
    void appLovinEvent(const char* text);
    void startAppLovin();

    bool adMobStarted = false;
    struct AdMobLoad {
        std::shared_ptr<AdMobInterstitial> ad;
        int ticket;
        double remaining;
    };
    std::vector<AdMobLoad> adMobLoads;
    // The loads that end in a frame, kept for the next.
    std::vector<AdSlot*> dueLoads;
    std::vector<AdMobLoad> endedLoads;
};

}  // namespace engine
