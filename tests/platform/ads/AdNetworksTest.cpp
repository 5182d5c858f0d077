// The simulated ad networks: loading, fill, spent ads, failures and their events.
#include <functional>

#include "tests/platform/ads/AdsTestUtil.h"
#include "tests/support/TestKit.h"

using namespace adstest;

namespace {

// The tests here call each network through its own interface, not through the mediation package.
// Most wait run(1.1) for a load, just past the one second a load takes under this fixture.
class AdNetworksTest : public AdsFixture {};

// One way to get an ad: start asks for it and ready polls for it. Both are kept as functions so
// that all the loads can be started first and then share a single wait.
struct LoadCase {
    const char* name;
    std::function<void()> start;
    std::function<bool()> ready;
};

TEST_F(AdNetworksTest, EveryNetworkHasItsAdOnlyOnceTheLoadDelayHasPassed) {
    // Both AdMob lambdas below capture this handle by reference: start fills it and ready reads it
    // later, so it has to be declared before the cases and outlive them.
    std::shared_ptr<AdMobInterstitial> ad;
    // The rewarded placement has an empty start because the initialize call of the case before it
    // loads both placements. That case must therefore stay ahead of it in the list.
    std::vector<LoadCase> cases = {
        {"engine network, default placement", [] { EngineAdNetwork::instance().initialize("game", true); },
         [] { return EngineAdNetwork::instance().isReady(); }},
        {"engine network, rewarded placement", [] {},
         [] { return EngineAdNetwork::instance().isReady(EngineAdNetwork::kRewardedPlacement); }},
        {"chartboost cache", [] { Chartboost::instance().cacheInterstitial(); },
         [] { return Chartboost::instance().hasInterstitial(); }},
        {"applovin preload", [] { AppLovin::instance().preloadInterstitial(); },
         [] { return AppLovin::instance().hasPreloadedInterstitial(); }},
        {"admob direct",
         [&] {
             ad = AdMobInterstitial::create("unit");
             ad->load();
         },
         [&] { return ad->isLoaded(); }},
    };
    e.time().setTimeScale(0);  // ads run in real time, also while the game is frozen
    for (auto& c : cases) c.start();
    // The delay is bracketed: nothing may be ready after 59/60 s and everything must be after
    // 61/60 s, so each load has to end within those two sixtieths.
    run(59.0 / 60);
    for (auto& c : cases) EXPECT_FALSE(c.ready()) << c.name;
    run(2.0 / 60);
    for (auto& c : cases) EXPECT_TRUE(c.ready()) << c.name;
    EXPECT_FALSE(EngineAdNetwork::instance().isReady("unknownPlacement"));
}

TEST_F(AdNetworksTest, FillRateDecidesHowManyLoadsFill) {
    struct Case {
        const char* rate;
        int min, max;
    };
    // Rates 0 and 1 must be exact. At 0.5 about 50 of 100 loads fill, with a standard deviation of
    // 5, so 35 to 65 allows three deviations to either side.
    for (Case c : {Case{"0", 0, 0}, Case{"0.5", 35, 65}, Case{"1", 100, 100}}) {
        e.settings().set("ads.admob.fillRate", c.rate);
        int loaded = 0, failed = 0;
        std::vector<std::shared_ptr<AdMobInterstitial>> ads;
        for (int i = 0; i < 100; ++i) {
            auto ad = AdMobInterstitial::create("unit");
            ad->onAdLoaded += [&](AdMobInterstitial&, const AdEventArgs&) { ++loaded; };
            ad->onAdFailedToLoad += [&](AdMobInterstitial&, const AdEventArgs& a) {
                EXPECT_FALSE(a.message.empty());
                ++failed;
            };
            ad->load();
            ads.push_back(ad);
        }
        // The handlers hold references to this round's counters, so the loads must have ended
        // before the round does. The sum of 100 below checks that each load reported either a fill
        // or a failure.
        run(1.1);
        EXPECT_GE(loaded, c.min) << c.rate;
        EXPECT_LE(loaded, c.max) << c.rate;
        EXPECT_EQ(loaded + failed, 100) << c.rate;
    }
}

TEST_F(AdNetworksTest, SameSeedGivesTheSameFills) {
    // Each call builds an Engine of its own, so the second draw cannot carry on from the first
    // one's random state. The result has one character per ad in creation order, '1' for a fill
    // and '0' for none.
    auto draw = [](uint32_t seed) {
        Engine e;
        e.time().setFixedStep(1.f / 60);
        e.random().seed(seed);
        e.settings().set("ads.admob.fillRate", "0.5");
        std::vector<std::shared_ptr<AdMobInterstitial>> ads;
        for (int i = 0; i < 20; ++i) {
            ads.push_back(AdMobInterstitial::create("unit"));
            ads.back()->load();
        }
        // 150 frames of 1/60 s make 2.5 s. This engine has the default load delay of 2 s, not the
        // fixture's shorter one.
        testkit::frames(e, 150);
        std::string out;
        for (auto& a : ads) out += a->isLoaded() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(draw(3), draw(3));
}

TEST_F(AdNetworksTest, DirectAdMobAdIsSpentOnceShownAndLoadsAgainOnlyWhenAsked) {
    std::vector<std::string> seen;
    auto ad = AdMobInterstitial::create("unit");
    // Makes a handler that notes its event under the given name. The name is captured by value,
    // since the parameter is gone once record returns, while seen is shared by reference so that
    // all four handlers write to one ordered list.
    auto record = [&](const char* what) {
        return [&seen, what](AdMobInterstitial&, const AdEventArgs&) { seen.push_back(what); };
    };
    ad->onAdLoaded += record("loaded");
    ad->onAdOpening += record("opening");
    ad->onAdClosed += record("closed");
    ad->onAdLeavingApplication += record("leaving");
    ad->load(AdRequest::defaults());
    run(1.1);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    EXPECT_TRUE(e.ads().adShowing());
    EXPECT_EQ(e.ads().showingNetwork(), adnetwork::AdMob);
    ad->show();  // already on screen: nothing new
    // The close button of an interstitial comes up only after 1.5 s, so the taps have to wait for
    // it.
    run(1.6);
    // Visiting raises the leaving event but keeps the ad up, which is why the close button can
    // still be tapped afterwards and "closed" comes last.
    ASSERT_TRUE(tapObject("AdsOverlay/AdInterstitial/Card/AdVisit"));
    ASSERT_TRUE(tapObject("AdsOverlay/AdInterstitial/Card/AdClose"));
    EXPECT_FALSE(e.ads().adShowing());
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opening", "leaving", "closed"}));
    EXPECT_FALSE(ad->isLoaded());
    // Five seconds would hold several load delays, so a reload started by the ad itself would have
    // finished by now.
    run(5);
    EXPECT_FALSE(ad->isLoaded());  // no reload without a request
    ad->show();
    EXPECT_FALSE(e.ads().adShowing());
}

TEST_F(AdNetworksTest, DroppedAdMobAdStillReportsItsLoadButNotToADestroyedOwner) {
    int toAnyone = 0, toOwner = 0;
    GameObject* owner = e.createObject("owner");
    {
        // The block drops the test's only handle while the load is still pending. The load must
        // finish and report without it.
        auto ad = AdMobInterstitial::create("unit");
        ad->onAdLoaded += [&](AdMobInterstitial&, const AdEventArgs&) { ++toAnyone; };
        // A handler added with an owner is tied to that object's life, while one added by += has
        // no owner. Destroying the owner before the load ends must silence only this one.
        ad->onAdLoaded.add([&](AdMobInterstitial&, const AdEventArgs&) { ++toOwner; }, owner);
        ad->load();
    }
    e.destroy(owner);
    run(1.1);
    EXPECT_EQ(toAnyone, 1);
    EXPECT_EQ(toOwner, 0);
}

TEST_F(AdNetworksTest, AppLovinTellsItsListenerEveryEventInOrder) {
    GameObject* handler = e.createObject("Handler");
    auto* l = handler->addComponent<EventListener>();
    AppLovin& sdk = AppLovin::instance();
    sdk.initialize();
    sdk.setListener(handler);
    // A rate of 0 forces the LOADFAILED entry. The rate goes back to 1 before the next preload, so
    // the two requests end differently on the same network.
    e.settings().set("ads.applovin.fillRate", "0");
    sdk.preloadInterstitial();
    run(1.1);
    e.settings().set("ads.applovin.fillRate", "1");
    sdk.preloadInterstitial();
    sdk.preloadRewardedVideo();
    run(1.1);
    int closed = 0;
    sdk.showInterstitial([&] { ++closed; });
    run(1.6);
    ASSERT_TRUE(tapObject("AdsOverlay/AdInterstitial/Card/AdClose"));
    bool completed = false;
    sdk.showRewardedVideo([&](bool c) { completed = c; });
    // A rewarded video has to be watched for 5 s before it can be closed, and closing it then
    // reports true.
    run(5.1);
    ASSERT_TRUE(tapObject("AdsOverlay/AdRewarded/Card/AdClose"));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(completed);
    // The list holds two events for the video, its start and its stop. Its preload, which ran
    // beside the interstitial's, adds no entry of its own.
    EXPECT_EQ(l->events, (std::vector<std::string>{"LOADFAILED", "LOADEDINTER", "DISPLAYEDINTER", "HIDDENINTER",
                                                   "VIDEOBEGAN", "VIDEOSTOPPED"}));
}

TEST_F(AdNetworksTest, EngineRewardedVideoReportsSkippedOrFinishedInRealTime) {
    EngineAdNetwork& net = EngineAdNetwork::instance();
    net.initialize("", false);
    run(1.1);
    std::vector<ShowResult> results;
    auto show = [&] {
        net.show(EngineAdNetwork::kRewardedPlacement, {[&](ShowResult r) { results.push_back(r); }});
    };
    // With the game's clock stopped, the reload and the countdown below can only advance on real
    // time.
    e.time().setTimeScale(0);
    show();
    EXPECT_FALSE(net.isReady(EngineAdNetwork::kRewardedPlacement));  // spent
    ASSERT_TRUE(tapObject("AdsOverlay/AdRewarded/Card/AdSkip"));
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});

