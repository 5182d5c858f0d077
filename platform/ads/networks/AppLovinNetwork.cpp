// AppLovin: one interstitial and one rewarded video, preloaded on request or kept loading
// by the mediation package, and the event texts the SDK sends its listener object.
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdsInternal.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {

constexpr const char* kTestAppLovinSdkKey = "TEST-APPLOVIN-SDK-KEY";

}  // namespace

// Two ways in share the same two slots: the SDK calls load and show on request without reloading,
// while the AdNetwork overrides wrap the same show methods and start the next load on close.
class AppLovinNetwork : public AdNetwork {
public:
    explicit AppLovinNetwork(AdsSystem::Impl& s) : AdNetwork(s, adnetwork::AppLovin, "applovin", {0.10f, 0.72f, 0.62f, 1}) {}

    bool started = false;
    Ref<GameObject> listener;
    AdSlot* inter = nullptr;
    AdSlot* rewarded = nullptr;

    // The body runs once and later calls return early, so preload() and start() can both call it.
    // The slots stay null until then, which is why the availability checks test the pointers.
    void initialize() {
        if (started) return;
        failIf("initialize");
        service().setting("ads.applovin.sdkKey", kTestAppLovinSdkKey);
        started = true;
        inter = &newSlot(false);
        inter->onLoadEnd = [this](bool filled) { event(filled ? "LOADEDINTER" : "LOADFAILED"); };
        rewarded = &newSlot(false);
    }
    // The text goes as a message to the listener object; with none set, the event is dropped.
    void event(const char* text) {
        if (GameObject* l = listener.get()) engine().sendMessage(l, "onAppLovinEventReceived", MessageArg(text), false);
    }
    // Takes a pointer to member rather than the slot itself: before initialize() both slots are
    // null, so the member must be read only after that call.
    void preload(AdSlot* AppLovinNetwork::*slot) {
        failIf("load");
        initialize();
        startLoad(*(this->*slot));
    }
    bool hasInterstitial() const { return !interstitialCapped() && inter && inter->state == AdSlot::State::Ready; }
    bool hasRewarded() const { return rewarded && rewarded->state == AdSlot::State::Ready; }

    // Shows without reloading, so the slot stays Empty until a new load is started. The listener
    // gets DISPLAYEDINTER once the ad is up and HIDDENINTER on close, before onClosed runs. If
    // showAd returns false, the slot keeps its state and DISPLAYEDINTER is not sent.
    void showInterstitialAd(AdClosedAction onClosed) {
        failIf("show");
        if (!hasInterstitial()) return;
        bool up = showAd(AdKind::Interstitial, [this, onClosed](ShowResult) {
            event("HIDDENINTER");
            if (onClosed) onClosed();
        });
        if (!up) return;
        inter->state = AdSlot::State::Empty;
        event("DISPLAYEDINTER");
    }
    void showRewardedVideo(std::function<void(bool)> onDone) {
        failIf("show");
        if (!hasRewarded()) return;
        bool up = showAd(AdKind::Rewarded, [this, onDone](ShowResult r) {
            // This event goes out however the video ended; only onDone tells a finished video
            // (true) from a skipped one (false).
            event("VIDEOSTOPPED");
            if (onDone) onDone(r == ShowResult::Finished);
        });
        if (!up) return;
        rewarded->state = AdSlot::State::Empty;
        event("VIDEOBEGAN");
    }

    // The mediation package keeps both loading, also after a load without fill.
    void start() override {
        initialize();
        // initialize() must come first, since it creates the slots. After an earlier SDK call it
        // does nothing and the same slots are reused.
        inter->retryOnNoFill = true;
        rewarded->retryOnNoFill = true;
        startLoad(*inter);
        startLoad(*rewarded);
    }
    bool isInterstitialAvailable() const override { return hasInterstitial(); }
    void showInterstitial(AdClosedAction onClosed) override {
        // This wrapper runs after HIDDENINTER is sent and starts the next load before the caller's
        // onClosed, so the order on close is event, reload, callback.
        showInterstitialAd([this, onClosed] {
            startLoad(*inter);
            if (onClosed) onClosed();
        });
    }
    bool rewardedAvailable() const override { return hasRewarded(); }
    void showRewarded(RewardedAction onDone) override {
        showRewardedVideo([this, onDone](bool completed) {
            startLoad(*rewarded);
            if (onDone) onDone(completed, adnetwork::AppLovin);
        });
    }
};

std::unique_ptr<AdNetwork> makeAppLovinNetwork(AdsSystem::Impl& s) { return std::make_unique<AppLovinNetwork>(s); }

namespace {

AppLovinNetwork& network() { return Engine::current().ads().impl().network<AppLovinNetwork>(); }

}  // namespace

AppLovin& AppLovin::instance() {
    static AppLovin sdk;
    return sdk;
}

void AppLovin::initialize() { network().initialize(); }
bool AppLovin::isInitialized() const { return network().started; }
void AppLovin::setListener(GameObject* listener) { network().listener = listener; }
GameObject* AppLovin::listener() const { return network().listener.get(); }

void AppLovin::preloadInterstitial() { network().preload(&AppLovinNetwork::inter); }
bool AppLovin::hasPreloadedInterstitial() const { return network().hasInterstitial(); }
void AppLovin::showInterstitial(AdClosedAction onClosed) { network().showInterstitialAd(std::move(onClosed)); }

void AppLovin::preloadRewardedVideo() { network().preload(&AppLovinNetwork::rewarded); }
bool AppLovin::hasRewardedVideo() const { return network().hasRewarded(); }
void AppLovin::showRewardedVideo(std::function<void(bool)> onDone) { network().showRewardedVideo(std::move(onDone)); }

}  // namespace engine
