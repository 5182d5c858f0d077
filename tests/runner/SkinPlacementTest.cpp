// Placing the chosen ring and hurdle set in a level, the first-run set-up, and the follower.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "runner/FollowPlayer.h"
#include "runner/SetHurdles.h"
#include "runner/SetPlayer.h"
#include "runner/cusLevel1Manager.h"
#include "tests/support/SceneText.h"

using namespace engine;

namespace {

// An empty optional leaves its key unwritten, which keeps "absent" apart from a stored 0. The case
// tables fill the members by position, so their order matters.
struct Prefs {
    std::optional<int> once, playerIndex, firstPlay;
};

// One engine serves all the cases of a test, and its preferences outlive each scene load. A case
// therefore has to delete or overwrite the keys it depends on.
class SkinTest : public ::testing::Test {
protected:
    // The log is shared between tests, and a line left by an earlier one could satisfy a
    // Log::contains check.
    void SetUp() override {
        registerGameTypes();
        Log::clear();
        e.time().setFixedStep(1.f / 60);
    }
    void TearDown() override { Log::clear(); }

    // Only writes: a key left empty in P keeps whatever the previous case stored, so callers
    // delete the keys first.
    void store(const Prefs& p) {
        if (p.once) e.prefs().setInt("setPlayerIndexOnceOnly", *p.once);
        if (p.playerIndex) e.prefs().setInt("playerIndex", *p.playerIndex);
        if (p.firstPlay) e.prefs().setInt("FirstPlay", *p.firstPlay);
    }

    // Loads "Rings" tagged "PlayerParent": child 0 the default ring (tagged "Player"), 1 to 4
    // the skins, all inactive; the level manager holds "SceneRing"; then MORE objects.
    void loadRings(bool withSetPlayer, const std::string& more = "") {
        std::string rings;
        // The rings start inactive, so one found active later was switched on by the component
        // under test. Only child 0 carries the "Player" tag.
        for (int i = 0; i <= 4; ++i)
            rings += std::string(i ? ", " : "") + R"({"name": ")" + (i == 0 ? "DefaultRing" : "ring" + std::to_string(i)) +
                     R"(", )" + (i == 0 ? R"("tag": "Player", )" : "") + R"("active": false, "position": [)" +
                     std::to_string(10 * i) + ", 2, 3]}";
        ASSERT_TRUE(scenetext::load(e, R"({"objects": [
          {"name": "cusLevel1Manager", "components": [{"type": "cusLevel1Manager", "player": {"ref": "SceneRing"}}]},
          {"name": "SceneRing"},
          {"name": "Rings", "tag": "PlayerParent", "children": [)" + rings + "], \"components\": [" +
                                            (withSetPlayer ? R"({"type": "SetPlayer"})" : "") + "]}" + more + "]}"));
        // These pointers belong to the scene just loaded and are set anew by each call.
        manager = e.find("cusLevel1Manager")->getComponent<cusLevel1Manager>();
        sceneRing = e.find("SceneRing");
        this->rings = e.find("Rings");
    }