    run(1.1);  // the engine network reloads by itself
    ASSERT_TRUE(net.isReady(EngineAdNetwork::kRewardedPlacement));
    show();
    // The 5 s length is bracketed: at 4.9 s the close button exists but is inactive and takes no
    // tap, and at 5.1 s it does.
    run(4.9);
    EXPECT_FALSE(overlay("AdRewarded/Card/AdClose")->activeSelf());
    EXPECT_FALSE(tapObject("AdsOverlay/AdRewarded/Card/AdClose"));
    run(0.2);
    EXPECT_EQ(e.find("AdsOverlay/AdRewarded/Card/AdSkip"), nullptr);  // gone once watched
    ASSERT_TRUE(tapObject("AdsOverlay/AdRewarded/Card/AdClose"));
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
    EXPECT_FALSE(e.ads().adShowing());
}

// A countdown setting far past any ad's length runs for the longest an ad may, and its
// count stays a real number of seconds.
TEST_F(AdNetworksTest, ARewardedLengthPastTheLongestAdCountsDownFromTheLongest) {
    e.settings().set("ads.rewardedLength", "1e10");
    EngineAdNetwork& net = EngineAdNetwork::instance();
    net.initialize("", false);
    run(1.1);
    net.show(EngineAdNetwork::kRewardedPlacement, {[](ShowResult) {}});
    // The text is read right after the show, before any time has run, so it still gives the full
    // length.
    auto* countdown = e.find("AdsOverlay/AdRewarded/Card/AdCountdown")->getComponent<UIText>();
    EXPECT_EQ(countdown->text, "Reward in 600 s");
    bool warned = false;
    // The whole line is compared, so the warning has to name the setting, the limit and the value
    // used instead.
    for (const auto& l : Log::lines())
        warned |= l.text == "Ads: setting ads.rewardedLength is more than 600; using 600";
    EXPECT_TRUE(warned);
}

