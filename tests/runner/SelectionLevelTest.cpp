// The level-selection screen: lock badges from the stored unlock count, the level music,
// and the level switch with its overlay timings and its alternating interstitial.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "ads/ADMobCalling.h"
#include "ads/AdsHandler.h"
#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIImage.h"
#include "runner/SelectionLevelManager.h"
#include "shell/FadeScreen.h"
#include "tests/runner/MenuTestUtil.h"
#include "tests/shell/ShellTestUtil.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestKit.h"

using namespace engine;
using menutest::advance;
using menutest::countLines;
using menutest::kStep;

namespace {

constexpr const char* kDispatcherLine = "Intestitial Calling ";  // start of the mediation request's line

// The selection scene with 15 level buttons (badges on all but level 1, as authored), an
// optional "AdMobHandler", and the fifteen levels as empty scenes.
class LevelSelection {
public:
    // Each selection is a run of its own: it starts, and leaves, as a fresh process.
    explicit LevelSelection(std::unique_ptr<PrefsStore> store = nullptr) {
        resetProcessStatics();
        registerGameTypes();
        if (store) e.setPrefs(std::move(store));
        e.time().setFixedStep(kStep);
        for (const char* n : {"admob", "applovin", "chartboost", "engineads"})
            e.settings().set(std::string("ads.") + n + ".loadDelay", "0.25");

    }
    ~LevelSelection() { resetProcessStatics(); }
    LevelSelection(const LevelSelection&) = delete;
    LevelSelection& operator=(const LevelSelection&) = delete;

    // The selection as scene data, the loading overlay as its resource and the levels as
    // scenes of one object; loads them and enters the selection, before its first frame.
    bool load() {
        std::string scenes = R"("SelectionLevel")", buttons, items;
        std::map<std::string, std::string> files;
        for (int i = 1; i <= 15; ++i) {
            const std::string n = std::to_string(i);
            scenes += R"(, "CusLevel_)" + n + R"(")";
            files["CusLevel_" + n + ".json"] = R"({"objects": [{"name": "Level"}]})";
            buttons += std::string(i == 1 ? "" : ", ") + R"({"name": "Level)" + n +
                       R"(", "children": [{"name": "BtnLock", "active": )" + (i != 1 ? "true" : "false") + "}]}";
            items += std::string(i == 1 ? "" : ", ") + R"({"ref": "LevelSelection/Level)" + n + R"("})";
        }
        files["scenes.json"] = R"({"scenes": [)" + scenes + "]}";
        files["SelectionLevel.json"] =
            R"({"objects": [{"name": "LevelSelection", "components": [{"type": "SelectionLevelManager", "items": [)" +
            items + "]}], \"children\": [" + buttons + "]}" +
            (withAdMob ? R"(, {"name": "AdMobHandler", "components": [{"type": "ADMobCalling"}]})" : "") +
            R"(, {"name": "SettingsPanel", "active": false}]})";
        files[shelltest::kLoadingOverlayFile] = shelltest::kLoadingOverlay;
        if (!scenetext::loadFolder(e, files, "SelectionLevel")) return false;
        manager = e.find("LevelSelection")->getComponent<SelectionLevelManager>();
        GameObject* handler = e.find("AdMobHandler");
        admob = handler ? handler->getComponent<ADMobCalling>() : nullptr;
        for (GameObject* r : e.roots())
            if (r->name() == "SettingsPanel") panel = r;  // inactive, which find() does not see
        return true;
    }
    // Loads the selection and runs its first frame.
    void enter() {
        ASSERT_TRUE(load());
        e.step(0);
    }

    GameObject* badge(int level) const { return manager->items[static_cast<size_t>(level - 1)]->findChild("BtnLock"); }
    GameObject* overlayClone() const { return e.find("LoadingCanvas(Clone)"); }
    float overlayAlpha() const {
        return overlayClone()->findChild("Panel/LoadingImg")->getComponent<UIImage>()->color.a;
    }
    // Chooses LEVEL through the registered operation, as its button does.
    void choose(const std::string& level) {
        ASSERT_TRUE(e.sendMessage(manager->gameObject(), "OnClickLoadLevel", MessageArg(level)));
    }

    Engine e;
    menutest::Sound sound;
    SelectionLevelManager* manager = nullptr;
    ADMobCalling* admob = nullptr;
    GameObject* panel = nullptr;
    bool withAdMob = true;
};

