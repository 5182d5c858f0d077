// The ad dispatcher: start-up, the interstitial walks and their failures, the engine ad
// network's load-then-show, rewarded videos, the banner through Instance, and the AppLovin
// freeze.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIText.h"
#include "tests/ads/AdsTestUtil.h"

using namespace engine;
using adstest::advance;
using adstest::countLines;

namespace {

// Runs AdsHandler in a real engine against simulated ad networks and judges it by the ad on
// screen, the log lines and the state of the ad package and networks behind it. Settings and
// stored prefs go in before the dispatcher's first frame, which starts the package; game time is
// then stepped past the 0.25 s loads before an operation is called. The log is shared, so a test
// clears it just before the step whose lines it counts. Tests whose cases change settings or
// consent build a new Engine for each case, so that no loaded ad or started network carries over.
class AdsHandlerTest : public adstest::AdsTest {};

TEST_F(AdsHandlerTest, FirstFrameStartsThePackageKeepsTheObjectAndListensToAppLovin) {
    ASSERT_TRUE(scenetext::loadScenes(
        e, {{"Startup", scenetext::objects(R"([{"name": "AdsHandler", "components": [{"type": "AdsHandler"}]}])")},
            {"Other", scenetext::objects(R"([{"name": "Other"}])")}}));
    EXPECT_FALSE(AdsMediation::instance().isInitialized());
    // Loading the scene must not start the package; the first frame does. Because quick() set a
    // fixed step, a step given 0 still advances a sixtieth of a second.
    e.step(0);
    EXPECT_FALSE(AdsMediation::instance().userConsent());  // nobody has consented yet
    EXPECT_TRUE(Log::contains("Ads Initialize calling "));
    EXPECT_TRUE(AdsMediation::instance().isInitialized());
    GameObject* first = e.find("AdsHandler");
    EXPECT_EQ(AppLovin::instance().listener(), first);

    e.loadSceneNow("Other");
    // The same pointer after the scene change shows that the object itself was kept, not made
    // again.
    EXPECT_EQ(e.find("AdsHandler"), first);
    // Instance() hands out a dispatcher of its own, so fields set on the scene's component don't
    // reach calls made through it.
    EXPECT_NE(AdsHandler::Instance(), first->getComponent<AdsHandler>());

    // Entering the start-up scene again makes a second dispatcher that stays as well.
    e.loadSceneNow("Startup");
    e.step(0);
    e.loadSceneNow("Other");
    // One dispatcher from each visit to the start-up scene, and each one started the package once,
    // hence the two log lines below.
    EXPECT_EQ(e.findObjectsOfType<AdsHandler>().size(), 2u);
    EXPECT_EQ(countLines("Ads Initialize calling "), 2u);
}

// The package starts with the consent the player gave: stored "GDPR" 1, nothing else, and
// never granted on the player's behalf, however the package's own record reads.
TEST_F(AdsHandlerTest, StartsThePackageWithTheConsentThePlayerGave) {
    struct Case {
        int gdpr;  // -1: absent
        int packageRecord;  // the package's own stored consent before the start
        bool granted;
    };
    // Only a stored 1 grants consent: absent, 0 and 2 all refuse although the package's own record
    // says 1. The last two rows turn it round, with GDPR 1 granting over a record of 0 or none.
    const Case cases[] = {{-1, 1, false}, {0, 1, false}, {2, 1, false}, {1, 0, true}, {1, -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("GDPR " + std::to_string(c.gdpr) + ", package record " + std::to_string(c.packageRecord));
        Engine fresh;
        quick(fresh);
        // A value of -1 leaves the key unwritten, so an absent key is tested apart from a stored
        // 0. Both prefs have to be in place before the first frame, when the start reads the
        // consent.
        if (c.gdpr >= 0) fresh.prefs().setInt("GDPR", c.gdpr);
        if (c.packageRecord >= 0) fresh.prefs().setInt(AdsMediation::kConsentKey, c.packageRecord);
        Log::clear();
        ASSERT_TRUE(loadDispatcher(fresh));
        fresh.step(0);
        EXPECT_EQ(AdsMediation::instance().userConsent(), c.granted);
        EXPECT_TRUE(AdsMediation::instance().isInitialized());
        EXPECT_EQ(countLines("Ads Initialize calling "), 1u);
        // What the player then sees says so.
        advance(fresh, 0.5f);
        AdsHandler::Instance()->ShowIntestitial();
        ASSERT_TRUE(fresh.ads().adShowing());
        // The same answer is checked in three places: the package's flag, the ad being shown and
        // the label the player reads.
        EXPECT_EQ(fresh.ads().showingPersonalised(), c.granted);
        GameObject* label = fresh.find("AdsOverlay/AdInterstitial/Card/Personalisation");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getComponent<UIText>()->text, c.granted ? "Personalised ad" : "Non-personalised ad");
    }
}

// Taken back, consent is gone at once, from the next ad on, and stays gone at the next start.
TEST_F(AdsHandlerTest, WithdrawnConsentTakesEffectAtOnceAndOutlastsARestart) {
    // Stored before the dispatcher starts, because the start is what passes the player's answer to
    // the package.
    e.prefs().setInt("GDPR", 1);
    startDispatcher();
    ASSERT_TRUE(AdsMediation::instance().userConsent());
    advance(e, 0.5f);
    AdsHandler::Instance()->ShowIntestitial();
    ASSERT_TRUE(e.ads().adShowing());
    EXPECT_TRUE(e.ads().showingPersonalised());
    ASSERT_TRUE(closeAd());

    // Called through Instance(), not on the scene's dispatcher that started the package; the
    // effect still has to reach the shared package and the stored answer, with no frame stepped in
    // between.
    AdsHandler::Instance()->WithdrawConsent();
    EXPECT_FALSE(AdsMediation::instance().userConsent());
    EXPECT_EQ(e.prefs().getInt("GDPR"), 0);
    EXPECT_TRUE(Log::contains("Consent withdrawn"));
    advance(e, 0.5f);
    AdsHandler::Instance()->ShowIntestitial();
    ASSERT_TRUE(e.ads().adShowing());
    EXPECT_FALSE(e.ads().showingPersonalised());
    ASSERT_TRUE(closeAd());

    // The next start of the dispatcher does not grant it back.
    startDispatcher();
    // The second dispatcher runs in the same engine with the same prefs, so it reads the 0 that
    // the withdrawal left, as a restarted game would.
    EXPECT_FALSE(AdsMediation::instance().userConsent());
}

TEST_F(AdsHandlerTest, ShowChartboostReportsEachEntryAndShowsOnlyAReadyChartboost) {
    struct Case {
        const char* order;
        const char* fillRate;  // Chartboost's
        bool cache;            // ChartboostInit first
        bool expectShown;
        bool expectNoAds;
    };
    // "No Chartboost Ads available." belongs to a Chartboost entry that has nothing ready. The
    // first order has no such entry, so its walk ends without that line and without an ad.
    const Case cases[] = {
        {"Admob,EngineAds", "1", false, false, false},          // no Chartboost entry
        {"Admob,Chartboost,EngineAds", "0", false, false, true},  // nothing ready
        {"Chartboost,Admob,EngineAds", "1", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        Engine fresh;  // a package of its own per order
        quick(fresh);
        fresh.settings().set("ads.mediation.order", c.order);
        fresh.settings().set("ads.chartboost.fillRate", c.fillRate);
        // With the other networks never filling, an ad on screen can only be Chartboost's.
        fresh.settings().set("ads.admob.fillRate", "0");
        fresh.settings().set("ads.engineads.fillRate", "0");
        AdsHandler* ads = loadDispatcher(fresh);
        ASSERT_NE(ads, nullptr);
        fresh.step(0);
        // Caching has to be asked for before the half-second wait, which then covers the 0.25 s
        // load.
        if (c.cache) ads->ChartboostInit();
        advance(fresh, 0.5f);
        Log::clear();
        ads->ShowChartboost();
        // Entries are the commas plus one: "Admob,Chartboost,EngineAds" has two commas, so the
        // walk reports 3 and logs three click lines, whichever networks they name.
        size_t entries = static_cast<size_t>(std::count(c.order, c.order + std::strlen(c.order), ',')) + 1;
        EXPECT_TRUE(Log::contains("in Chartboost : " + std::to_string(entries)));
        EXPECT_EQ(countLines("Chartboost Click."), entries);
        EXPECT_EQ(Log::contains("No Chartboost Ads available."), c.expectNoAds);
        // The Chartboost entry is named like the other walks name theirs, after its click line.
        std::vector<std::string> texts;
        for (const auto& l : Log::lines()) texts.push_back(l.text);
        auto at = std::find(texts.begin(), texts.end(), "Calling form Chartboost");
        bool listed = std::strstr(c.order, "Chartboost") != nullptr;
        // The line must be there exactly when the order lists Chartboost; the assertion ends the
        // test on a mismatch, before the neighbouring line is looked up.
        ASSERT_EQ(at != texts.end(), listed);
        if (listed) {
            EXPECT_EQ(countLines("Calling form Chartboost"), 1u);
            EXPECT_EQ(*(at - 1), "Chartboost Click.");
        }
        EXPECT_EQ(fresh.ads().adShowing(), c.expectShown);
        if (c.expectShown) {
            EXPECT_EQ(fresh.ads().showingNetwork(), "Chartboost");
        }
    }
}

TEST_F(AdsHandlerTest, AdmobWalkWithNothingReadyOnlyReportsTheEntry) {
    e.settings().set("ads.admob.fillRate", "0");
    AdsHandler* ads = startDispatcher();
    advance(e, 0.5f);
    // Cleared after the wait, so that start-up and loading lines don't spoil the exact count
    // below.
    Log::clear();
    ads->ShowIntestitialAdmob();
    // Exactly one line: unlike the Chartboost walk, this one adds no message when nothing is
    // ready.
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].text, "Calling form Admob");
    EXPECT_FALSE(e.ads().adShowing());
}