TEST_F(AdNetworksTest, EnginePlacementThatIsNotReadyReportsFailed) {
    std::vector<ShowResult> results;
    // Nothing was initialized, so the placement holds no ad. The result is checked without running
    // a frame: Failed must arrive within the show call itself.
    EngineAdNetwork::instance().show(EngineAdNetwork::kRewardedPlacement,
                                     {[&](ShowResult r) { results.push_back(r); }});
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(e.ads().adShowing());
}

// No time runs in this test, so no load ever completes. A network told to fail its show must raise
// even when it has no ad to show.
TEST_F(AdNetworksTest, NetworkTheSettingsTellToFailRaisesAdFailure) {
    struct Case {
        const char* key;
        // The calls that are to fail, separated by commas when there is more than one, as in
        // "load,show".
        const char* calls;
        std::function<void()> call;
    };
    std::vector<Case> cases = {
        {"ads.chartboost.fail", "show", [] { Chartboost::instance().showInterstitial(); }},
        {"ads.chartboost.fail", "cache", [] { Chartboost::instance().cacheInterstitial(); }},
        {"ads.engineads.fail", "initialize", [] { EngineAdNetwork::instance().initialize("g", false); }},
        {"ads.engineads.fail", "load,show", [] { EngineAdNetwork::instance().show(); }},
        {"ads.admob.fail", "initialize", [] { AdMob::instance().initialize(); }},
        {"ads.admob.fail", "load", [] { AdMobInterstitial::create("unit")->load(); }},
        {"ads.applovin.fail", "show", [] { AppLovin::instance().showInterstitial(); }},
        {"ads.applovin.fail", "load", [] { AppLovin::instance().preloadRewardedVideo(); }},
    };
    for (auto& c : cases) {
        e.settings().set(c.key, c.calls);
        EXPECT_THROW(c.call(), AdFailure) << c.key << " = " << c.calls;
        // Clearing the setting must let the very same call through, and it keeps one case's
        // failure from reaching the next, which may use the same key.
        e.settings().set(c.key, "");
        EXPECT_NO_THROW(c.call()) << c.key;
    }
}

}  // namespace
