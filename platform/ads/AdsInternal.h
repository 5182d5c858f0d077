#pragma once
// Inside the simulated ads stack: what AdsSystem owns for the package and all networks
// alike (the networks themselves, their loads in one queue, the ad on screen, the banner,
// the debug text). Each network's own state is in its adapter (AdNetwork.h). Not for the game.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/Ads.h"
#include "platform/core/Object.h"

namespace engine {

class GameObject;
class UIText;
class UIImage;

struct AdsSystem::Impl {
    explicit Impl(Engine& e);
    Engine& engine;
    std::set<std::string, std::less<>> warned;
    // "ads." NETWORK SUFFIX, put together in kept room (valid until the next call).
    std::string_view settingKey(std::string_view network, std::string_view suffix) {
        key.assign("ads.").append(network).append(suffix);
        return key;
    }
    std::string key;

    // One of each listed network, in the list's order.
    std::vector<std::unique_ptr<AdNetwork>> networks;
    AdNetwork* network(std::string_view name) const;
    // The network of type T; AdFailure when the list holds none.
    template <class T>
    T& network() const {
        for (auto& n : networks)
            if (auto* t = dynamic_cast<T*>(n.get())) return *t;
        throw AdFailure("Ads: no such network in the list");
    }

    std::vector<AdSlot*> loads;  // every network's slots, in the order made
    void tickLoads(float dt);

    using AdKind = engine::AdKind;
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
    bool showAd(AdKind kind, const AdNetwork& network, std::function<void(ShowResult)> done,
                std::function<void()> onVisit = {});
    void finishAd(ShowResult result);
    void tickShown(float dt);

    Ref<GameObject> banner;
    std::string bannerNetwork;
    void showBanner(BannerPosition position, const AdNetwork& network);
    void hideBanner();

    Ref<GameObject> debugRoot;
    Ref<UIText> debugLabel;
    std::string debugText;
    std::optional<bool> debugOverride;
    void setDebugText(std::string text);

    bool mediationStarted = false;
    std::vector<AdNetwork*> mediated;
    std::vector<AdvertiserEntry> entries, interstitialEntries;
    std::vector<AdNetwork*> rewardedOrder, bannerOrder;
    void startMediation();

    // The loads that end in a frame, kept for the next.
    std::vector<AdSlot*> dueLoads;
};

}  // namespace engine
