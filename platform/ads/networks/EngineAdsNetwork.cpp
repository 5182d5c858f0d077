// The engine's own ad network: initialising it starts loading its two placements, which
// reload by themselves after a show or a load without fill.
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdsInternal.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

constexpr const char* kTestEngineGameId = "TEST-ENGINEADS-GAME";

}  // namespace

class EngineAdsNetwork : public AdNetwork {
public:
    explicit EngineAdsNetwork(AdsSystem::Impl& s)
        : AdNetwork(s, adnetwork::EngineAds, "engineads", {0.62f, 0.36f, 0.90f, 1}) {}

    bool started = false, testMode = false;

    // The first call fixes the test mode and later ones return early. If the game initialises with
    // test mode on, a later start() by the mediation package leaves it on, whatever the setting
    // says.
    void initialize(std::string_view gameId, bool test) {
        if (started) return;
        failIf("initialize");
        // The game id only identifies the game to the network; the simulation needs it present.
        if (gameId.empty()) service().setting("ads.engineads.gameId", kTestEngineGameId);
        started = true;
        testMode = test;
        video = &newSlot(true);
        rewarded = &newSlot(true);
        startLoad(*video);
        startLoad(*rewarded);
    }
    // Null for an unknown name, and for both known ones until initialize() has created the slots,
    // so callers must check.
    AdSlot* placement(std::string_view name) const {
        if (name == EngineAdNetwork::kDefaultPlacement) return video;
        if (name == EngineAdNetwork::kRewardedPlacement) return rewarded;
        return nullptr;
    }
    bool isReady(std::string_view name) const {
        AdSlot* slot = placement(name);
        // The frequency cap holds back only the interstitial: within the gap a loaded rewarded
        // placement still reports ready.
        if (slot && slot != rewarded && interstitialCapped()) return false;
        return slot && slot->state == AdSlot::State::Ready;
    }
    void show(std::string_view name, const ShowResultAction& result) {
        // Holds its own copy of the callback, since the referenced one may be gone when the ad
        // closes, and lets callers pass an empty one.
        auto report = [result](ShowResult r) {
            if (result) result(r);
        };
        failIf("show");
        AdSlot* slot = placement(name);
        // An unknown or unloaded placement reports Failed before show() returns, so the callback
        // must cope with running inside the call.
        if (!slot || slot->state != AdSlot::State::Ready) {
            Log::warning("Ads: EngineAds placement \"" + std::string(name) + "\" is not ready");
            report(ShowResult::Failed);
            return;
        }
        bool up = showAd(slot == rewarded ? AdKind::Rewarded : AdKind::Interstitial, [this, slot, report](ShowResult r) {
            // The next load begins before the result is reported, so it is under way by the time
            // the caller's code runs.
            startLoad(*slot);
            report(r);
        });
        if (up) slot->state = AdSlot::State::Empty;
        else report(ShowResult::Failed);
    }

    // The empty id makes initialize() look up the game id setting. Test mode is on only when its
    // setting is exactly the text true; any other text leaves it off.
    void start() override { initialize({}, engine().settings().get("ads.engineads.testMode") == "true"); }
    bool isInterstitialAvailable() const override { return isReady(EngineAdNetwork::kDefaultPlacement); }
    void showInterstitial(AdClosedAction onClosed) override {
        // The result is ignored, so onClosed runs for a skipped or failed show too, and at once
        // when the placement is not ready.
        show(EngineAdNetwork::kDefaultPlacement, [onClosed](ShowResult) {
            if (onClosed) onClosed();
        });
    }
    bool rewardedAvailable() const override { return isReady(EngineAdNetwork::kRewardedPlacement); }
    void showRewarded(RewardedAction onDone) override {
        show(EngineAdNetwork::kRewardedPlacement, [onDone](ShowResult r) {
            // Skipped and Failed both give false; only a finished video earns the reward.
            if (onDone) onDone(r == ShowResult::Finished, adnetwork::EngineAds);
        });
    }

private:
    AdSlot* video = nullptr;
    AdSlot* rewarded = nullptr;
};

std::unique_ptr<AdNetwork> makeEngineAdsNetwork(AdsSystem::Impl& s) { return std::make_unique<EngineAdsNetwork>(s); }

namespace {

EngineAdsNetwork& network() { return Engine::current().ads().impl().network<EngineAdsNetwork>(); }

}  // namespace

EngineAdNetwork& EngineAdNetwork::instance() {
    static EngineAdNetwork sdk;
    return sdk;
}

bool EngineAdNetwork::isSupported() const { return true; }
void EngineAdNetwork::initialize(std::string_view gameId, bool testMode) { network().initialize(gameId, testMode); }
bool EngineAdNetwork::isInitialized() const { return network().started; }
bool EngineAdNetwork::testMode() const { return network().testMode; }
bool EngineAdNetwork::isReady() const { return isReady(kDefaultPlacement); }
bool EngineAdNetwork::isReady(std::string_view placement) const { return network().isReady(placement); }
void EngineAdNetwork::show() { show(kDefaultPlacement); }
// Of the options, only the result callback is passed on.
void EngineAdNetwork::show(std::string_view placement, ShowOptions options) {
    network().show(placement, options.resultCallback);
}

}  // namespace engine
