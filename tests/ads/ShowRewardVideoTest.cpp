// The rewarded unlock: the stored unlock across scene starts, and what each video result
// does to the lock and the item.
#include <algorithm>
#include <string>

#include "ads/ShowRewardVideo.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/ads/AdsTestUtil.h"

using namespace engine;
using adstest::advance;

namespace {

// Follows the rewarded unlock from the press on a lock to the stored preference and back through
// the next scene start. A case enters the shop, usually waits until the engine's own network has a
// video, presses one lock and then closes or skips the ad. What the player sees is read from the
// active flags of root objects, and what lasts from the preference stored under the item's name.
class ShowRewardVideoTest : public adstest::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Two locks for the same item, each in front of its own copy of the item.
        std::string shop;
        // The text holds the locked state, item off and lock on, so any other state seen later was
        // set by the running code.
        for (const std::string n : {"A", "B"})
            shop += std::string(shop.empty() ? "" : ", ") + R"({"name": "Item)" + n + R"(", "active": false},
                {"name": "Lock)" + n + R"(", "components": [
                  {"type": "ShowRewardVideo", "ToActivate": {"ref": "Item)" + n + R"("}, "itemName": "StarRing"}]})";
        ASSERT_TRUE(scenetext::loadFolder(e,
                                          {{"scenes.json", R"({"scenes": ["Shop", "Empty"]})"},
                                           {"Shop.json", scenetext::objects("[" + shop + "]")},
                                           {"Empty.json", scenetext::objects(R"([{"name": "Nothing"}])")}},
                                          ""));
    }

    void enterShop() {
        e.loadSceneNow("Shop");
        // One frame lets the start-up code of the locks run before a case reads their flags.
        e.step(0);
    }
    bool active(const char* name) {
        for (auto* r : e.roots())
            if (r->name() == name) return r->activeSelf();
        // Without this failure a misspelt name would satisfy EXPECT_FALSE.
        ADD_FAILURE() << "no " << name;
        return false;
    }
    ShowRewardVideo* lock(const char* name) { return e.find(name)->getComponent<ShowRewardVideo>(); }
    void videoReady() {
        EngineAdNetwork::instance().initialize("", false);
        // Networks load in 0.25 s, about 15 steps, well inside the default limit of 3 s or 180
        // steps.
        ASSERT_TRUE(stepUntil([] { return EngineAdNetwork::instance().isReady("rewardedVideo"); }));
    }
};

TEST_F(ShowRewardVideoTest, LockedAtFirstAndTheNameIsListedOnce) {
    enterShop();
    EXPECT_TRUE(active("LockA"));
    EXPECT_FALSE(active("ItemA"));
    enterShop();
    const auto& locked = GameManager::Instance().itemsLocked;
    // Two locks started in two visits name the item four times, yet it may be listed once.
    EXPECT_EQ(std::count(locked.begin(), locked.end(), "StarRing"), 1);
}

TEST_F(ShowRewardVideoTest, NoVideoReadyOnlyWritesDone) {
    enterShop();
    lock("LockA")->PlayEngineVideoAdLocal();
    EXPECT_TRUE(Log::contains("Done"));
    EXPECT_FALSE(e.ads().adShowing());
}

TEST_F(ShowRewardVideoTest, FinishedVideoUnlocksForGood) {
    enterShop();
    videoReady();
    lock("LockA")->PlayEngineVideoAdLocal();
    // closeAd() first runs 0.6 s, longer than the 0.5 s video, so the close counts as a finish.
    ASSERT_TRUE(closeAd());
    EXPECT_TRUE(Log::contains("The ad was successfully shown."));
    EXPECT_EQ(e.prefs().getString("StarRing"), "Unlocked");
    EXPECT_FALSE(active("LockA"));
    EXPECT_TRUE(active("ItemA"));
    // Only the lock that showed the video opens now; both open on the next start.
    EXPECT_TRUE(active("LockB"));
    EXPECT_FALSE(active("ItemB"));
    enterShop();
    for (const char* n : {"A", "B"}) {
        EXPECT_FALSE(active((std::string("Lock") + n).c_str()));
        EXPECT_TRUE(active((std::string("Item") + n).c_str()));
    }
}

TEST_F(ShowRewardVideoTest, SkippedOrFailedVideoStoresNothingAndALaterPressAsksAgain) {
    enterShop();
    videoReady();
    lock("LockA")->PlayEngineVideoAdLocal();
    // No frame passes between the press and the skip, so the video cannot have reached its end.
    ASSERT_TRUE(e.ads().skipShownAd());
    EXPECT_TRUE(Log::contains("The ad was skipped before reaching the end."));
    EXPECT_EQ(e.prefs().getString("StarRing"), "");
    EXPECT_TRUE(active("LockA"));

    ASSERT_TRUE(stepUntil([] { return EngineAdNetwork::instance().isReady("rewardedVideo"); }));
    lock("LockA")->PlayEngineVideoAdLocal();
    EXPECT_TRUE(e.ads().adShowing());
}

TEST_F(ShowRewardVideoTest, AFinishIsKeptWhenTheLockIsGoneBeforeTheVideoEnds) {
    enterShop();
    videoReady();
    lock("LockA")->PlayEngineVideoAdLocal();
    // Changing scene removes the lock while its ad is still up, so the result must be stored
    // without it.
    e.loadSceneNow("Empty");
    ASSERT_TRUE(closeAd());
    EXPECT_EQ(e.prefs().getString("StarRing"), "Unlocked");
}

}  // namespace
