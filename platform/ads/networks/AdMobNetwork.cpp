// AdMob: the interstitial and rewarded units the mediation package loads and reloads
// itself, and the SDK's own interstitial ad objects (AdMobInterstitial), which load only
// when asked and are spent once shown.
#include "platform/ads/AdNetworks.h"

#include <algorithm>
#include <iterator>

#include "platform/ads/AdsInternal.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {

// Test values, used only when the settings lack the real ones.
constexpr const char* kTestAdMobAppId = "TEST-ADMOB-APP";
constexpr const char* kTestAdMobInterstitialId = "TEST-ADMOB-INTERSTITIAL";
constexpr const char* kTestAdMobRewardedId = "TEST-ADMOB-REWARDED";
constexpr const char* kTestAdMobBannerId = "TEST-ADMOB-BANNER";

}  // namespace

class AdMobNetwork : public AdNetwork {
public:
    explicit AdMobNetwork(AdsSystem::Impl& s) : AdNetwork(s, adnetwork::AdMob, "admob", {0.26f, 0.52f, 0.96f, 1}) {
        endedLoads.reserve(8);
    }

    bool started = false;

    void start() override {
        inter = &newSlot(true);
        rewarded = &newSlot(true);
        AdMob::instance().initialize();
        // The returned id is dropped: asking for it, like the two settings below, makes a missing
        // key give its warning at start.
        AdMob::instance().interstitialAdUnitId();
        service().setting("ads.admob.rewardedId", kTestAdMobRewardedId);
        service().setting("ads.admob.bannerId", kTestAdMobBannerId);
        startLoad(*inter);
        startLoad(*rewarded);
    }
    bool isInterstitialAvailable() const override {
        return !interstitialCapped() && inter && inter->state == AdSlot::State::Ready;
    }
    // The slot becomes Empty only when showAd reports the ad up. On close the next load starts
    // before onClosed runs, so the caller's code finds the reload already begun.
    void showInterstitial(AdClosedAction onClosed) override {
        failIf("show");
        if (!isInterstitialAvailable()) return;
        if (showAd(AdKind::Interstitial, [this, onClosed](ShowResult) {
                startLoad(*inter);
                if (onClosed) onClosed();
            }))
            inter->state = AdSlot::State::Empty;
    }
    bool rewardedAvailable() const override { return rewarded && rewarded->state == AdSlot::State::Ready; }
    void showRewarded(RewardedAction onDone) override {
        failIf("show");
        if (showAd(AdKind::Rewarded, [this, onDone](ShowResult r) {
                startLoad(*rewarded);
                // The reward flag is true only for Finished; a skipped video reports false.
                if (onDone) onDone(r == ShowResult::Finished, adnetwork::AdMob);
            }))
            rewarded->state = AdSlot::State::Empty;
    }

