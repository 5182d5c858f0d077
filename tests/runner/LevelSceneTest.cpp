// The game's own level scenes, loaded from scenes/ as the game loads them: how their objects
// work together when a level opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/SceneData.h"
#include "platform/prefs/PrefsStore.h"
#include "runner/FollowPlayer.h"
#include "runner/LevelTable.h"
#include "runner/cusLevel1Manager.h"
#include "tests/runner/LevelTestUtil.h"
#include "tests/support/SceneFiles.h"

namespace {

using engine::GameObject;

class LevelScene : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        leveltest::resetStatics();
        std::string error;
        ASSERT_TRUE(LevelTable::installFrom(PELVANO_SOURCE_DIR "/scenes", error)) << error;
        std::vector<engine::DataError> errors;
        ASSERT_TRUE(data.load(PELVANO_SOURCE_DIR "/scenes", [](std::string_view, std::string_view) { return true; },
                              errors))
            << scenefiles::joined(errors);
        data.install(e);
        e.time().setFixedStep(leveltest::kStep);
    }
    void TearDown() override { leveltest::resetStatics(); }

    engine::Engine e;
    engine::GameData data;
};

// A ring chosen in the menu before any level was opened: the first level plays the default
// ring, and the camera rig follows that one as it drives off after the tutorial, not the
// chosen ring left inactive.
TEST_F(LevelScene, TheCameraFollowsTheRingThatPlaysOnTheFirstLevelEverOpened) {
    struct Case {
        int playerIndex;
        bool levelOpenedBefore;
        size_t plays;  // child of PlayerParent
    } cases[] = {{2, false, 0}, {4, false, 0}, {2, true, 2}, {-1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("playerIndex " + std::to_string(c.playerIndex) + (c.levelOpenedBefore ? ", opened before" : ""));
        e.prefs().setInt("playerIndex", c.playerIndex);
        e.prefs().setInt("setPlayerIndexOnceOnly", c.levelOpenedBefore ? 1 : 0);
        e.prefs().setInt("FirstPlay", 1);
        ASSERT_TRUE(e.loadSceneNow("CusLevel_1"));
        e.step(0);
        cusLevel1Manager::find(e)->StartTheGame();  // the end of the tutorial, when it runs
        GameObject* rings = e.findWithTag("PlayerParent", true);
        ASSERT_NE(rings, nullptr);
        GameObject* ring = rings->child(c.plays);
        ASSERT_TRUE(ring->activeInHierarchy());
        EXPECT_EQ(cusLevel1Manager::find(e)->player, ring);
        auto* follow = e.find("CameraRig")->getComponent<FollowPlayer>();
        EXPECT_EQ(follow->whomToFollow, ring);

        leveltest::advance(e, 1);  // CusLevel_1 travels 2 a second
        EXPECT_NEAR(ring->position().x, 2, 0.05f);
        EXPECT_NEAR(follow->gameObject()->position().x, ring->position().x, 0.05f);
    }
}

}  // namespace
