// The direct AdMob interstitial: one ad object that is loading, loaded or spent, and a
// show that either shows a loaded ad or only starts a new request.
#include "ads/ADMobCalling.h"
#include "tests/ads/AdsTestUtil.h"

using namespace engine;
using adstest::advance;
using adstest::countLines;

namespace {

class ADMobCallingTest : public adstest::AdsTest {
protected:
    // Builds a scene with one ADMobCalling and runs a frame of zero length: start-up happens, but
    // no time passes, so the first request is still loading when the test gets the pointer.
    ADMobCalling* start() {
        EXPECT_TRUE(scenetext::load(
            e, scenetext::objects(R"([{"name": "AdMobHandler", "components": [{"type": "ADMobCalling"}]}])")));
        auto* admob = e.find("AdMobHandler")->getComponent<ADMobCalling>();
        e.step(0);
        return admob;
    }
};

TEST_F(ADMobCallingTest, ShowsALoadedAdOnceThenOnlyRequestsAgain) {
    ADMobCalling* admob = start();
    EXPECT_TRUE(AdMob::instance().isInitialized());
    ASSERT_NE(admob->currentAd(), nullptr);
    EXPECT_TRUE(admob->currentAd()->isLoading());
    advance(e, 0.5f);
    EXPECT_EQ(countLines("HandleAdLoaded event received"), 1u);
    // Kept to compare identity later: the same pointer means no new request was made, a different
    // one means the ad was replaced.
    const AdMobInterstitial* first = admob->currentAd();

    admob->ShowInterstitial();
    EXPECT_TRUE(e.ads().adShowing());
    EXPECT_TRUE(Log::contains("HandleAdOpened event received"));
    ASSERT_TRUE(closeAd());
    EXPECT_TRUE(Log::contains("HandleAdClosed event received"));
    EXPECT_EQ(admob->currentAd(), first);  // nothing reloads after a close

    admob->ShowInterstitial();  // the spent ad: a new request, nothing shown
    EXPECT_FALSE(e.ads().adShowing());
    EXPECT_NE(admob->currentAd(), first);
    EXPECT_TRUE(admob->currentAd()->isLoading());
    advance(e, 0.5f);
    EXPECT_EQ(countLines("HandleAdLoaded event received"), 2u);
}

TEST_F(ADMobCallingTest, ShowWhileLoadingReplacesTheAdAndBothReportTheirLoad) {
    ADMobCalling* admob = start();
    const AdMobInterstitial* first = admob->currentAd();
    admob->ShowInterstitial();
    EXPECT_FALSE(e.ads().adShowing());
    EXPECT_NE(admob->currentAd(), first);
    advance(e, 0.5f);
    // Two requests, two lines: replacing the first ad does not silence its load event.
    EXPECT_EQ(countLines("HandleAdLoaded event received"), 2u);
}

TEST_F(ADMobCallingTest, FailedLoadIsOnlyLoggedAndTheNextShowRequestsAgain) {
    // Set before start(), because the first request already goes out during start-up.
    e.settings().set("ads.admob.fillRate", "0");
    ADMobCalling* admob = start();
    advance(e, 0.5f);
    EXPECT_TRUE(Log::contains("HandleFailedToReceiveAd event received with message: No fill"));
    const AdMobInterstitial* spent = admob->currentAd();
    admob->ShowInterstitial();
    EXPECT_FALSE(e.ads().adShowing());
    EXPECT_NE(admob->currentAd(), spent);
}

TEST_F(ADMobCallingTest, SdkFailuresAreLoggedAndADroppedHandlerHearsNothing) {
    // Both calls fail during start-up, and both lines are expected, so a failed initialize must
    // not keep the request from being tried.
    e.settings().set("ads.admob.fail", "initialize,load");
    ADMobCalling* admob = start();
    EXPECT_TRUE(Log::contains("From AdMob initialize "));
    EXPECT_TRUE(Log::contains("From AdMob RequestInterstitial "));
    // With the failure lifted, the next request can load normally, which leaves the destroyed
    // object as the reason for the missing line.
    e.settings().set("ads.admob.fail", "");
    admob->RequestInterstitial();
    e.destroy(admob->gameObject());
    // Half a second is enough for a load in the tests above, so the event would have come by now.
    advance(e, 0.5f);
    EXPECT_FALSE(Log::contains("HandleAdLoaded event received"));
}

}  // namespace
