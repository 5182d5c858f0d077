// The main menu: its music, the play button and panels, and the ring and hurdle skin
// choice with the stored indices, the tick marks and the run's cube sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIImage.h"
#include "runner/MainMenuManager.h"
#include "tests/runner/MenuTestUtil.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestKit.h"

using namespace engine;
using menutest::countLines;
using menutest::kStep;

namespace {

// As authored: ring ticks 1 and 3 and hurdle tick 2 shown, so a refresh that changes
// nothing is told apart from one that shows a tick.
const std::vector<bool> kAuthoredRings = {true, false, true, false};
const std::vector<bool> kAuthoredHurdles = {false, true, false, false};

// A run of the game with the menu in it. Stored indices and the sound objects must be set up
// before enter(), because the manager reads the indices and starts the music in the first frame,
// which enter() runs.
class MainMenu {
public:
    // Each menu is a run of its own: it starts, and leaves, as a fresh process.
    explicit MainMenu(std::unique_ptr<PrefsStore> store = nullptr) {
        resetProcessStatics();
        registerGameTypes();
        // The store is replaced before anything is read or written; with null the engine keeps the
        // one it came with.
        if (store) e.setPrefs(std::move(store));
        e.time().setFixedStep(kStep);
        e.addScene("SelectionLevel", [](Engine& en) { en.createObject("Levels"); });
    }
    // The body runs before the members are destroyed, so the statics are reset while the engine
    // still exists.
    ~MainMenu() { resetProcessStatics(); }
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Loads the menu scene; its first frame runs here.
    void enter() {
        // A failed assertion leaves only this method, not the calling test, and manager then stays
        // null.
        ASSERT_TRUE(scenetext::load(e, menuScene(), {}, "MainMenu"));
        manager = e.find("MenuManager")->getComponent<MainMenuManager>();
        for (GameObject* r : e.roots())
            if (r->name() == "ShopPanel") panel = r;  // inactive, which find() does not see
        e.step(0);
    }

    // Which tick images are enabled.
    static std::vector<bool> ticks(const std::vector<GameObject*>& holders) {
        // Reads the enabled flag of the image at child 3, so each holder needs at least four
        // children in the order menuScene() writes them.
        std::vector<bool> out;
        for (GameObject* h : holders) out.push_back(h->child(3)->getComponent<UIImage>()->enabled());
        return out;
    }
    std::vector<bool> ringTicks() const { return ticks(manager->ringsTickImages); }
    std::vector<bool> hurdleTicks() const { return ticks(manager->hurdlesTickImages); }

    // Calls the handler by name with a text argument. The result tells that the message was
    // delivered, not that the id was known: "ring5" also gives true.
    bool send(const char* op, const std::string& id) {
        return e.sendMessage(manager->gameObject(), op, MessageArg(id));
    }

    // Declared first and so destroyed last, after the sound helper. The two pointers below lead to
    // objects of the loaded scene and are null until enter().
    Engine e;
    menutest::Sound sound;
    MainMenuManager* manager = nullptr;
    GameObject* panel = nullptr;

private:
    // The menu as scene data: its manager with the skin buttons' tick images, the buttons (a
    // picture, frame, name, then the tick image at child 3, shown as authored) and the shop
    // panel.
    static std::string menuScene() {
        std::string objects, rings, hurdles;
        // Adds one button per flag to the objects and a reference to it to refs. Each object
        // starts with a comma because it follows the manager in the list, while refs gets commas
        // only between entries.
        auto skins = [&](const std::string& prefix, const std::vector<bool>& shown, std::string& refs) {
            for (size_t i = 0; i < shown.size(); ++i) {
                std::string name = prefix + std::to_string(i + 1);
                refs += std::string(refs.empty() ? "" : ", ") + R"({"ref": ")" + name + R"("})";
                objects += R"(, {"name": ")" + name + R"(", "children": [{"name": "Picture"}, {"name": "Frame"},
                    {"name": "Name"}, {"name": "Tick", "components": [{"type": "UIImage", "enabled": )" +
                           (shown[i] ? "true" : "false") + "}]}]}";
            }
        };
        skins("Ring", kAuthoredRings, rings);
        skins("Hurdle", kAuthoredHurdles, hurdles);
        return R"({"objects": [{"name": "MenuManager", "components": [{"type": "MainMenuManager",
            "ringsTickImages": [)" + rings + R"(], "hurdlesTickImages": [)" + hurdles + "]}]}" + objects +
               R"(, {"name": "ShopPanel", "active": false}]})";
    }
};