TEST(SelectionLevel, FirstFrameRemovesTheBadgesOfTheUnlockedLevels) {
    struct Case {
        int stored;  // -1: absent (fresh install)
        int withoutBadge;
    };
    const Case cases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}, {7, 7}, {15, 15}, {16, 15}, {-3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "levelUnlockedIndex " << c.stored);
        LevelSelection s;
        if (c.stored != -1) s.e.prefs().setInt("levelUnlockedIndex", c.stored);
        ASSERT_TRUE(s.load());
        EXPECT_TRUE(s.badge(2)->activeSelf());  // nothing before the first frame
        s.e.step(0);
        for (int level = 1; level <= 15; ++level)
            EXPECT_EQ(s.badge(level)->activeSelf(), level > c.withoutBadge) << "level " << level;
        EXPECT_EQ(Log::count(LogLevel::Error), 0u);
    }
}

TEST(SelectionLevel, ChoosingALevelClicksSetsItsMusicAndSwitchesWithAnAd) {
    struct Case {
        const char* level;
        int music;  // index in BG; -1: the music playing before stays
    };
    const Case cases[] = {{"CusLevel_1", 0}, {"CusLevel_2", 1}, {"CusLevel_7", 6}, {"CusLevel_12", 11},
                          {"CusLevel_13", -1}, {"CusLevel_15", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        LevelSelection s;
        s.sound.create(s.e);
        s.enter();
        AudioClip* menuMusic = s.e.audio().addClip("menu", 30);
        s.sound.manager->ChangeBackgroundMusic(menuMusic);
        s.sound.music->volume = 0.8f;
        s.e.step(0);
        const int musicStarts = s.sound.music->playCount();

        s.choose(c.level);
        EXPECT_EQ(s.sound.efx->clip, s.sound.click);
        EXPECT_TRUE(s.sound.efx->isPlaying());
        EXPECT_EQ(countLines(c.level), 1u);
        if (c.music >= 0) {
            EXPECT_EQ(s.sound.music->clip, s.sound.bg[static_cast<size_t>(c.music)]);
            EXPECT_EQ(s.sound.music->playCount(), musicStarts + 1);
            EXPECT_FLOAT_EQ(s.sound.music->volume, 0.25f);
        } else {
            EXPECT_EQ(s.sound.music->clip, menuMusic);
            EXPECT_EQ(s.sound.music->playCount(), musicStarts);
            EXPECT_FLOAT_EQ(s.sound.music->volume, 0.8f);
        }
        EXPECT_NE(s.overlayClone(), nullptr);
        advance(s.e, 1.5f);
        EXPECT_TRUE(Log::contains(kDispatcherLine));
        EXPECT_EQ(s.e.activeSceneName(), c.level);
    }
}

TEST(SelectionLevel, CusLevel3IsWrittenTwice) {
    LevelSelection s;
    s.enter();
    s.choose("CusLevel_3");
    EXPECT_EQ(countLines("CusLevel_3"), 2u);
}

TEST(SelectionLevel, LevelSwitchRunsOnFixedWaits) {
    LevelSelection s;
    s.enter();
    Log::clear();
    s.manager->ShowInter("CusLevel_4");
    ASSERT_NE(s.overlayClone(), nullptr);

    // 0.1 s: faded in, and the ad is asked for (and the alternation moves on) at that frame.
    advance(s.e, 0.1f - kStep);
    EXPECT_FALSE(Log::contains(kDispatcherLine));
    EXPECT_FALSE(s.e.prefs().hasKey("switchAd"));
    s.e.step(0);
    EXPECT_NEAR(s.overlayAlpha(), 1, 1e-4);
    EXPECT_TRUE(Log::contains(kDispatcherLine));
    EXPECT_EQ(s.e.prefs().getInt("switchAd"), 1);

    // 0.4 s later the 1.4 s fade-out starts.
    advance(s.e, 0.4f - kStep);
    EXPECT_NEAR(s.overlayAlpha(), 1, 1e-4);
    s.e.step(0);
    EXPECT_LT(s.overlayAlpha(), 1);

    // 1 s after that the level opens with the fade still running.
    advance(s.e, 1.f - kStep);
    EXPECT_EQ(s.e.activeSceneName(), "SelectionLevel");
    EXPECT_GT(s.overlayAlpha(), 0);
    s.e.step(0);
    EXPECT_EQ(s.e.activeSceneName(), "CusLevel_4");
    EXPECT_EQ(s.overlayClone(), nullptr);
}

TEST(SelectionLevel, SwitchesAlternateBetweenTheDispatcherAndTheDirectAdMobAd) {
    LevelSelection s;
    s.enter();
    const AdMobInterstitial* firstAd = s.admob->currentAd();
    ASSERT_NE(firstAd, nullptr);

    s.choose("CusLevel_2");
    advance(s.e, 1.5f);
    EXPECT_EQ(countLines("Intestitial Calling 0"), 1u);
    EXPECT_EQ(s.e.prefs().getInt("switchAd"), 1);
    EXPECT_EQ(s.e.activeSceneName(), "CusLevel_2");

    // Back in the selection: its AdMobHandler has a loaded ad, which the second switch shows.
    s.enter();
    advance(s.e, 0.5f);
    ASSERT_TRUE(s.admob->currentAd()->isLoaded());
    Log::clear();
    s.choose("CusLevel_3");
    advance(s.e, 0.1f);
    EXPECT_TRUE(s.e.ads().adShowing());
    EXPECT_EQ(s.e.ads().showingNetwork(), "Admob");
    EXPECT_FALSE(Log::contains(kDispatcherLine));
    EXPECT_EQ(s.e.prefs().getInt("switchAd"), 0);
    // The switch keeps its fixed waits in game time, which stands still while the ad is up:
    // the level opens 1.4 s after the ad has closed.
    advance(s.e, 1.6f);
    EXPECT_EQ(s.e.activeSceneName(), "SelectionLevel");
    ASSERT_TRUE(s.e.ads().closeShownAd());
    advance(s.e, 1.45f);
    EXPECT_EQ(s.e.activeSceneName(), "CusLevel_3");
}

TEST(SelectionLevel, StoredSwitchAdChoosesTheSourceAndOtherValuesAskForNothing) {
    struct Case {
        int stored;
        bool dispatcher, admob;
        int after;
    };
    const Case cases[] = {{0, true, false, 1}, {1, false, true, 0}, {2, false, false, 2}, {-1, false, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "switchAd " << c.stored);
        LevelSelection s;
        s.e.prefs().setInt("switchAd", c.stored);
        s.enter();
        const AdMobInterstitial* before = s.admob->currentAd();
        s.manager->ShowInter("CusLevel_5");
        advance(s.e, 0.1f);
        EXPECT_EQ(Log::contains(kDispatcherLine), c.dispatcher);
        EXPECT_EQ(s.admob->currentAd() != before, c.admob);  // an unloaded ad: a fresh request
        EXPECT_EQ(s.e.prefs().getInt("switchAd"), c.after);
        advance(s.e, 1.4f);
        EXPECT_EQ(s.e.activeSceneName(), "CusLevel_5");
    }
}

TEST(SelectionLevel, AlternationCarriesOverToTheNextRun) {
    testkit::TempDir folder;
    const std::string& dir = folder.path();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        LevelSelection s(std::make_unique<PrefsStore>(dir));
        s.enter();
        const AdMobInterstitial* before = s.admob->currentAd();
        s.choose("CusLevel_1");
        advance(s.e, 0.1f);
        const bool dispatcher = run % 2 == 0;
        EXPECT_EQ(Log::contains(kDispatcherLine), dispatcher);
        EXPECT_EQ(s.admob->currentAd() != before, !dispatcher);
        advance(s.e, 1.4f);
        EXPECT_EQ(s.e.activeSceneName(), "CusLevel_1");
    }
}