    // The SDK's ad objects: a load ends after loadDelay, and only the latest load of an ad counts.
    struct Load {
        // Shared ownership keeps the ad alive until its load ends, even if the game drops its own
        // pointer.
        std::shared_ptr<AdMobInterstitial> ad;
        int ticket;
        double remaining;
    };
    // Without an ad unit id the failure event is raised inside this call; otherwise the outcome
    // comes from a later tick(). The ad must be owned by a shared_ptr, as create() ensures, for
    // shared_from_this() to work.
    void load(AdMobInterstitial& ad) {
        failIf("load");
        if (ad.adUnitId_.empty()) {
            ad.state_ = AdMobInterstitial::State::Spent;
            ad.onAdFailedToLoad.raise(ad, {"Invalid request: no ad unit"});
            return;
        }
        ad.state_ = AdMobInterstitial::State::Loading;
        // Loading a new ad twice in a row queues tickets 1 and 2. When the first ends, ticket_ is
        // 2, so tick() skips it and the second decides the outcome.
        loads.push_back({ad.shared_from_this(), ++ad.ticket_, loadDelay()});
    }
    void show(AdMobInterstitial& ad) {
        failIf("show");
        if (ad.state_ != AdMobInterstitial::State::Loaded) return;
        auto self = ad.shared_from_this();  // kept alive while on screen
        bool up = showAd(
            AdKind::Interstitial,
            [self](ShowResult) {
                // Spent is set before the event because a handler may call load(), which sets
                // Loading; setting Spent afterwards would make tick() discard that load.
                self->state_ = AdMobInterstitial::State::Spent;
                self->onAdClosed.raise(*self, {});
            },
            [self] { self->leaveApplication(); });
        if (!up) return;
        ad.state_ = AdMobInterstitial::State::Showing;
        ad.onAdOpening.raise(ad, {});
    }
    // Works in two passes: ended loads first move out of the list, then their events are raised. A
    // handler may call load(), which appends to the list and could invalidate the iterator of the
    // first loop.
    void tick(float dt) override {
        std::vector<Load>& ended = endedLoads;
        ended.clear();
        for (auto it = loads.begin(); it != loads.end();) {
            it->remaining -= dt;
            // The tolerance absorbs rounding left by repeated subtraction. With a delay of 2 and
            // steps of 0.5, the fourth tick reaches 0 and ends the load.
            if (it->remaining <= 1e-6) {
                ended.push_back(std::move(*it));
                it = loads.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& load : ended) {
            AdMobInterstitial& ad = *load.ad;
            if (ad.ticket_ != load.ticket || ad.state_ != AdMobInterstitial::State::Loading) continue;
            if (drawFill()) {
                ad.state_ = AdMobInterstitial::State::Loaded;
                ad.onAdLoaded.raise(ad, {});
            } else {
                ad.state_ = AdMobInterstitial::State::Spent;
                ad.onAdFailedToLoad.raise(ad, {shouldFail("load") ? "Internal error" : "No fill"});
            }
        }
        // Lets go of the ads now but keeps the vector's capacity for the next frame.
        ended.clear();
    }

private:
    AdSlot* inter = nullptr;
    AdSlot* rewarded = nullptr;
    std::vector<Load> loads;
    // The loads that end in a frame, kept for the next.
    std::vector<Load> endedLoads;
};

std::unique_ptr<AdNetwork> makeAdMobNetwork(AdsSystem::Impl& s) { return std::make_unique<AdMobNetwork>(s); }

namespace {

AdMobNetwork& network() { return Engine::current().ads().impl().network<AdMobNetwork>(); }

}  // namespace

// While a raise is running a new handler waits in added_, because growing handlers_ could move the
// entries raise() is walking through. The owned flag tells a handler whose owner has expired from
// one that never had an owner.
void AdMobEvent::add(AdMobHandler handler, const Object* owner) {
    Entry entry{std::move(handler), {}, owner != nullptr};
    if (owner) entry.owner = owner->lifeToken();
    (raising_ ? added_ : handlers_).push_back(std::move(entry));
}

void AdMobEvent::raise(AdMobInterstitial& sender, const AdEventArgs& args) {
    ++raising_;
    for (Entry& h : handlers_) {
        if (h.owned) {
            auto token = h.owner.lock();
            // Skips a handler whose owner is gone; its entry stays in the list.
            if (!token || !token->object) continue;
        }
        h.handler(sender, args);
    }
    // Waiting handlers join when the outermost raise ends. A raise from inside a handler takes
    // raising_ from 1 to 2 and back to 1, so the merge waits until the count reaches 0.
    if (--raising_ == 0 && !added_.empty()) {
        std::move(added_.begin(), added_.end(), std::back_inserter(handlers_));
        added_.clear();
    }
}

std::shared_ptr<AdMobInterstitial> AdMobInterstitial::create(std::string adUnitId) {
    return std::shared_ptr<AdMobInterstitial>(new AdMobInterstitial(std::move(adUnitId)));
}

void AdMobInterstitial::load(const AdRequest&) { network().load(*this); }
void AdMobInterstitial::show() { network().show(*this); }
void AdMobInterstitial::leaveApplication() { onAdLeavingApplication.raise(*this, {}); }

AdMob& AdMob::instance() {
    static AdMob sdk;
    return sdk;
}

void AdMob::initialize(std::string_view appId) {
    AdMobNetwork& n = network();
    if (n.started) return;
    n.failIf("initialize");
    if (appId.empty()) this->appId();
    n.started = true;
}

bool AdMob::isInitialized() const { return network().started; }
std::string AdMob::appId() const { return Engine::current().ads().setting("ads.admob.appId", kTestAdMobAppId); }
std::string AdMob::interstitialAdUnitId() const {
    return Engine::current().ads().setting("ads.admob.interstitialId", kTestAdMobInterstitialId);
}

}  // namespace engine
