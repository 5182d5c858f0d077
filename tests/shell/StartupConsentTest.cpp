// The start-up sequence, the consent screen, the loading overlay's fade and the back key.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "platform/ads/AdsMediation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIImage.h"
#include "shell/ExitGame.h"
#include "shell/FadeScreen.h"
#include "shell/LoadNextScene.h"
#include "shell/Policy.h"
#include "tests/shell/ShellTestUtil.h"
#include "tests/support/SceneText.h"

using namespace engine;
using shelltest::advance;

namespace {

// Drives the start-up, consent and loading-overlay components inside a real in-process engine,
// then reads the outcome from the active scene, the stored preferences, the log and the device.
// SetUp registers the component types and installs the scene data, so a test only has to enter a
// scene or instantiate the overlay. Actions reach the components as messages sent by method name,
// and time moves only when a test runs frames. The fixture holds the engine by value, so its
// preferences last through one test, including the rounds of a loop.
class StartupConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed frame length lets the tests stop exactly one frame before a deadline and check
        // both sides of it.
        e.time().setFixedStep(shelltest::kStep);
        registerGameTypes();
        // The clip has to exist before the folder loads, because the loader checks the scenes
        // against the engine's own assets and the consent scene names this clip.
        e.assets().addClip(e.audio(), "letsplay", 0.8f);
        // The start-up scene, the menu and the consent screen, in this order, with the overlay.
        ASSERT_TRUE(scenetext::loadFolder(e, {
            {"scenes.json", R"({"scenes": ["Startup", "MainMenu", "GDPR Consent"]})"},
            {"Startup.json", R"({"objects": [{"name": "Startup",
                "components": [{"type": "LoadNextScene"}, {"type": "ExitGame"}]}]})"},
            {"MainMenu.json", R"({"objects": [{"name": "Menu"}]})"},
            {"GDPR Consent.json", R"({"objects": [
                {"name": "Consent", "components": [{"type": "Policy"}, {"type": "ExitGame"}]},
                {"name": "LetPlay", "components": [{"type": "AudioSource", "clip": "letsplay"}]}]})"},
            {shelltest::kLoadingOverlayFile, shelltest::kLoadingOverlay}}, ""));
    }

    // Runs one frame between entering the scene and sending the message. On return the overlay's
    // wait has begun but no further frame has run.
    void startUp() {
        e.loadSceneNow("Startup");
        e.step(0);
        e.sendMessage(e.find("Startup"), "LoadNewLevel");
    }

    // Finds the overlay by the name its instantiated copy carries. Null means no overlay is up,
    // which the tests also check for.
    GameObject* overlayClone() { return e.find("LoadingCanvas(Clone)"); }

    // Needs the consent scene to be loaded. A failed assertion here leaves only this helper, and
    // the calling test carries on.
    void setPolicyField(const char* name, FieldValue v) {
        Policy* policy = e.find("Consent")->getComponent<Policy>();
        ASSERT_EQ(typeInfoOf<Policy>().field(name)->set(*policy, v), "");
    }

    Engine e;
};

TEST_F(StartupConsentTest, StartUpShowsTheOverlayForTwoSecondsThenTheSceneTheConsentDecides) {
    struct Case {
        int gdpr;
        bool stored;
        const char* next;
    };
    // Only a stored 1 leads to the menu. In the first row the 0 is never written; it just labels
    // the trace.
    const Case cases[] = {{0, false, "GDPR Consent"}, {1, true, "MainMenu"}, {2, true, "GDPR Consent"},
                          {-1, true, "GDPR Consent"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gdpr);
        // The rounds share one engine, so each must overwrite or delete what the previous one
        // stored.
        if (c.stored) e.prefs().setInt("GDPR", c.gdpr);
        else e.prefs().deleteKey("GDPR");
        startUp();
        ASSERT_NE(overlayClone(), nullptr);
        advance(e, 0.1f);
        auto* backdrop = overlayClone()->findChild("Panel/LoadingImg")->getComponent<UIImage>();
        EXPECT_NEAR(backdrop->color.a, 1, 1e-4);  // faded in over 0.1 s
        // With the 0.1 s above this makes 2 s less one frame, so the next single frame must bring
        // the switch.
        advance(e, 1.9f - shelltest::kStep);
        EXPECT_EQ(e.activeSceneName(), "Startup");
        advance(e, shelltest::kStep);
        EXPECT_EQ(e.activeSceneName(), c.next);
        EXPECT_EQ(overlayClone(), nullptr);  // the switch removed the overlay
    }
}

