// The navigation buttons: the overlay switch and its fixed timings, replay, the main-menu
// and named-scene buttons, the store link, and the gallery button's stored switch.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GameTypes.h"
#include "ads/AdsHandler.h"
#include "platform/ads/Ads.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIImage.h"
#include "shell/ButtonManager.h"
#include "shell/FadeScreen.h"
#include "shell/SoundManager.h"
#include "tests/shell/ShellTestUtil.h"
#include "tests/support/SceneText.h"
#include "tests/support/SoundScene.h"

using namespace engine;
using shelltest::advance;
using shelltest::kStep;

namespace {

// Presses the navigation buttons in a small set of scenes and watches the overlay clone, the
// active scene, the log and the effects channel as the engine steps. SetUp registers the types and
// loads the scene folder; a test then enters a menu, calls a handler and advances time. Entering a
// menu refreshes the buttons pointer, which is stale once the scene has switched. Tests that need
// sound call addSoundManager before entering the menu, because it loads a scene of its own.
class ButtonManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(kStep);
        // The "Startup" scene refers to this clip by name, so it is added before the folder is
        // loaded. A test later compares the pointer with the clip being played.
        click = e.assets().addClip(e.audio(), "click", 0.3f);

        registerGameTypes();
        // "Menu": the buttons, with the gallery button (Panel child 1) inactive as authored;
        // "MenuWithGallery" the same with it active; "Bare": buttons without their panel.
        auto menu = [](bool gallery) {
            // Both menus differ only in the active flag of Panel's second child, so a change seen
            // in a test comes from the stored switch and not from the layout.
            return std::string(R"({"objects": [{"name": "Buttons", "components": [{"type": "ButtonManager"}],
                "children": [{"name": "Panel", "children": [{"name": "Play"}, {"name": "Gallery", "active": )") +
                   (gallery ? "true" : "false") + "}]}]}]}";
        };
        ASSERT_TRUE(scenetext::loadFolder(e, {
            {"scenes.json", R"({"scenes": ["Menu", "MainMenu", "MorvelActivities", "MenuWithGallery", "Bare", "Startup"]})"},
            {"Startup.json", soundscene::text(R"(, "click": "click")")},
            {"Menu.json", menu(false)},
            {"MenuWithGallery.json", menu(true)},
            {"MainMenu.json", R"({"objects": [{"name": "MainMenuRoot"}]})"},
            {"MorvelActivities.json", R"({"objects": [{"name": "Kitchen"}]})"},
            {"Bare.json", R"({"objects": [{"name": "Bare", "components": [{"type": "ButtonManager"}]}]})"},
            {shelltest::kLoadingOverlayFile, shelltest::kLoadingOverlay}}, ""));
    }

    // Enters "Startup" first, as a run does: its sound manager persists into the menus.
    // Returns the manager's effects channel.
    AudioSource* addSoundManager() {
        // EXPECT is used because ASSERT does not compile in a function that returns a value.
        // Without a manager the result is null.
        EXPECT_TRUE(e.loadSceneNow("Startup"));
        SoundManager* sound = SoundManager::instance.get();
        EXPECT_NE(sound, nullptr);
        return sound ? sound->efxSource : nullptr;
    }

    // Loads the menu, with the gallery button as galleryActiveInScene says; no frame yet.
    void loadMenu() {
        // Loads at once but does not step, so a test can look at the scene as authored before its
        // components have had their first frame.
        ASSERT_TRUE(e.loadSceneNow(galleryActiveInScene ? "MenuWithGallery" : "Menu"));
        buttons = e.find("Buttons")->getComponent<ButtonManager>();
    }
    void enterMenu() {
        loadMenu();
        e.step(0);
    }

    // Null while no overlay is up, and again once the scene that held it has gone.
    GameObject* overlayClone() { return e.find("LoadingCanvas(Clone)"); }
    // Call it only while an overlay exists, since the result of the lookup is used unchecked.
    float overlayAlpha() { return overlayClone()->findChild("Panel/LoadingImg")->getComponent<UIImage>()->color.a; }

    // Steps until PRED holds (at most MAX frames); returns the number of frames stepped.
    int framesUntil(const std::function<bool()>& pred, int max = 200) {
        // The condition is tested before each step, so one that already holds costs no frame.
        // Reaching MAX also just returns, so callers test the condition again afterwards.
        int n = 0;
        while (!pred() && n < max) {
            e.step(0);
            ++n;
        }
        return n;
    }

    Engine e;
    AudioClip* click = nullptr;
    ButtonManager* buttons = nullptr;
    bool galleryActiveInScene = false;
};

// The waits add up to 0.1 + 0.4 + 1.0 = 1.5 s. Each one is advanced to a step short of its end,
// checked, and then finished with a single step, which pins the change to that frame.
TEST_F(ButtonManagerTest, OverlaySwitchRunsOnFixedWaits) {
    struct Case {
        const char* op;
        const char* adLine;  // what the ad request writes
        const char* target;
    };
    const Case cases[] = {{"ShowInter", "Intestitial Calling ", "MorvelActivities"},
                          {"ShowInter2", "Load Request again", "MainMenu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        enterMenu();
        // Clears the lines of the previous round, so the ad line found below belongs to this
        // press.
        Log::clear();
        // Calls the handler by its name, so renaming the method breaks this case even where direct
        // calls still compile.
        e.sendMessage(buttons->gameObject(), c.op);
        ASSERT_NE(overlayClone(), nullptr);

        // 0.1 s: faded in, and the ad is asked for at that frame.
        advance(e, 0.1f - kStep);
        EXPECT_FALSE(Log::contains(c.adLine));
        e.step(0);
        EXPECT_NEAR(overlayAlpha(), 1, 1e-4);
        EXPECT_TRUE(Log::contains(c.adLine));

        // 0.4 s later the 1.4 s fade-out starts.
        advance(e, 0.4f - kStep);
        EXPECT_NEAR(overlayAlpha(), 1, 1e-4);
        e.step(0);
        EXPECT_LT(overlayAlpha(), 1);

        // 1 s after that the scene switches with the fade still running.
        advance(e, 1.f - kStep);
        // The fade-out began at 0.5 s and would last until 1.9 s, so at 1.5 s the overlay is still
        // partly visible.
        EXPECT_EQ(e.activeSceneName(), "Menu");
        EXPECT_GT(overlayAlpha(), 0);
        e.step(0);
        EXPECT_EQ(e.activeSceneName(), c.target);
        EXPECT_EQ(overlayClone(), nullptr);
    }
}

// The switch keeps its fixed waits in game time, which stands still while the ad is up: it
// never looks at the ad, but goes on only once the ad has closed.
TEST_F(ButtonManagerTest, OverlaySwitchGoesOnOnceTheAdOnScreenCloses) {
    e.settings().set("ads.engineads.loadDelay", "0");
    e.settings().set("ads.closeDelay", "30");
    enterMenu();
    EngineAdNetwork::instance().initialize("", false);
    // The network becomes ready only after some frames, and without a ready ad the press would
    // take the path that logs a new load request.
    framesUntil([] { return EngineAdNetwork::instance().isReady(); });
    ASSERT_TRUE(EngineAdNetwork::instance().isReady());

    buttons->ShowInter2();
    advance(e, 0.1f);
    ASSERT_TRUE(e.ads().adShowing());
    EXPECT_FALSE(Log::contains("Load Request again"));
    const std::string menu = e.activeSceneName();
    // In running game time this would complete the 1.5 s and switch the scene. The menu staying
    // proves that the waits stand still behind the ad.
    advance(e, 1.4f);
    EXPECT_EQ(e.activeSceneName(), menu);
    EXPECT_TRUE(e.ads().adShowing());
    // Passes the close delay of 30 s set above, so that the close call is accepted.
    advance(e, 30);
    ASSERT_TRUE(e.ads().closeShownAd());
    // Of the 1.5 s, 0.1 s ran before the ad appeared, which leaves 1.4 s. After 1.35 s the menu
    // must still be there, and 0.1 s more takes it past the end.
    advance(e, 1.35f);
    EXPECT_EQ(e.activeSceneName(), menu);
    advance(e, 0.1f);
    EXPECT_EQ(e.activeSceneName(), "MainMenu");
}

TEST_F(ButtonManagerTest, RepeatedTapsRunSideBySideAndTheFirstSwitches) {
    enterMenu();
    buttons->ShowInter();
    // The first tap is due to switch at 1.5 s and the second at 2.0 s. At 0.5 s both overlays
    // exist.
    advance(e, 0.5f);
    buttons->ShowInter();
    EXPECT_EQ(e.findObjectsOfType<FadeScreen>().size(), 2u);
    advance(e, 1.f);
    EXPECT_EQ(e.activeSceneName(), "MorvelActivities");
    // Runs to 2.5 s, past the time of the second tap, whose overlay went with the menu.
    advance(e, 1.f);
    EXPECT_EQ(e.activeSceneName(), "MorvelActivities");
    EXPECT_EQ(overlayClone(), nullptr);
}

TEST_F(ButtonManagerTest, GalleryButtonClicksThenGoesThroughTheOverlay) {
    AudioSource* efx = addSoundManager();
    enterMenu();
    buttons->OnClickLoadGalleryScene();
    EXPECT_TRUE(efx->isPlaying());
    EXPECT_EQ(efx->clip, click);
    EXPECT_NE(overlayClone(), nullptr);
    // The same 1.5 s as the direct overlay switch. The click sounds at the press, without waiting
    // for it.
    advance(e, 1.5f);
    EXPECT_EQ(e.activeSceneName(), "MorvelActivities");
}

TEST_F(ButtonManagerTest, ReplayClicksAndRestartsTheActiveSceneFresh) {
    AudioSource* efx = addSoundManager();
    enterMenu();
    GameObject* before = e.find("Buttons");
    // The scene name is "Menu" before and after a replay, so the rename is what shows a real
    // reload: the renamed object has to vanish and a fresh "Buttons" appear. The old pointer must
    // not be used after the step.
    before->setName("Touched");
    buttons->OnClickReplay();
    EXPECT_TRUE(efx->isPlaying());
    EXPECT_EQ(overlayClone(), nullptr);
    e.step(0);
    EXPECT_EQ(e.activeSceneName(), "Menu");
    EXPECT_EQ(e.find("Touched"), nullptr);
    EXPECT_NE(e.find("Buttons"), nullptr);
}

TEST_F(ButtonManagerTest, MainMenuAndNamedSceneSwitchAtOnceWithoutSoundOrOverlay) {
    AudioSource* efx = addSoundManager();
    struct Case {
        std::function<void(ButtonManager*)> press;
        const char* target;
    };
    const Case cases[] = {{[](ButtonManager* b) { b->OnClickGoToMainMenu(); }, "MainMenu"},
                          {[](ButtonManager* b) { b->OnClickLoadScene("MorvelActivities"); }, "MorvelActivities"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Each round enters the menu again, because the previous one left for another scene and
        // its buttons are gone.
        enterMenu();
        efx->stop();
        c.press(buttons);
        EXPECT_FALSE(efx->isPlaying());
        EXPECT_EQ(overlayClone(), nullptr);
        // The handler only requests the switch; the scene changes in the next step.
        EXPECT_EQ(e.activeSceneName(), "Menu");
        e.step(0);
        EXPECT_EQ(e.activeSceneName(), c.target);
    }
}

TEST_F(ButtonManagerTest, RateUsOpensOnlyAWebAddressFromTheSettings) {
    enterMenu();
    buttons->OnClickRateUs();  // no address set
    EXPECT_TRUE(e.device().openedLinks().empty());
    e.settings().set(ButtonManager::kStorePageLink, "file:///etc/passwd");
    buttons->OnClickRateUs();
    EXPECT_TRUE(e.device().openedLinks().empty());
    e.settings().set(ButtonManager::kStorePageLink, "https://store.example.com/pelvano");
    buttons->OnClickRateUs();
    // One entry in total also confirms that the two earlier presses added none.
    ASSERT_EQ(e.device().openedLinks().size(), 1u);
    EXPECT_EQ(e.device().openedLinks()[0], "https://store.example.com/pelvano");
    // A refused address must not be copied into the log either.
    for (const auto& line : Log::lines()) EXPECT_EQ(line.text.find("passwd"), std::string::npos) << line.text;
}

TEST_F(ButtonManagerTest, StoredBtnGalleryOfOneShowsTheGalleryButtonOnTheFirstFrame) {
    struct Case {
        int stored;  // -1: absent
        bool activeInScene;
        bool expected;
    };
    // Only a stored 1 changes anything, and it only shows the button. With 0, 2 or no value the
    // authored state stays, so a stored 0 does not hide an active button.
    const Case cases[] = {{-1, false, false}, {-1, true, true}, {0, true, true}, {2, false, false}, {1, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", active in scene " << c.activeInScene);
        // Preferences outlast a scene load, so the value of the previous round has to be replaced
        // or removed.
        if (c.stored < 0) e.prefs().deleteKey("BtnGallery");
        else e.prefs().setInt("BtnGallery", c.stored);
        galleryActiveInScene = c.activeInScene;
        loadMenu();
        GameObject* gallery = e.find("Buttons")->findChild("Panel")->child(1);
        EXPECT_EQ(gallery->activeSelf(), c.activeInScene);  // nothing before the first frame
        e.step(0);
        EXPECT_EQ(gallery->activeSelf(), c.expected);
    }
}

TEST_F(ButtonManagerTest, BtnGalleryWithoutAPanelIsReportedNotACrash) {
    // The stored 1 is needed here, as it is what makes the manager look for the gallery button
    // that this scene lacks.
    e.prefs().setInt("BtnGallery", 1);
    e.loadSceneNow("Bare");
    e.step(0);
    EXPECT_TRUE(Log::contains("no gallery button"));
}

}  // namespace
