#pragma once
// One simulated ad network as the ads service runs it: an adapter in its own file under
// platform/ads/networks/ that owns everything of its network (its loads and ready ads, the
// state of its SDK, its settings ads.<settingsName>.loadDelay / fillRate / fail and its fill
// draws) and answers the mediation package. AdNetworkList.cpp lists every network once;
// the service makes one adapter of each, and the package and the SDK classes of
// AdNetworks.h reach a network only through its adapter. Not for the game.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdsMediation.h"
#include "platform/ads/AdsSystem.h"
#include "platform/core/Math.h"

namespace engine {

class AdNetwork;

enum class AdKind { Interstitial, Rewarded };

// One ad a network is fetching or holds.
struct AdSlot {
    enum class State { Empty, Loading, Ready };
    AdNetwork* network = nullptr;
    State state = State::Empty;
    double remaining = 0;
    bool retryOnNoFill = false;  // the mediation package and the engine network keep trying
    std::function<void(bool filled)> onLoadEnd;
};

class AdNetwork : public NetworkAdapter {
public:
    AdNetwork(AdsSystem::Impl& ads, std::string name, std::string settingsName, Color accent)
        : name(std::move(name)), settingsName(std::move(settingsName)), accent(accent), ads_(ads) {}

    const std::string name;          // as the advertiser entries report it ("Admob")
    const std::string settingsName;  // of its settings ads.<settingsName>.* ("admob")
    const Color accent;              // of its test ads and banner

    // The mediation package starts it once, when the network is in its order. May raise AdFailure.
    virtual void start() = 0;
    bool isInterstitialAvailable() const override { return false; }
    void showInterstitial(AdClosedAction) override {}
    virtual bool rewardedAvailable() const { return false; }
    virtual void showRewarded(RewardedAction) {}
    // Advances loads of its own beyond its slots, after the frame's slot loads ended.
    virtual void tick(float) {}

    // ads.<settingsName>.loadDelay, 2 s when unset.
    float loadDelay() const;
    // Whether a load that ends now is filled: never when the fail setting names "load",
    // else with probability ads.<settingsName>.fillRate (1 when unset).
    bool drawFill() const;
    bool shouldFail(std::string_view call) const;
    // Raises AdFailure when the fail setting names CALL.
    void failIf(std::string_view call) const;

protected:
    // A slot of this network; the service runs its load with every other slot's, in the
    // order they were made.
    AdSlot& newSlot(bool retryOnNoFill);
    // Starts loading an empty slot.
    void startLoad(AdSlot& slot);
    // Puts this network's ad on screen; false (nothing shown) when another ad is up or an
    // interstitial is capped.
    bool showAd(AdKind kind, std::function<void(ShowResult)> done, std::function<void()> onVisit = {});
    bool interstitialCapped() const;
    AdsSystem::Impl& ads() const { return ads_; }
    AdsSystem& service() const;
    Engine& engine() const;

private:
    AdsSystem::Impl& ads_;
    std::vector<std::unique_ptr<AdSlot>> slots_;
};

using AdNetworkMaker = std::unique_ptr<AdNetwork>(AdsSystem::Impl&);
// The makers of every network, in the default mediation order (AdNetworkList.cpp). An
// engine makes its networks from it as it is made, so a test may change it before.
std::vector<AdNetworkMaker*>& adNetworkList();

}  // namespace engine
