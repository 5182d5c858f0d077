// Placing the chosen ring and hurdle set in a level, the first-run set-up, and the follower.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "runner/FollowPlayer.h"
#include "runner/SetHurdles.h"
#include "runner/SetPlayer.h"
#include "runner/cusLevel1Manager.h"

using namespace engine;

namespace {

struct Prefs {
    std::optional<int> once, playerIndex, firstPlay;
};

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        e.time().setFixedStep(1.f / 60);
    }
    void TearDown() override { Log::clear(); }

    void store(const Prefs& p) {
        if (p.once) e.prefs().setInt("setPlayerIndexOnceOnly", *p.once);
        if (p.playerIndex) e.prefs().setInt("playerIndex", *p.playerIndex);
        if (p.firstPlay) e.prefs().setInt("FirstPlay", *p.firstPlay);
    }

    // "Rings" tagged "PlayerParent": child 0 the default ring (tagged "Player"), 1 to 4 the
    // skins, all inactive; the level manager holds SCENERING.
    void buildRings(bool withSetPlayer) {
        Engine::CreationBatch batch(e);
        manager = e.createObject("cusLevel1Manager")->addComponent<cusLevel1Manager>();
        sceneRing = e.createObject("SceneRing");
        manager->player = sceneRing;
        rings = e.createObject("Rings");
        rings->setTag("PlayerParent");
        for (int i = 0; i <= 4; ++i) {
            GameObject* r = e.createObject(i == 0 ? "DefaultRing" : "ring" + std::to_string(i), rings);
            if (i == 0) r->setTag("Player");
            r->setPosition({static_cast<float>(10 * i), 2, 3});
            r->setActive(false);
        }
        if (withSetPlayer) rings->addComponent<SetPlayer>();
    }

    // Removes the previous case's objects.
    void clearRings() {
        if (!rings) return;
        e.destroy(rings);
        e.destroy(manager->gameObject());
        e.destroy(sceneRing);
        e.step(0);
        rings = nullptr;
    }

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
        clearRings();
        buildRings(true);
        EXPECT_EQ(e.prefs().getInt("setPlayerIndexOnceOnly"), 1);
        EXPECT_EQ(e.prefs().getInt("playerIndex"), c.playerIndexAfter);
        EXPECT_EQ(e.prefs().getInt("FirstPlay", -1), c.firstPlayAfter);
        EXPECT_TRUE(Log::contains("playerIndex-->" + std::to_string(c.playerIndexAfter)));
        EXPECT_EQ(Log::contains("aa"), c.playerIndexAfter == -1);
        const std::vector<int> expectActive = c.activeRing < 0 ? std::vector<int>{} : std::vector<int>{c.activeRing};
        EXPECT_EQ(activeChildren(rings), expectActive);
        EXPECT_EQ(manager->player, c.sceneKeeps ? sceneRing : rings->child(static_cast<size_t>(c.activeRing)));
    }
}

TEST_F(SkinTest, SetHurdlesShowsTheStoredSet) {
    struct Case {
        std::optional<int> hurdleIndex;
        int shown;  // -1: none
    };
    const Case cases[] = {{std::nullopt, 0}, {1, 1}, {3, 3}, {4, 4}, {5, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hurdleIndex ? std::to_string(*c.hurdleIndex) : "absent");
        Log::clear();
        if (c.hurdleIndex) e.prefs().setInt("hurdleIndex", *c.hurdleIndex);
        else e.prefs().deleteKey("hurdleIndex");
        GameObject* sets = nullptr;
        {
            Engine::CreationBatch batch(e);
            sets = e.createObject("Hurdles");
            for (int i = 0; i <= 4; ++i) e.createObject("Set" + std::to_string(i), sets)->setActive(false);
            sets->addComponent<SetHurdles>();
        }
        EXPECT_TRUE(Log::contains("hurdleIndex-->" + std::to_string(c.hurdleIndex.value_or(0))));
        EXPECT_EQ(activeChildren(sets), c.shown < 0 ? std::vector<int>{} : std::vector<int>{c.shown});
        e.destroy(sets);
        e.step(0);
    }
}

TEST_F(SkinTest, FollowPlayerStaysLevelWithTheChosenRing) {
    struct Case {
        std::optional<int> playerIndex;
        const char* followed;
    };
    const Case cases[] = {{-1, "DefaultRing"}, {2, "ring2"}, {4, "ring4"}, {0, "SceneRing"}, {std::nullopt, "SceneRing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.followed);
        if (c.playerIndex) e.prefs().setInt("playerIndex", *c.playerIndex);
        else e.prefs().deleteKey("playerIndex");
        clearRings();
        buildRings(false);
        FollowPlayer* follower = nullptr;
        {
            Engine::CreationBatch batch(e);
            GameObject* o = e.createObject("Follower");
            o->setPosition({-5, 7, 9});
            follower = o->addComponent<FollowPlayer>();
            follower->whomToFollow = sceneRing;
        }
        ASSERT_NE(follower->whomToFollow, nullptr);
        EXPECT_EQ(follower->whomToFollow->name(), c.followed);
        follower->whomToFollow->setPosition({4.5f, 3, 2});
        e.step(0);
        EXPECT_EQ(follower->gameObject()->position(), (Vector3{4.5f, 0, 0}));
        follower->whomToFollow->translate({1, 1, 1});
        e.step(0);
        EXPECT_EQ(follower->gameObject()->position(), (Vector3{5.5f, 0, 0}));
        e.destroy(follower->gameObject());
        e.step(0);
    }
}

}  // namespace