TEST_F(AdsHandlerTest, NamedNetworkWalksShowThatNetworksAdAndCloseQuietly) {
    struct Case {
        void (AdsHandler::*op)();
        const char* network;
    };
    const Case cases[] = {{&AdsHandler::ShowIntestitialAdmob, "Admob"},
                          {&AdsHandler::ShowIntestitialApplovin, "AppLovin"},
                          {&AdsHandler::ShowEngineAdMediation, "EngineAds"}};
    AdsHandler* ads = startDispatcher();
    AdsMediation::instance().setDebug(true);
    advance(e, 0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.network);
        Log::clear();
        // All three cases share one engine and dispatcher, so the previous case's ad must be gone
        // before the next walk can show its own.
        ASSERT_TRUE(stepUntil([&] { return !e.ads().adShowing(); }));
        advance(e, 0.5f);  // the package reloads after each show
        (ads->*c.op)();
        EXPECT_TRUE(Log::contains(std::string("Calling form ") + c.network));
        ASSERT_TRUE(e.ads().adShowing());
        EXPECT_EQ(e.ads().showingNetwork(), c.network);
        // Checked while the ad is still up, so that the same line after closeAd() is known to come
        // from the close and not from the show.
        EXPECT_FALSE(Log::contains("Interstitial closed -> Resume Game "));
        ASSERT_TRUE(closeAd());
        EXPECT_TRUE(Log::contains("Interstitial closed -> Resume Game "));
    }
}

