// The main menu's settings card as the game ships it: the switches are stored and silence
// the music, the effects or the vibration at once; the links open the publisher's pages;
// a reset asks first and then forgets the progress but keeps the consent and the switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/AdsHandler.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/SceneData.h"
#include "platform/device/Device.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UIButton.h"
#include "shell/CoinsManager.h"
#include "shell/PlayerSettings.h"
#include "shell/SoundManager.h"
#include "tests/support/RealGame.h"

using namespace engine;

namespace {

const std::string kCard = "SettingsCanvas/SettingsPanel";
const std::string kRows = kCard + "/Rows/";

class SettingsCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoinsManager::resetForTests();
        SoundManager::resetForTests();
        AdsHandler::resetForTests();
        Log::clear();
        e.time().setFixedStep(1.f / 60);
        realgame::load(e, data);
    }
    void TearDown() override {
        CoinsManager::resetForTests();
        SoundManager::resetForTests();
        AdsHandler::resetForTests();
    }

    // The menu with its sound manager, as the start-up scene leaves it; the card open.
    void openCard() {
        ASSERT_TRUE(e.loadSceneNow("Startup"));
        ASSERT_TRUE(e.loadSceneNow("MainMenu"));
        e.step(0);
        press("Canvas/BtnSettings");
        ASSERT_TRUE(object(kCard)->activeInHierarchy());
    }
    GameObject* object(const std::string& path) {
        GameObject* o = realgame::at(e, path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    void press(const std::string& path) {
        GameObject* o = object(path);
        ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not on screen";
        ASSERT_TRUE(o->getComponent<UIButton>()->click()) << path;
        e.step(0);
    }
    bool shownOn(const std::string& row) { return object(kRows + row + "/Switch/On")->activeInHierarchy(); }
    bool shownOff(const std::string& row) { return object(kRows + row + "/Switch/Off")->activeInHierarchy(); }

    Engine e;
    GameData data;
};

TEST_F(SettingsCardTest, EachSwitchIsStoredAndActsAtOnce) {
    openCard();
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_NE(sound, nullptr);
    AudioSource* music = sound->musicSource;
    AudioSource* effects = sound->efxSource;
    const float musicVolume = music->volume;

    struct Case {
        const char* row;
        const char* key;
        float musicHeard, effectsHeard;
        bool vibrates;
    };
    // Each switch goes off alone, then on again before the next.
    for (const Case& c : {Case{"Music", "MusicOn", 0, 1, true}, Case{"Effects", "SoundOn", musicVolume, 0, true},
                          Case{"Vibration", "VibrationOn", musicVolume, 1, false}}) {
        SCOPED_TRACE(c.row);
        EXPECT_TRUE(shownOn(c.row));
        EXPECT_FALSE(shownOff(c.row));
        effects->volume = 1;
        press(kRows + c.row + "/Switch");
        EXPECT_EQ(e.prefs().getInt(c.key, -1), 0);
        EXPECT_TRUE(shownOff(c.row));
        EXPECT_FALSE(shownOn(c.row));
        EXPECT_FLOAT_EQ(e.audio().audibleVolume(*music), c.musicHeard);
        EXPECT_FLOAT_EQ(e.audio().audibleVolume(*effects), c.effectsHeard);
        const size_t before = e.device().vibrations().size();
        e.device().vibrate(20);
        EXPECT_EQ(e.device().vibrations().size() > before, c.vibrates);

        press(kRows + c.row + "/Switch");
        EXPECT_EQ(e.prefs().getInt(c.key, -1), 1);
        EXPECT_TRUE(shownOn(c.row));
        EXPECT_FLOAT_EQ(e.audio().audibleVolume(*music), musicVolume);
        EXPECT_TRUE(e.device().vibrationOn());
    }
}

// A switch turned off in an earlier run is off from the start: the card shows it, and the
// sound manager applies it as it is created.
TEST_F(SettingsCardTest, StoredSwitchesHoldFromTheStart) {
    e.prefs().setInt("MusicOn", 0);
    e.prefs().setInt("VibrationOn", 0);
    openCard();
    EXPECT_TRUE(shownOff("Music"));
    EXPECT_TRUE(shownOn("Effects"));
    EXPECT_TRUE(shownOff("Vibration"));
    EXPECT_TRUE(e.audio().musicMuted());
    EXPECT_FALSE(e.audio().effectsMuted());
    EXPECT_FALSE(e.device().vibrationOn());
}

TEST_F(SettingsCardTest, LinksOpenThePublishersPages) {
    openCard();
    press(kRows + "Privacy");
    press(kRows + "Terms");
    EXPECT_EQ(e.device().openedLinks(),
              (std::vector<std::string>{e.settings().get("links.privacyPolicy"), e.settings().get("links.terms")}));
}

TEST_F(SettingsCardTest, ResetAsksFirstThenKeepsOnlyConsentAndSwitches) {
    PrefsStore& prefs = e.prefs();
    prefs.setInt("GDPR", 1);
    prefs.setInt("SoundOn", 0);
    prefs.setInt("availableCoins", 300);
    prefs.setInt("levelUnlockedIndex", 7);
    prefs.setInt("Last_levelUnlockedIndex", 6);
    prefs.setInt("FirstPlay", 1);
    prefs.setInt("playerIndex", 2);
    prefs.setString("ring2", "unlocked");
    prefs.setString("RainbowRing", "Unlocked");
    openCard();
    SoundManager* sound = SoundManager::instance.get();
    AudioClip* scenePopup = sound->popup;
    sound->popup = sound->hairPopup;  // as a hurdle skin chosen in this run leaves it
    const std::string confirm = kCard + "/Confirm";
    EXPECT_FALSE(object(confirm)->activeInHierarchy());

    // Keep: nothing is lost.
    press(kRows + "Reset");
    EXPECT_TRUE(object(confirm)->activeInHierarchy());
    press(confirm + "/Keep");
    EXPECT_FALSE(object(confirm)->activeInHierarchy());
    EXPECT_EQ(prefs.getInt("levelUnlockedIndex"), 7);

    press(kRows + "Reset");
    press(confirm + "/Reset");
    EXPECT_TRUE(Log::contains("Progress reset"));
    EXPECT_EQ(sound->popup, scenePopup);
    e.step(0);  // the menu opens again, and the old wallet stores what it holds
    EXPECT_EQ(e.activeSceneName(), "MainMenu");
    std::vector<std::string> keys = prefs.keys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"GDPR", "SoundOn", "availableCoins"}));
    EXPECT_EQ(prefs.getInt("availableCoins"), 0);
    EXPECT_EQ(prefs.getInt("GDPR"), 1);
    EXPECT_EQ(prefs.getInt("SoundOn", 1), 0);
    // The fresh menu shows the ring for sale again.
    e.step(0);
    EXPECT_TRUE(object("SkinsCanvas/RingsPanel/Items/Ring2/PriceTag")->activeSelf());
}

}  // namespace