    // Collects every active child, not just the first, so comparing with a one-element list also
    // catches a second ring or set left on.
    std::vector<int> activeChildren(GameObject* parent) const {
        std::vector<int> out;
        for (size_t i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }

    Engine e;
    cusLevel1Manager* manager = nullptr;
    GameObject* sceneRing = nullptr;
    GameObject* rings = nullptr;
};

TEST_F(SkinTest, SetPlayerPlacesTheChosenRing) {
    struct Case {
        const char* what;
        Prefs before;
        int activeRing;   // -1: none
        bool sceneKeeps;  // the manager keeps the scene's player
        int playerIndexAfter;
        int firstPlayAfter;  // -1: absent
    };
    // Without the once-only flag the set-up runs: it stores playerIndex -1 and FirstPlay 0,
    // overwriting even the ring 2 chosen earlier. With the flag present both keys stay as they
    // were, so "skin 4" still has no FirstPlay afterwards. Index -1 means child 0 and 1 to 4 mean
    // the child of that number; 0 and 5 match nothing, so no ring is activated and the manager
    // keeps SceneRing.
    const Case cases[] = {
        {"first run", {}, 0, false, -1, 0},
        {"ring chosen before any level", {std::nullopt, 2, 1}, 0, false, -1, 0},
        {"default ring", {1, -1, 1}, 0, false, -1, 1},
        {"skin 3", {1, 3, 1}, 3, false, 3, 1},
        {"skin 4", {1, 4, std::nullopt}, 4, false, 4, -1},
        {"never set", {1, 0, 1}, -1, true, 0, 1},
        {"out of range", {1, 5, 1}, -1, true, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        for (const char* k : {"setPlayerIndexOnceOnly", "playerIndex", "FirstPlay"}) e.prefs().deleteKey(k);
        store(c.before);
        // No frame is stepped before the checks: the placement has to be complete when the load
        // returns.
        loadRings(true);
        EXPECT_EQ(e.prefs().getInt("setPlayerIndexOnceOnly"), 1);
        EXPECT_EQ(e.prefs().getInt("playerIndex"), c.playerIndexAfter);
        // The fallback -1 tells an absent key from the 0 that the set-up writes.
        EXPECT_EQ(e.prefs().getInt("FirstPlay", -1), c.firstPlayAfter);
        EXPECT_TRUE(Log::contains("playerIndex-->" + std::to_string(c.playerIndexAfter)));
        EXPECT_EQ(Log::contains("aa"), c.playerIndexAfter == -1);
        const std::vector<int> expectActive = c.activeRing < 0 ? std::vector<int>{} : std::vector<int>{c.activeRing};
        EXPECT_EQ(activeChildren(rings), expectActive);
        // The cast never sees -1, because sceneKeeps is true in exactly the cases where activeRing
        // is -1.
        EXPECT_EQ(manager->player, c.sceneKeeps ? sceneRing : rings->child(static_cast<size_t>(c.activeRing)));
    }
}

TEST_F(SkinTest, SetHurdlesShowsTheStoredSet) {
    struct Case {
        std::optional<int> hurdleIndex;
        int shown;  // -1: none
    };
    // Here the stored number is the child index itself, and an absent key counts as 0, so set 0 is
    // the default. With five sets, 5 and -1 name no child and nothing is shown.
    const Case cases[] = {{std::nullopt, 0}, {1, 1}, {3, 3}, {4, 4}, {5, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hurdleIndex ? std::to_string(*c.hurdleIndex) : "absent");
        // Otherwise the index line of an earlier case could pass for this one's.
        Log::clear();
        if (c.hurdleIndex) e.prefs().setInt("hurdleIndex", *c.hurdleIndex);
        else e.prefs().deleteKey("hurdleIndex");
        std::string sets;
        for (int i = 0; i <= 4; ++i) sets += std::string(i ? ", " : "") + R"({"name": "Set)" + std::to_string(i) + R"(", "active": false})";
        ASSERT_TRUE(scenetext::load(
            e, R"({"objects": [{"name": "Hurdles", "components": [{"type": "SetHurdles"}], "children": [)" + sets + "]}]}"));
        GameObject* hurdles = e.find("Hurdles");
        EXPECT_TRUE(Log::contains("hurdleIndex-->" + std::to_string(c.hurdleIndex.value_or(0))));
        EXPECT_EQ(activeChildren(hurdles), c.shown < 0 ? std::vector<int>{} : std::vector<int>{c.shown});
    }
}

TEST_F(SkinTest, FollowPlayerStaysLevelWithTheChosenRing) {
    struct Case {
        std::optional<int> playerIndex;
        const char* followed;
    };
    // Index -1 picks the ring tagged "Player" and 2 or 4 the child of that number. For 0 or an
    // absent key the target authored in the scene, SceneRing, stays.
    const Case cases[] = {{-1, "DefaultRing"}, {2, "ring2"}, {4, "ring4"}, {0, "SceneRing"}, {std::nullopt, "SceneRing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.followed);
        if (c.playerIndex) e.prefs().setInt("playerIndex", *c.playerIndex);
        else e.prefs().deleteKey("playerIndex");
        // Without SetPlayer the rings stay inactive, so the follower has to work out its target
        // from the preference alone, and follow it although it is inactive.
        loadRings(false, R"(, {"name": "Follower", "position": [-5, 7, 9],
                              "components": [{"type": "FollowPlayer", "whomToFollow": {"ref": "SceneRing"}}]})");
        FollowPlayer* follower = e.find("Follower")->getComponent<FollowPlayer>();
        ASSERT_NE(follower->whomToFollow, nullptr);
        EXPECT_EQ(follower->whomToFollow->name(), c.followed);
        // Only X is copied: (4.5, 3, 2) puts the follower at (4.5, 0, 0). Its authored height 7
        // and depth 9 become 0, and no offset from its starting X of -5 is kept.
        follower->whomToFollow->setPosition({4.5f, 3, 2});
        e.step(0);
        EXPECT_EQ(follower->gameObject()->position(), (Vector3{4.5f, 0, 0}));
        // A second move shows that the position is followed frame by frame, not taken once. 4.5 +
        // 1 = 5.5 is exact in floating point, so plain equality holds.
        follower->whomToFollow->translate({1, 1, 1});
        e.step(0);
        EXPECT_EQ(follower->gameObject()->position(), (Vector3{5.5f, 0, 0}));
    }
}

}  // namespace
