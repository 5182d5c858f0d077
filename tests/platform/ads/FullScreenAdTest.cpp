// A full-screen ad stands the game still: no game time, no hooks, sequences or tweens, the
// game's sound held and its input kept from it, until the ad closes; the holds of the
// background and of the AppLovin freeze stay each its own.
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/time/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "tests/platform/ads/AdsTestUtil.h"

using namespace adstest;

namespace {

// A piece of game: counts its frames and the back key, and runs a 2 s wait.
struct Game : Behaviour {
    int frames = 0, backs = 0;
    bool waited = false;
    void onStart() override { startSequence("wait", wait()); }
    void onUpdate() override {
        ++frames;
        backs += engine().input().backKeyDown();
    }
    Task wait() {
        co_await WaitSeconds{2};
        waited = true;
    }
    static void describe(TypeBuilder<Game>& b) { b.name("FullScreenAdTestGame"); }
};

class FullScreenAdTest : public AdsFixture {
protected:
    FullScreenAdTest() {
        Registry::add<Game>();
        e.settings().set("ads.closeDelay", "0.5");
        GameObject* o = e.createObject("Game");
        game = o->addComponent<Game>();
        music = o->addComponent<AudioSource>();
        music->clip = e.audio().addClip("tune", 60);
        music->loop = true;
        music->play();
        mover = e.createObject("Mover");
        e.tweens().localMoveX(mover, 10, 10);
        e.step(0);
    }

    // The direct AdMob interstitial, loaded and shown.
    void showAd() {
        ad = AdMobInterstitial::create("unit");
        ad->load();
        run(1.1);
        ad->show();
        ASSERT_TRUE(e.ads().adShowing());
    }

    Game* game = nullptr;
    AudioSource* music = nullptr;
    GameObject* mover = nullptr;
    std::shared_ptr<AdMobInterstitial> ad;
};

TEST_F(FullScreenAdTest, TheGameStandsStillUntilTheAdCloses) {
    showAd();
    const double gameTime = e.time().time(), realTime = e.time().realtimeSinceStartup();
    const int frames = game->frames;
    const float x = mover->localPosition().x, played = music->time();
    EXPECT_TRUE(e.held());
    EXPECT_TRUE(e.audio().paused());

    e.input().pressBack();  // not closable yet: the game does not get it either
    run(2);
    EXPECT_TRUE(e.ads().adShowing());
    EXPECT_EQ(e.time().time(), gameTime);
    EXPECT_NEAR(e.time().realtimeSinceStartup() - realTime, 2, 1e-6);
    EXPECT_EQ(game->frames, frames);
    EXPECT_EQ(game->backs, 0);
    EXPECT_FALSE(game->waited);
    EXPECT_EQ(mover->localPosition().x, x);
    EXPECT_EQ(music->time(), played);

    // The back key closes it once its close button shows, and only the ad hears it.
    e.input().pressBack();
    e.step(0);
    EXPECT_FALSE(e.ads().adShowing());
    EXPECT_FALSE(e.held());
    EXPECT_FALSE(e.audio().paused());
    EXPECT_EQ(game->backs, 0);
    run(1);
    EXPECT_GT(game->frames, frames);
    EXPECT_TRUE(game->waited);
    EXPECT_GT(mover->localPosition().x, x);
    EXPECT_GT(music->time(), played);
}

// Each hold lifts only itself: the game's own audio pause, the background and the AppLovin
// freeze outlast an ad that closes while they hold.
TEST_F(FullScreenAdTest, HoldsAndPausesLiftOnlyThemselves) {
    e.audio().setPaused(true);  // the game's own pause
    showAd();
    run(0.6);
    ASSERT_TRUE(e.ads().closeShownAd());
    EXPECT_TRUE(e.audio().paused());
    e.audio().setPaused(false);

    showAd();
    e.setHeld(Engine::Hold::Background, true);
    run(0.6);
    ASSERT_TRUE(e.ads().closeShownAd());
    EXPECT_TRUE(e.held());
    EXPECT_TRUE(e.audio().paused());
    const int frames = game->frames;
    run(0.5);
    EXPECT_EQ(game->frames, frames);
    e.setHeld(Engine::Hold::Background, false);
    EXPECT_FALSE(e.audio().paused());
    run(0.1);
    EXPECT_GT(game->frames, frames);

    // An AppLovin ad: the SDK's events freeze the game on top of the hold; closed, both end.
    GameObject* listener = e.createObject("Listener");
    listener->addComponent<EventListener>();
    AppLovin::instance().setListener(listener);
    AppLovin::instance().preloadInterstitial();
    run(1.1);
    AppLovin::instance().showInterstitial();
    ASSERT_EQ(e.ads().showingNetwork(), "AppLovin");
    EXPECT_TRUE(e.held());
    run(0.6);
    ASSERT_TRUE(e.ads().closeShownAd());
    EXPECT_FALSE(e.held());
}

}  // namespace