TEST_F(StartupConsentTest, LetsPlayPlaysItsSoundThenRecordsConsentAndSwitches) {
    e.loadSceneNow("GDPR Consent");
    e.step(0);
    EXPECT_FALSE(AdsMediation::instance().userConsent());
    e.sendMessage(e.find("Consent"), "LetsPlay");
    // The sound has to start within the message itself, as no frame has run since.
    EXPECT_TRUE(e.find("LetPlay")->getComponent<AudioSource>()->isPlaying());
    // Stops one frame short of the second, when nothing may be stored or shown yet.
    advance(e, 1.f - shelltest::kStep);
    EXPECT_EQ(e.prefs().getInt("GDPR"), 0);
    EXPECT_EQ(overlayClone(), nullptr);
    // The frame the second is up: stored, overlay shown, consent granted, and the switch
    // comes at the end of that same frame.
    e.update(0);
    EXPECT_EQ(e.prefs().getInt("GDPR"), 1);
    EXPECT_NE(overlayClone(), nullptr);
    EXPECT_TRUE(AdsMediation::instance().userConsent());
    EXPECT_EQ(e.activeSceneName(), "GDPR Consent");
    // Update and end of frame are run separately here because the scene changes only in the
    // latter, which leaves a moment to observe the overlay over the old scene.
    e.endFrame();
    EXPECT_EQ(e.activeSceneName(), "MainMenu");
    EXPECT_EQ(e.prefs().getInt(AdsMediation::kConsentKey), 1);
}

TEST_F(StartupConsentTest, ConsentCanSwitchBySceneNumber) {
    e.loadSceneNow("GDPR Consent");
    FieldValue no;
    no.kind = FieldValue::Kind::Bool;
    setPolicyField("CallSceneWithName", no);
    FieldValue two;
    two.kind = FieldValue::Kind::Int;
    two.integer = 2;  // the consent scene itself, so the switch is visible as a reload
    setPolicyField("MainMenuSceneNumber", two);
    e.sendMessage(e.find("Consent"), "LetsPlay");
    advance(e, 1.f);
    // Scenes count from 0 in build order, so going by name to the menu would have given 1.
    EXPECT_EQ(e.activeSceneIndex(), 2);
}

TEST_F(StartupConsentTest, PolicyLinksOpenTheirSettingsAndNothingWithoutOne) {
    e.loadSceneNow("GDPR Consent");
    e.settings().set(Policy::kPrivacyPolicyLink, "https://pelvano.example.com/privacy");
    e.sendMessage(e.find("Consent"), "PrivacyPolicy");
    e.sendMessage(e.find("Consent"), "TermsAndCondition");  // no address set
    // Asserted rather than expected, since the next line indexes the list.
    ASSERT_EQ(e.device().openedLinks().size(), 1u);
    EXPECT_EQ(e.device().openedLinks()[0], "https://pelvano.example.com/privacy");
    EXPECT_TRUE(Log::contains(Policy::kTermsLink));
}

TEST_F(StartupConsentTest, BackKeyQuitsAlsoDuringTheOverlay) {
    startUp();
    // Halfway through the two-second wait, so the overlay is still up when the key arrives.
    advance(e, 1.f);
    e.input().pressBack();
    e.step(0);
    EXPECT_TRUE(e.device().quitRequested());
}

TEST_F(StartupConsentTest, FadeOutTweensBothImagesToZero) {
    GameObject* clone = e.instantiate(*e.loadResource("LoadingCanvas/LoadingCanvas"));
    auto* fade = clone->getComponent<FadeScreen>();
    // Fading in first gives the fade-out something visible to remove.
    fade->FadeInLoadingScreen(0.1f);
    advance(e, 0.1f);
    fade->FadeOutLoadingScreen(1.f);
    advance(e, 0.5f);
    float mid = clone->findChild("Panel/LoadingImg/Image")->getComponent<UIImage>()->color.a;
    // Half of the one-second fade has passed; the bounds demand a gradual change without fixing
    // the curve's shape.
    EXPECT_GT(mid, 0.f);
    EXPECT_LT(mid, 1.f);
    advance(e, 0.5f);
    for (const char* path : {"Panel/LoadingImg", "Panel/LoadingImg/Image"})
        EXPECT_NEAR(clone->findChild(path)->getComponent<UIImage>()->color.a, 0, 1e-4) << path;
}

}  // namespace