TEST(SelectionLevel, MissingSoundManagerAndAdMobHandlerOnlySkipTheirSteps) {
    LevelSelection s;
    s.withAdMob = false;
    s.e.prefs().setInt("switchAd", 1);
    s.enter();
    s.choose("CusLevel_6");
    s.manager->OnClickShowPanel(s.panel);
    EXPECT_TRUE(s.panel->activeSelf());
    advance(s.e, 1.5f);
    EXPECT_EQ(s.e.activeSceneName(), "CusLevel_6");
    EXPECT_TRUE(Log::contains("AdMobHandler"));
    // The alternation moves on, so the next switch asks the dispatcher again.
    EXPECT_EQ(s.e.prefs().getInt("switchAd"), 0);
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

TEST(SelectionLevel, PanelsOpenAndCloseWithAClick) {
    LevelSelection s;
    s.sound.create(s.e);
    s.enter();
    struct Case {
        const char* op;
        bool active;
    };
    for (const Case c : {Case{"OnClickShowPanel", true}, Case{"OnClickHidePanel", false}}) {
        SCOPED_TRACE(c.op);
        s.sound.efx->stop();
        ASSERT_TRUE(s.e.sendMessage(s.manager->gameObject(), c.op, MessageArg(s.panel)));
        EXPECT_EQ(s.panel->activeSelf(), c.active);
        EXPECT_TRUE(s.sound.efx->isPlaying());
        EXPECT_EQ(s.sound.efx->clip, s.sound.click);
    }
    EXPECT_EQ(s.e.activeSceneName(), "SelectionLevel");
    EXPECT_EQ(s.overlayClone(), nullptr);
}

}  // namespace