// A row with a single tick, where k counts from 1 as the stored indices do: only(4, 2) gives
// false, true, false, false. It must lie between 1 and count, since 0 would wrap round to a huge
// index.
std::vector<bool> only(size_t count, int k) {
    std::vector<bool> out(count, false);
    out[static_cast<size_t>(k - 1)] = true;
    return out;
}

TEST(MainMenu, FirstFramePlaysTheMenuMusicAndShowsTheStoredTicks) {
    struct Case {
        std::optional<int> ring, hurdle;
        std::vector<bool> rings, hurdles;
    };
    // An index from 1 to 4 leaves just that tick, so ring 2 also turns off the authored 1 and 3.
    // No index, 0, -1 and 5 leave the ticks as authored.
    const Case cases[] = {
        {std::nullopt, std::nullopt, kAuthoredRings, kAuthoredHurdles},
        {2, 3, only(4, 2), only(4, 3)},
        {4, 1, only(4, 4), only(4, 1)},
        {1, 4, only(4, 1), only(4, 4)},
        {5, 5, kAuthoredRings, kAuthoredHurdles},
        {-1, 0, kAuthoredRings, kAuthoredHurdles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lastPlayerIndex " << c.ring.value_or(-99) << ", lastHurdleIndex "
                                        << c.hurdle.value_or(-99));
        MainMenu m;
        m.sound.create(m.e);
        if (c.ring) m.e.prefs().setInt("lastPlayerIndex", *c.ring);
        if (c.hurdle) m.e.prefs().setInt("lastHurdleIndex", *c.hurdle);
        m.enter();
        EXPECT_EQ(m.sound.music->clip, m.sound.bg[0]);
        EXPECT_TRUE(m.sound.music->isPlaying());
        EXPECT_FLOAT_EQ(m.sound.music->volume, 0.25f);
        EXPECT_EQ(m.ringTicks(), c.rings);
        EXPECT_EQ(m.hurdleTicks(), c.hurdles);
        // A missing key is logged as 0, whereas the -99 in the trace only marks a case with
        // nothing stored.
        EXPECT_EQ(countLines("lastPlayerIndex-->" + std::to_string(c.ring.value_or(0))), 1u);
        EXPECT_EQ(countLines("lastHurdleIndex-->" + std::to_string(c.hurdle.value_or(0))), 1u);
    }
}

TEST(MainMenu, TickRefreshWritesTheIndexOnlyWhenItShowsATick) {
    MainMenu m;
    m.e.prefs().setInt("lastPlayerIndex", 3);
    m.e.prefs().setInt("lastHurdleIndex", 7);
    m.enter();
    // The refresh also logs "lastPlayerIndex-->3", so a count of 1 relies on whole lines being
    // matched. Index 7 has no tick and therefore no such line.
    EXPECT_EQ(countLines("3"), 1u);
    EXPECT_EQ(countLines("7"), 0u);
}

