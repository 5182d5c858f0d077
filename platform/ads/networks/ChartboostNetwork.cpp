// Chartboost: interstitials cached per location on request; the mediation package keeps
// the default location loading, which it shares with direct callers of the SDK.
#include <map>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdsInternal.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {

constexpr const char* kTestChartboostAppId = "TEST-CHARTBOOST-APP";
constexpr const char* kTestChartboostSignature = "TEST-CHARTBOOST-SIGNATURE";

}  // namespace

class ChartboostNetwork : public AdNetwork {
public:
    explicit ChartboostNetwork(AdsSystem::Impl& s)
        : AdNetwork(s, adnetwork::Chartboost, "chartboost", {0.96f, 0.55f, 0.16f, 1}) {}

    // The first call also initialises the network, reading both settings so that a missing one
    // gives its warning. A location gets its slot when first cached and keeps it, so caching it
    // again starts a load on the same slot.
    void cache(std::string_view location) {
        failIf("cache");
        if (!started) {
            // Both ids are needed to talk to the network; only their presence matters here.
            service().setting("ads.chartboost.appId", kTestChartboostAppId);
            service().setting("ads.chartboost.signature", kTestChartboostSignature);
            started = true;
        }
        auto it = cached.find(location);
        if (it == cached.end()) it = cached.emplace(std::string(location), &newSlot(false)).first;
        startLoad(*it->second);
    }
    // A location that was never cached is simply not available; asking about it creates no slot.
    bool has(std::string_view location) const {
        auto it = cached.find(location);
        return !interstitialCapped() && it != cached.end() && it->second->state == AdSlot::State::Ready;
    }
    void show(std::string_view location, AdClosedAction onClosed) {
        failIf("show");
        if (!has(location)) return;
        // The lookup cannot miss, because has() returns true only for a cached location.
        AdSlot* slot = cached.find(location)->second;
        // On close only the callback runs. A direct caller has to cache the location again, while
        // showInterstitial() passes a callback that reloads the default one.
        if (showAd(AdKind::Interstitial, [onClosed](ShowResult) {
                if (onClosed) onClosed();
            }))
            slot->state = AdSlot::State::Empty;
    }

    void start() override {
        cache(Chartboost::kDefaultLocation);
        defaultSlot().retryOnNoFill = true;
    }
    bool isInterstitialAvailable() const override { return has(Chartboost::kDefaultLocation); }
    void showInterstitial(AdClosedAction onClosed) override {
        show(Chartboost::kDefaultLocation, [this, onClosed] {
            startLoad(defaultSlot());
            if (onClosed) onClosed();
        });
    }

private:
    bool started = false;
    // The transparent comparator lets find() take a string_view without building a string. Entries
    // are never erased.
    std::map<std::string, AdSlot*, std::less<>> cached;
    // Dereferences the lookup unchecked, so it is valid only once the default location has been
    // cached, as start() does first.
    AdSlot& defaultSlot() { return *cached.find(Chartboost::kDefaultLocation)->second; }
};

std::unique_ptr<AdNetwork> makeChartboostNetwork(AdsSystem::Impl& s) { return std::make_unique<ChartboostNetwork>(s); }

namespace {

// Looked up through the current engine on each call, so the SDK object keeps no pointer to a
// network.
ChartboostNetwork& network() { return Engine::current().ads().impl().network<ChartboostNetwork>(); }

}  // namespace

Chartboost& Chartboost::instance() {
    static Chartboost sdk;
    return sdk;
}

void Chartboost::cacheInterstitial(std::string_view location) { network().cache(location); }
bool Chartboost::hasInterstitial(std::string_view location) const { return network().has(location); }
void Chartboost::showInterstitial(std::string_view location, AdClosedAction onClosed) {
    network().show(location, std::move(onClosed));
}

}  // namespace engine