// A network that is only a line in the network list: it answers as AdMob and always has
// an interstitial.
struct StandInNetwork : AdNetwork {
    // Passing AdMob's identity to the base is what makes the Admob walk pick this network and the
    // ad system report it as "Admob".
    explicit StandInNetwork(AdsSystem::Impl& s) : AdNetwork(s, adnetwork::AdMob, "standin", {1, 1, 1, 1}) {}
    // Set by start() alone, so the test can tell that the package started this network.
    bool started = false;
    void start() override { started = true; }
    bool isInterstitialAvailable() const override { return true; }
    void showInterstitial(AdClosedAction onClosed) override {
        showAd(AdKind::Interstitial, [onClosed](ShowResult) {
            // How the ad ended makes no difference to an interstitial, so the result is dropped;
            // the action is tested first because it may be empty.
            if (onClosed) onClosed();
        });
    }
};

TEST_F(AdsHandlerTest, ANetworkListedInPlaceOfAdMobIsStartedAndWalkedInstead) {
    // Taken by reference, so the swap below changes the list that engines build their networks
    // from. The fixture's own engine was built before the swap and keeps the real AdMob.
    std::vector<AdNetworkMaker*>& list = adNetworkList();
    AdNetworkMaker* adMob = list.front();
    list.front() = [](AdsSystem::Impl& s) -> std::unique_ptr<AdNetwork> { return std::make_unique<StandInNetwork>(s); };
    Engine en;  // makes its networks from the list now
    // Put back as soon as the engine exists, so that engines made by later tests get the real
    // AdMob again.
    list.front() = adMob;
    quick(en);
    AdsHandler* ads = loadDispatcher(en);
    ASSERT_NE(ads, nullptr);
    en.step(0);
    AdsMediation::instance().setDebug(true);

    const auto& entries = AdsMediation::instance().allAdvertisers();
    ASSERT_EQ(entries.size(), 4u);
    auto* standIn = dynamic_cast<StandInNetwork*>(&entries.front().adapter());
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(standIn->started);

    Log::clear();
    ads->ShowIntestitialAdmob();
    EXPECT_TRUE(Log::contains("Calling form Admob"));
    ASSERT_TRUE(en.ads().adShowing());
    EXPECT_EQ(en.ads().showingNetwork(), "Admob");
    // closeAd() works on the fixture's engine, so its steps are repeated here for this one: 0.6 s
    // clears the 0.2 s close delay.
    advance(en, 0.6f);
    ASSERT_TRUE(en.ads().closeShownAd());
    EXPECT_TRUE(Log::contains("Interstitial closed -> Resume Game "));
}

