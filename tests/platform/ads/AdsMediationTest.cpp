// The mediation package: its order, close actions, reloads, banners, the overlay taking
// input, and its settings.
#include "platform/ui/UIButton.h"
#include "platform/render/UIImage.h"
#include "tests/platform/ads/AdsTestUtil.h"
#include "tests/support/TestKit.h"

using namespace adstest;

namespace {

class AdsMediationTest : public AdsFixture {
public:
    // Bound once, when the fixture is built. Tests that create a second Engine call instance()
    // again instead of using this reference.
    AdsMediation& m = AdsMediation::instance();
    // Starts the package and waits 1.1 s, long enough for the first loads to end. Settings that
    // those loads or the network order depend on, such as a fill rate, must be set before this
    // call.
    void start() {
        m.initialize();
        run(1.1);
    }
};

TEST_F(AdsMediationTest, ListsItsEntriesInOrderWithTheirNetworkNames) {
    // The space before EngineAds must be trimmed, and the unknown name must be dropped with a
    // warning, which leaves three entries. The interstitial list has an order of its own and need
    // not follow this one.
    e.settings().set("ads.mediation.order", "Chartboost, EngineAds,Admob,Nowhere");
    e.settings().set("ads.mediation.interstitial", "EngineAds,Chartboost");
    EXPECT_TRUE(m.allAdvertisers().empty());
    m.initialize();
    // A second initialize must not list the networks twice.
    m.initialize();
    std::vector<std::string> names, inter;
    for (auto& a : m.allAdvertisers()) names.push_back(a.networkName());
    for (auto& a : m.interstitialAdvertisers()) inter.push_back(a.networkName());
    EXPECT_EQ(names, (std::vector<std::string>{"Chartboost", "EngineAds", "Admob"}));
    EXPECT_EQ(inter, (std::vector<std::string>{"EngineAds", "Chartboost"}));
    EXPECT_TRUE(Log::contains("unknown network \"Nowhere\""));
}

TEST_F(AdsMediationTest, ShowsTheFirstReadyNetworkInItsOrder) {
    struct Case {
        const char* emptyNetworks;
        const char* expected;
    };
    // Each case empties one more network from the front, so the expected names also spell out the
    // default order: Admob, AppLovin, Chartboost, EngineAds.
    for (Case c : {Case{"", "Admob"}, Case{"admob", "AppLovin"}, Case{"admob,applovin", "Chartboost"},
                   Case{"admob,applovin,chartboost", "EngineAds"}}) {
        // This engine hides the fixture's e, so every case starts with fresh settings and no ads
        // left from the case before.
        Engine e;
        e.time().setFixedStep(1.f / 60);
        // A network named in emptyNetworks gets rate 0 and the others 1. For "admob,applovin" that
        // leaves Chartboost and EngineAds with ads, and Chartboost comes first.
        for (const char* n : {"admob", "applovin", "chartboost", "engineads"})
            e.settings().set(std::string("ads.") + n + ".fillRate", std::string(c.emptyNetworks).find(n) == std::string::npos ? "1" : "0");
        auto& med = AdsMediation::instance();
        med.initialize();
        testkit::frames(e, 130);  // default delay of 2 s
        ASSERT_TRUE(med.isInterstitialAvailable()) << c.expected;
        med.showInterstitial();
        EXPECT_EQ(e.ads().showingNetwork(), c.expected);
    }
}

TEST_F(AdsMediationTest, NothingShowsWhenNoNetworkIsReady) {
    m.initialize();
    int closed = 0;
    // No time has run since initialize, so every load is still pending and there is nothing to
    // show.
    m.showInterstitial([&] { ++closed; });
    EXPECT_FALSE(e.ads().adShowing());
    // Three seconds outlast the loads. The close action of a call that showed nothing must stay
    // unrun even then.
    run(3);
    EXPECT_EQ(closed, 0);
}

TEST_F(AdsMediationTest, CloseButtonAppearsAfterTheDelayAndRunsTheCloseActionOnce) {
    start();
    int closed = 0;
    m.showInterstitial([&] { ++closed; });
    GameObject* close = overlay("AdInterstitial/Card/AdClose");
    ASSERT_NE(close, nullptr);
    // The 1.5 s delay is bracketed by 1.45 s and 1.55 s. closeShownAd obeys the same delay as the
    // button: it returns false and leaves the ad up while it is too early.
    run(1.45);
    EXPECT_FALSE(close->activeSelf());
    EXPECT_FALSE(e.ads().closeShownAd());
    run(0.1);
    EXPECT_TRUE(close->activeSelf());
    ASSERT_TRUE(tapObject("AdsOverlay/AdInterstitial/Card/AdClose"));
    EXPECT_EQ(closed, 1);
    // The tap has already closed the ad, so there is nothing left to close, and the close action
    // must not run a second time here or in the frames that follow.
    EXPECT_FALSE(e.ads().closeShownAd());
    run(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(e.find("AdsOverlay"), nullptr);
}

TEST_F(AdsMediationTest, ShownAdIsSpentAndThePackageLoadsANewOne) {
    // With Admob alone in the list, no other network can make the package report an interstitial
    // while Admob reloads.
    e.settings().set("ads.mediation.interstitial", "Admob");
    start();
    m.showInterstitial();
    run(1.5);
    EXPECT_TRUE(e.ads().closeShownAd());
    EXPECT_FALSE(m.isInterstitialAvailable());
    EXPECT_FALSE(m.allAdvertisers().front().adapter().isInterstitialAvailable());
    // The reload counts from the close, not from the show: 0.95 s after closing is too early and
    // 1.05 s is enough. Counted from the show, the 1.5 s on screen would already have covered it.
    run(0.95);
    EXPECT_FALSE(m.isInterstitialAvailable());
    run(0.1);
    EXPECT_TRUE(m.isInterstitialAvailable());
}

// The networks' frequency cap: for ads.interstitialGap seconds of game time after an
// interstitial showed, none has one to show, through the package or directly; the time behind
// an ad, when the game stands still, does not count. Rewarded videos are not capped.
TEST_F(AdsMediationTest, NoNetworkFillsAnInterstitialWithinTheGapAfterTheLastOne) {
    // The first round leaves the setting alone and expects the default gap of 45 s; the second
    // sets 10 s.
    for (const char* gap : {"", "10"}) {
        SCOPED_TRACE(*gap ? gap : "the default gap");
        Engine e;
        e.time().setFixedStep(1.f / 60);
        if (*gap) e.settings().set("ads.interstitialGap", gap);
        const double seconds = *gap ? 10 : 45;
        auto& med = AdsMediation::instance();
        med.initialize();
        EngineAdNetwork::instance().initialize("game", false);
        // An ad held outside the package, loaded before the gap begins. It stays loaded
        // throughout, so only the gap can keep it from showing.
        auto direct = AdMobInterstitial::create("unit");
        direct->load();
        testkit::advance(e, 2.5f);
        ASSERT_TRUE(med.isInterstitialAvailable());
        med.showInterstitial();
        ASSERT_TRUE(e.ads().adShowing());
        // The gap runs from this moment on the game's clock. The check after the close shows that
        // the 8 s behind the ad added nothing to it.
        const double shownAt = e.time().time();
        testkit::advance(e, 8);  // the ad stays up 8 s: the game's clock stands still
        ASSERT_TRUE(e.ads().closeShownAd());
        EXPECT_DOUBLE_EQ(e.time().time(), shownAt);

        // This stops 0.1 s short of the gap, at 44.9 s or 9.9 s of game time. Both are far past
        // the 2 s load delay, so a network that reports no ad now does so because of the cap.
        testkit::advance(e, static_cast<float>(seconds) - 0.1f);  // every network has loaded again
        EXPECT_TRUE(e.ads().interstitialCapped());
        EXPECT_FALSE(med.isInterstitialAvailable());
        // The cap has to hold in each adapter too, since callers can reach a network without going
        // through the package.
        for (const auto& entry : med.interstitialAdvertisers())
            EXPECT_FALSE(entry.adapter().isInterstitialAvailable()) << entry.networkName();
        EXPECT_FALSE(Chartboost::instance().hasInterstitial());
        EXPECT_FALSE(AppLovin::instance().hasPreloadedInterstitial());
        EXPECT_FALSE(EngineAdNetwork::instance().isReady());
        EXPECT_TRUE(EngineAdNetwork::instance().isReady(EngineAdNetwork::kRewardedPlacement));
        med.showInterstitial();
        // isLoaded tells only whether the load is done, so it stays true during the gap, whereas
        // the networks' own checks above answer false.
        ASSERT_TRUE(direct->isLoaded());
        direct->show();  // the loaded ad waits for the gap
        EXPECT_FALSE(e.ads().adShowing());
        EXPECT_TRUE(direct->isLoaded());

        // 0.2 s more puts the clock 0.1 s past the gap. The waiting ad can then show without a new
        // load.
        testkit::advance(e, 0.2f);
        EXPECT_FALSE(e.ads().interstitialCapped());
        EXPECT_TRUE(med.isInterstitialAvailable());
        direct->show();
        EXPECT_EQ(e.ads().showingNetwork(), "Admob");
    }
}

TEST_F(AdsMediationTest, PackageKeepsTryingANetworkThatDidNotFill) {
    e.settings().set("ads.mediation.interstitial", "Chartboost");
    e.settings().set("ads.chartboost.fillRate", "0");
    start();
    EXPECT_FALSE(m.isInterstitialAvailable());
    // Nothing asks for an ad after this point, so the one found below comes from the package's own
    // retry.
    e.settings().set("ads.chartboost.fillRate", "1");
    run(1.1);
    EXPECT_TRUE(m.isInterstitialAvailable());
    EXPECT_TRUE(Chartboost::instance().hasInterstitial());  // the package caches at the default location
}

TEST_F(AdsMediationTest, AdapterShowsItsOwnNetworkAndAFailingShowRaises) {
    start();
    const AdvertiserEntry* chartboost = nullptr;
    // The entry is looked up by name, so the test does not depend on the network's place in the
    // order.
    for (auto& a : m.allAdvertisers())
        if (a.networkName() == adnetwork::Chartboost) chartboost = &a;
    ASSERT_NE(chartboost, nullptr);
    e.settings().set("ads.chartboost.fail", "show");
    // The adapter passes the network's AdFailure on to its caller, who has to catch it.
    EXPECT_THROW(chartboost->adapter().showInterstitial({}), AdFailure);
    e.settings().set("ads.mediation.interstitial", "");
    e.settings().set("ads.chartboost.fail", "");
    int closed = 0;
    // Called through its adapter, Chartboost shows its own ad although Admob, which comes first
    // for the package, is ready as well.
    chartboost->adapter().showInterstitial([&] { ++closed; });
    EXPECT_EQ(e.ads().showingNetwork(), adnetwork::Chartboost);
    run(1.5);
    e.ads().closeShownAd();
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsMediationTest, FailingNetworkRaisesThroughTheShowCall) {
    // Only show is told to fail, so Admob still loads and is picked as the first ready network.
    e.settings().set("ads.admob.fail", "show");
    start();
    // The failure reaches the caller. The package does not move on to the next network, and no ad
    // is left on screen.
    EXPECT_THROW(m.showInterstitial(), AdFailure);
    EXPECT_FALSE(e.ads().adShowing());
}

TEST_F(AdsMediationTest, NetworkThatFailsToStartIsListedButNeverReady) {
    e.settings().set("ads.applovin.fail", "initialize");
    e.settings().set("ads.mediation.interstitial", "AppLovin");
    // The failed start must not escape from initialize: it is logged, and the network keeps its
    // entry, so all four are listed. With AppLovin alone in the interstitial list, the ready
    // networks cannot hide that it has nothing.
    start();
    EXPECT_EQ(m.allAdvertisers().size(), 4u);
    EXPECT_FALSE(m.isInterstitialAvailable());
    EXPECT_TRUE(Log::contains("mediation could not start AppLovin"));
}

TEST_F(AdsMediationTest, RewardedVideoReportsCompletionAndNetwork) {
    e.settings().set("ads.mediation.rewarded", "AppLovin");
    start();
    std::vector<std::pair<bool, std::string>> done;
    // The callback gets the completion flag and the name of the network that showed the video.
    // Each show adds one pair, so the order of the outcomes is checked too.
    auto show = [&] { m.showRewardedVideo([&](bool c, std::string n) { done.emplace_back(c, n); }); };
    show();
    // Skipping is allowed at once, unlike closing, and reports false. The next show needs a new
    // ad, hence the wait of 1.1 s before it.
    ASSERT_TRUE(e.ads().skipShownAd());
    run(1.1);
    show();
    run(5.1);
    ASSERT_TRUE(tapObject("AdsOverlay/AdRewarded/Card/AdClose"));
    EXPECT_EQ(done, (std::vector<std::pair<bool, std::string>>{{false, "AppLovin"}, {true, "AppLovin"}}));
}

TEST_F(AdsMediationTest, BannerShowsAtTheChosenEdgeAndHides) {
    m.hideBanner();  // nothing shown: fine
    start();
    m.showBanner(BannerPosition::Top, BannerType::Smart);
    GameObject* strip = e.find("AdsBanner/AdBanner");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(m.isBannerShown());
    Rect top = strip->getComponent<RectTransform>()->screenRect();
    // The strip's upper edge has to meet the top of the screen, which is 1280 high here, give or
    // take one unit.
    EXPECT_NEAR(top.max().y, 1280, 1);
    // The two escapes are the UTF-8 bytes of a middle dot. The space after them also ends the
    // second escape: with the A of Admob right behind it, the compiler would read that letter as
    // one more hex digit.
    EXPECT_EQ(strip->findChild("Label")->getComponent<UIText>()->text, "Test Banner \xC2\xB7 Admob");
    // Showing again without hiding first moves the banner to the other edge.
    m.showBanner(BannerPosition::Bottom);
    run(0.1);
    ASSERT_EQ(e.find("AdsBanner/AdBanner") == nullptr, false);
    EXPECT_NEAR(e.find("AdsBanner/AdBanner")->getComponent<RectTransform>()->screenRect().y, 0, 1);
    m.hideBanner();
    // Hiding twice must do no harm. The shown flag is checked at once, the removal of the objects
    // only after some time has run.
    m.hideBanner();
    EXPECT_FALSE(m.isBannerShown());
    run(0.1);
    EXPECT_EQ(e.find("AdsBanner"), nullptr);
}

TEST_F(AdsMediationTest, AdOnScreenTakesAllInputWhileTheGameStandsStill) {
    GameObject* canvas = e.createObject("GameCanvas");
    // The game's canvas gets a high sorting order, so the ad has to take the input even from a
    // canvas like this.
    canvas->addComponent<Canvas>()->sortingOrder = 100;
    GameObject* b = e.createObject("Play", canvas);
    auto* rt = b->addComponent<RectTransform>();
    // Both anchors sit in the bottom left corner, so the anchored position is also the screen
    // point that the taps below aim at.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {80, 80};
    b->addComponent<UIImage>();
    int clicks = 0;
    b->addComponent<UIButton>()->addListener([&] { ++clicks; });
    start();
    // A tap before the ad proves that the button can be hit at all. Without it, the unchanged
    // count later would prove nothing.
    tap({80, 80});
    EXPECT_EQ(clicks, 1);
    m.showInterstitial();
    double gameTime = e.time().time();
    // One tap comes before the ad's close button is up and one after it. Neither may reach the
    // button behind the ad.
    tap({80, 80});
    run(1.6);
    tap({80, 80});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(e.time().time(), gameTime);
    e.ads().closeShownAd();
    run(0.1);
    tap({80, 80});
    EXPECT_EQ(clicks, 2);
}

TEST_F(AdsMediationTest, DebugSettingAndOnScreenText) {
    EXPECT_FALSE(m.debug());
    e.settings().set("ads.mediation.debug", "true");
    EXPECT_TRUE(m.debug());
    // A value set from code wins over the setting, which still says true.
    m.setDebug(false);
    EXPECT_FALSE(m.debug());
    m.setDebugText("Closed rewarded from: Admob -> Completed True");
    EXPECT_EQ(m.debugText(), "Closed rewarded from: Admob -> Completed True");
    // The text object must exist on screen even though debug was just turned off.
    GameObject* t = e.find("AdsDebug/AdsDebugText");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getComponent<UIText>()->text, m.debugText());
}

TEST_F(AdsMediationTest, ConsentIsKeptUnderItsOwnKey) {
    m.setUserConsent(true);
    EXPECT_TRUE(m.userConsent());
    // Storing false after true shows that a refusal is really written and not merely the answer
    // for a value never set.
    m.setUserConsent(false);
    EXPECT_FALSE(m.userConsent());
}

TEST_F(AdsMediationTest, MissingIdsFallBackToTestValuesWithAWarningThatHidesThem) {
    m.initialize();
    EXPECT_EQ(AdMob::instance().interstitialAdUnitId(), "TEST-ADMOB-INTERSTITIAL");
    for (const char* key : {"ads.admob.appId", "ads.admob.interstitialId", "ads.applovin.sdkKey",
                            "ads.chartboost.appId", "ads.chartboost.signature", "ads.engineads.gameId"})
        EXPECT_TRUE(Log::contains(std::string("setting ") + key + " is missing")) << key;
    // The warnings may name the setting but not the value used in its place. All the fallback
    // values would be caught by their common prefix.
    for (auto& line : Log::lines()) EXPECT_EQ(line.text.find("TEST-"), std::string::npos) << line.text;
}

TEST_F(AdsMediationTest, IdsFromSettingsAreUsedAndNeverLogged) {
    // Every value contains the word "secret", so a single search of the log finds a leak of any of
    // them.
    const std::vector<std::pair<std::string, std::string>> ids = {
        {"ads.admob.appId", "ca-secret-app"},          {"ads.admob.interstitialId", "ca-secret-inter"},
        {"ads.admob.rewardedId", "ca-secret-reward"},  {"ads.admob.bannerId", "ca-secret-banner"},
        {"ads.applovin.sdkKey", "al-secret-key"},      {"ads.chartboost.appId", "cb-secret-app"},
        {"ads.chartboost.signature", "cb-secret-sig"}, {"ads.engineads.gameId", "ea-secret-game"}};
    for (auto& [k, v] : ids) e.settings().set(k, v);
    // A failing show is forced so that whatever gets logged on the error path is searched as well.
    e.settings().set("ads.admob.fail", "show");
    start();
    EXPECT_EQ(AdMob::instance().interstitialAdUnitId(), "ca-secret-inter");
    EXPECT_THROW(m.showInterstitial(), AdFailure);
    for (auto& line : Log::lines()) {
        // All eight ids are set, so no warning about a missing one may appear.
        EXPECT_EQ(line.text.find("missing"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
    }
}

}  // namespace