TEST(MainMenu, SelectRingStoresTheSkinAndMovesTheTick) {
    struct Case {
        const char* id;
        int stored;  // 0: nothing stored, the tick of ring 2 (stored before) stays
    };
    const Case cases[] = {{"ring1", 1}, {"ring2", 2}, {"ring3", 3}, {"ring4", 4},
                          {"ring5", 0}, {"Ring1", 0}, {"", 0},      {"hair", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MainMenu m;
        m.e.prefs().setInt("playerIndex", 2);
        m.e.prefs().setInt("lastPlayerIndex", 2);
        m.enter();
        // The first frame has already logged the stored index 2. Without clearing, the cases that
        // stay at 2 would count two lines instead of the one from the selection.
        Log::clear();
        ASSERT_TRUE(m.send("SelectRing", c.id));
        const int expected = c.stored ? c.stored : 2;
        EXPECT_EQ(m.e.prefs().getInt("playerIndex"), expected);
        EXPECT_EQ(m.e.prefs().getInt("lastPlayerIndex"), expected);
        EXPECT_EQ(m.ringTicks(), only(4, expected));
        EXPECT_EQ(countLines("lastPlayerIndex-->" + std::to_string(expected)), 1u);
    }
}

TEST(MainMenu, SelectHardleStoresBothIndicesInOppositeOrdersAndSwapsTheCubeSound) {
    struct Case {
        const char* id;
        int hurdleIndex, lastHurdleIndex;
        AudioClip* SoundManager::*popup;  // null: the sound manager's scene popup
    };
    // The last index is the place of the tick. For the first three skins the two indices add up to
    // 4, as with triangle at 1 and 3, while candy has 4 for both.
    const Case cases[] = {{"hair", 3, 1, &SoundManager::hairPopup},
                          {"spring", 2, 2, &SoundManager::springPopup},
                          {"triangle", 1, 3, &SoundManager::paramidPopup},
                          {"candy", 4, 4, nullptr},
                          {"Triangle", 0, 0, nullptr},
                          {"ring1", 0, 0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MainMenu m;
        m.sound.create(m.e);
        m.enter();
        // Taken before the popup is overwritten below, because candy has to bring this very clip
        // back.
        AudioClip* scenePopup = m.sound.manager->popup;
        // A skin chosen earlier in the run has replaced the scene's popup.
        m.sound.manager->popup = m.sound.manager->springPopup;
        ASSERT_TRUE(m.send("SelectHardle", c.id));
        EXPECT_EQ(countLines(std::string("SelectHardle") + c.id), 1u);
        EXPECT_EQ(m.e.prefs().getInt("hurdleIndex"), c.hurdleIndex);
        EXPECT_EQ(m.e.prefs().getInt("lastHurdleIndex"), c.lastHurdleIndex);
        if (c.hurdleIndex != 0) {
            EXPECT_EQ(m.sound.manager->popup, c.popup ? m.sound.manager->*c.popup : scenePopup);
            EXPECT_EQ(m.hurdleTicks(), only(4, c.lastHurdleIndex));
        } else {
            // Reading a missing key gives 0 as well, so only hasKey tells that an unknown id
            // stored nothing.
            EXPECT_FALSE(m.e.prefs().hasKey("hurdleIndex"));
            EXPECT_EQ(m.sound.manager->popup, m.sound.manager->springPopup);
            EXPECT_EQ(m.hurdleTicks(), kAuthoredHurdles);
        }
    }
}

// Two runs share one folder of preferences. The inner block ends the first run before the second
// opens the folder, and the folder outlives both.
TEST(MainMenu, ChosenCubeSoundLastsForTheRunOnly) {
    testkit::TempDir folder;
    const std::string& dir = folder.path();
    {
        MainMenu m(std::make_unique<PrefsStore>(dir));
        m.sound.create(m.e);
        m.enter();
        m.send("SelectHardle", "triangle");
        m.manager->OnClickBtnPlay();
        // The button only asks for the scene; the switch happens in the next step.
        m.e.step(0);
        ASSERT_EQ(m.e.activeSceneName(), "SelectionLevel");
        EXPECT_EQ(SoundManager::instance->popup, m.sound.manager->paramidPopup);  // kept across the switch
    }
    MainMenu next(std::make_unique<PrefsStore>(dir));
    next.sound.create(next.e);
    next.enter();
    // The clip is back to the scene's own, while both indices come from the folder: triangle
    // stored 1 and 3, so the tick is at hurdle 3.
    EXPECT_EQ(next.sound.manager->popup, next.e.audio().clip("popup"));
    EXPECT_EQ(next.e.prefs().getInt("hurdleIndex"), 1);
    EXPECT_EQ(next.e.prefs().getInt("lastHurdleIndex"), 3);
    EXPECT_EQ(next.hurdleTicks(), only(4, 3));
}

TEST(MainMenu, PlayButtonAndPanelsClick) {
    MainMenu m;
    m.sound.create(m.e);
    m.enter();
    for (const char* op : {"OnClickShowPanel", "OnClickHidePanel"}) {
        SCOPED_TRACE(op);
        // Silenced before each click, so a playing channel can only come from the click being
        // tested.
        m.sound.efx->stop();
        ASSERT_TRUE(m.e.sendMessage(m.manager->gameObject(), op, MessageArg(m.panel)));
        EXPECT_EQ(m.panel->activeSelf(), std::string(op) == "OnClickShowPanel");
        EXPECT_TRUE(m.sound.efx->isPlaying());
    }
    m.sound.efx->stop();
    ASSERT_TRUE(m.e.sendMessage(m.manager->gameObject(), "OnClickBtnPlay"));
    EXPECT_TRUE(m.sound.efx->isPlaying());
    EXPECT_EQ(m.sound.efx->clip, m.sound.click);
    m.e.step(0);
    EXPECT_EQ(m.e.activeSceneName(), "SelectionLevel");
}

// No sound objects are created here, so the first frame and the skin choice must do their work
// with no sound manager and log no error.
TEST(MainMenu, WorksWithoutASoundManager) {
    MainMenu m;
    m.e.prefs().setInt("lastPlayerIndex", 1);
    m.enter();
    EXPECT_EQ(m.ringTicks(), only(4, 1));
    m.send("SelectHardle", "spring");
    EXPECT_EQ(m.e.prefs().getInt("hurdleIndex"), 2);
    EXPECT_EQ(m.hurdleTicks(), only(4, 2));
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

}  // namespace