TEST_F(AdsHandlerTest, ShowIntestitialLetsThePackageChooseAndCountsItsNetworks) {
    // Two networks are listed, so the count logged is 2, and Chartboost is shown because it comes
    // first.
    e.settings().set("ads.mediation.interstitial", "Chartboost,Admob");
    AdsHandler* ads = startDispatcher();
    advance(e, 0.5f);
    ads->ShowIntestitial();
    EXPECT_TRUE(Log::contains("Intestitial Calling 2"));
    EXPECT_EQ(e.ads().showingNetwork(), "Chartboost");
}

TEST_F(AdsHandlerTest, SdkFailuresAreLoggedWithTheOperationsPrefix) {
    struct Case {
        const char* failSetting;
        const char* calls;
        void (AdsHandler::*op)();
        const char* prefix;
    };
    // Each row names the setting that makes a network fail, the call that fails, the operation to
    // run and how its log line must begin. The general interstitial is made to fail through Admob.
    const Case cases[] = {
        {"ads.chartboost.fail", "show", &AdsHandler::ShowChartboost, "From chartboost "},
        {"ads.admob.fail", "show", &AdsHandler::ShowIntestitialAdmob, "From Admob method "},
        {"ads.applovin.fail", "show", &AdsHandler::ShowIntestitialApplovin, "From Applovin method "},
        {"ads.engineads.fail", "show", &AdsHandler::ShowEngineAdMediation, "From EngineAds ShowEngineAdMediation method "},
        {"ads.admob.fail", "show", &AdsHandler::ShowIntestitial, " from show interstitial Method "},
        {"ads.engineads.fail", "show", &AdsHandler::ShowEngineAdLocal, "From EngineAds ShowEngineAdLocal method "},
        {"ads.engineads.fail", "initialize", &AdsHandler::LoadEngineAD, "From EngineAds LoadEngineAD method "},
        {"ads.chartboost.fail", "cache", &AdsHandler::ChartboostInit, "From chartboost ChartboostInit method "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        Engine fresh;
        quick(fresh);
        // All four networks are listed so that every walk finds its entry and reaches the failing
        // call.
        fresh.settings().set("ads.mediation.order", "Admob,AppLovin,Chartboost,EngineAds");
        bool atStart = std::string(c.calls) == "initialize";  // the package starts the network first
        // A failing "initialize" has to be set before the scene loads, or the package's own start
        // would get through it first.
        if (atStart) fresh.settings().set(c.failSetting, c.calls);
        AdsHandler* ads = loadDispatcher(fresh);
        ASSERT_NE(ads, nullptr);
        fresh.step(0);
        advance(fresh, 0.5f);
        // "show" and "cache" failures are set only now, after the start and the loads, so the
        // failure comes from the operation under test.
        fresh.settings().set(c.failSetting, c.calls);
        Log::clear();
        (ads->*c.op)();
        bool found = false;
        // rfind with position 0 matches only at the start of the line, so a prefix in the middle
        // of a message does not count.
        for (const auto& l : Log::lines()) found = found || l.text.rfind(c.prefix, 0) == 0;
        EXPECT_TRUE(found);
        EXPECT_FALSE(fresh.ads().adShowing());
        EXPECT_FALSE(Log::contains("Intestitial Calling "));  // the line after the failing call
    }
}

TEST_F(AdsHandlerTest, EngineAdLocalLoadsFirstAndShowsOnALaterCall) {
    AdsHandler* ads = startDispatcher(R"("TestMode": true)");
    AdsHandler::Instance()->ShowEngineAdLocal();
    EXPECT_TRUE(Log::contains("Load Request again"));
    // The first call only asks for a load; the player gets an ad from a later call, once the
    // network is ready.
    EXPECT_FALSE(e.ads().adShowing());
    // Through Instance the network starts with the defaults, not the scene's test mode.
    ASSERT_TRUE(EngineAdNetwork::instance().isInitialized());
    EXPECT_FALSE(EngineAdNetwork::instance().testMode());
    EXPECT_NE(AdsHandler::Instance(), ads);

    ASSERT_TRUE(stepUntil([] { return EngineAdNetwork::instance().isReady(); }));
    Log::clear();
    AdsHandler::Instance()->ShowEngineAdLocal();
    EXPECT_TRUE(e.ads().adShowing());
    EXPECT_FALSE(Log::contains("Load Request again"));
}

TEST_F(AdsHandlerTest, RewardedEngineVideoRewardsOnlyAFinishedVideo) {
    AdsHandler* ads = startDispatcher();
    std::vector<int> ran;

    // Not ready: the network is started and no result ever comes for that call.
    ads->ShowRewardedVideoEngine();
    ASSERT_TRUE(EngineAdNetwork::instance().isInitialized());
    ASSERT_TRUE(stepUntil([] { return EngineAdNetwork::instance().isReady("rewardedVideo"); }));
    // The network is ready by now, so a full second without an ad or a result shows that the
    // earlier call was not kept waiting.
    advance(e, 1);
    EXPECT_FALSE(e.ads().adShowing());
    EXPECT_FALSE(Log::contains("Ad Finished"));
    EXPECT_FALSE(Log::contains("Ad Skipped"));

    // Finished with no callback attached: only the line.
    ads->ShowRewardedVideoEngine();
    ASSERT_TRUE(closeAd());
    EXPECT_EQ(countLines("Ad Finished. Rewarding player..."), 1u);

    // Skipped: no reward.
    AdsHandler::callback += [&] { ran.push_back(1); };
    AdsHandler::callback += [&] { ran.push_back(2); };
    // A video that was shown has to load again, hence the wait before each further show.
    ASSERT_TRUE(stepUntil([] { return EngineAdNetwork::instance().isReady("rewardedVideo"); }));
    ads->ShowRewardedVideoEngine();
    ASSERT_TRUE(e.ads().skipShownAd());
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(Log::contains("Ad Skipped"));

    // Finished: the handlers run in the order attached.
    ASSERT_TRUE(stepUntil([] { return EngineAdNetwork::instance().isReady("rewardedVideo"); }));
    ads->ShowRewardedVideoEngine();
    ASSERT_TRUE(closeAd());
    // One run of each handler also shows that the skipped video left no reward behind to be paid
    // later.
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(AdsHandlerTest, PlayEngineVideoAdLocalReportsOnceAndNothingWhenNotReady) {
    startDispatcher();
    std::vector<bool> reports;
    auto record = [&](bool played) { reports.push_back(played); };

    AdsHandler::PlayEngineVideoAdLocal(record);  // the network is not even started
    AdsHandler::Instance()->LoadEngineAD();
    advance(e, 1);
    // Loading afterwards must not revive the earlier call: a request made when nothing is ready is
    // dropped without any report, so a caller can't count on an answer.
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(e.ads().adShowing());

    struct Case {
        bool finish;
        bool expected;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.finish ? "finished" : "skipped");
        reports.clear();
        ASSERT_TRUE(stepUntil([] { return EngineAdNetwork::instance().isReady("rewardedVideo"); }));
        AdsHandler::PlayEngineVideoAdLocal(record);
        // closeAd() waits 0.6 s, past the end of the 0.5 s video, so it counts as finished; the
        // skip comes at once.
        ASSERT_TRUE(c.finish ? closeAd() : e.ads().skipShownAd());
        advance(e, 0.5f);
        // Comparing the whole vector after another half second catches a second, late report as
        // well as a wrong one.
        EXPECT_EQ(reports, std::vector<bool>{c.expected});
    }
}

TEST_F(AdsHandlerTest, BannerThroughInstanceGoesToTheBottomAndHidingIsAlwaysSafe) {
    AdsHandler* ads = startDispatcher(R"("bannerPositionTop": true)");
    // Both ways of hiding are called before any banner exists and must do nothing.
    ads->HideBanner();
    ads->RemoveBanner();
    EXPECT_FALSE(AdsMediation::instance().isBannerShown());

    ads->ShowBanner();
    EXPECT_TRUE(Log::contains("Banner Ads Top call "));
    Log::clear();
    // The scene asks for the top, but Instance() has the default fields, so the same call places
    // the banner at the bottom.
    AdsHandler::Instance()->ShowBanner();
    EXPECT_TRUE(Log::contains("Banner Ads Bottom call "));
    EXPECT_FALSE(Log::contains("Banner Ads Top call "));
    EXPECT_TRUE(AdsMediation::instance().isBannerShown());

    for (void (AdsHandler::*hide)() : {&AdsHandler::HideBanner, &AdsHandler::RemoveBanner}) {
        // Shown again on each pass, so that each way of hiding has a banner to take away.
        ads->ShowBanner();
        (ads->*hide)();
        EXPECT_FALSE(AdsMediation::instance().isBannerShown());
    }
}

TEST_F(AdsHandlerTest, RewardedThroughThePackageReportsItsNetworkWhenDebugIsOn) {
    AdsHandler* ads = startDispatcher();
    AdsMediation::instance().setDebug(true);
    ASSERT_TRUE(stepUntil([] { return AdsMediation::instance().isRewardedVideoAvailable(); }));
    ads->ShowRewardedVedioMediation();
    ASSERT_TRUE(e.ads().adShowing());
    // Read while the ad is still up, because the expected line needs the name of the network that
    // is showing.
    std::string network = e.ads().showingNetwork();
    ASSERT_TRUE(e.ads().skipShownAd());
    // Skipping the video is what makes the line end in "Completed False".
    std::string line = "Closed rewarded from: " + network + " -> Completed False";
    EXPECT_TRUE(Log::contains(line));
    EXPECT_EQ(AdsMediation::instance().debugText(), line);
}

TEST_F(AdsHandlerTest, AppLovinEventsFreezeAndResumeTheGame) {
    struct Case {
        const char* event;
        bool frozenBefore;
        float scaleBefore;
        float scaleAfter;
        bool pausedAfter;
    };
    // Display and video-start events freeze to time scale 0 and pause the audio; their
    // counterparts resume. Events that only report a load or a reward leave both values as they
    // were, so 0.5 stays 0.5 after LOADEDINTER.
    const Case cases[] = {
        {"DISPLAYEDINTER", false, 1, 0, true},
        {"VIDEOBEGAN", false, 0.5f, 0, true},
        {"HIDDENINTER", true, 0, 1, false},
        {"VIDEOSTOPPED", true, 0, 1, false},
        {"HIDDENINTER", false, 0.5f, 1, false},  // resuming always means time scale 1
        {"LOADFAILED", true, 0, 0, true},
        {"LOADEDINTER", false, 0.5f, 0.5f, false},
        {"REWARDAPPROVEDINFO: 10 coins", true, 0, 0, true},
        {"hiddeninter", true, 0, 0, true},  // compared case-sensitively
        {"DISPLAYEDINTER ", false, 1, 1, false},  // and whole
    };
    AdsHandler* ads = startDispatcher();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // Time scale and audio pause are set afresh for each row, so one dispatcher serves all
        // rows and their order doesn't matter.
        e.time().setTimeScale(c.scaleBefore);
        e.audio().setPaused(c.frozenBefore);
        Log::clear();
        // Delivered by method name to the dispatcher's object, which is what start-up registered
        // as AppLovin's listener.
        e.sendMessage(ads->gameObject(), "onAppLovinEventReceived", c.event);
        EXPECT_FLOAT_EQ(e.time().timeScale(), c.scaleAfter);
        EXPECT_EQ(e.audio().paused(), c.pausedAfter);
        ASSERT_FALSE(Log::lines().empty());
        // The event text is logged first whether or not it is one the dispatcher acts on.
        EXPECT_EQ(Log::lines()[0].text, c.event);
    }
}

TEST_F(AdsHandlerTest, AnAppLovinAdStopsGameTimeUntilItCloses) {
    AdsHandler* ads = startDispatcher();
    // Without a preloaded interstitial the walk would have nothing to show, and so nothing would
    // freeze the game.
    ASSERT_TRUE(stepUntil([] { return AppLovin::instance().hasPreloadedInterstitial(); }));
    ads->ShowIntestitialApplovin();
    ASSERT_EQ(e.ads().showingNetwork(), "AppLovin");
    EXPECT_EQ(e.time().timeScale(), 0);
    EXPECT_TRUE(e.audio().paused());
    double gameTime = e.time().time();
    advance(e, 0.5f);
    // Frames go on but add nothing at time scale 0, so the comparison can be exact. The ad can
    // still be closed after this half second, so its 0.2 s close delay does not run on game time.
    EXPECT_EQ(e.time().time(), gameTime);
    ASSERT_TRUE(e.ads().closeShownAd());
    // No frame is stepped after the close, so the game must resume within the closing call itself.
    EXPECT_EQ(e.time().timeScale(), 1);
    EXPECT_FALSE(e.audio().paused());
}

}  // namespace
