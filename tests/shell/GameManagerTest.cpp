// The shared game state: one instance per process and the activity reset.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "shell/GameManager.h"
#include "ShellTestUtil.h"

using namespace engine;

namespace {

// The tests reach the shared GameManager through Instance() and check its identity and what its
// reset writes to the engine's prefs. The check for an empty itemsLocked holds only while nothing
// has put items into that instance beforehand.
class GameManagerTest : public ::testing::Test {
protected:
    Engine e;
};

TEST_F(GameManagerTest, InstanceIsMadeOnceAndStartsWithNoLockedItems) {
    GameManager& a = GameManager::Instance();
    EXPECT_TRUE(a.itemsLocked.empty());
    a.itemsLocked.push_back("Cupcake");
    GameManager& b = GameManager::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b.itemsLocked, std::vector<std::string>{"Cupcake"});
}

TEST_F(GameManagerTest, ResetWritesTheActivityKeysAndLeavesProgressAlone) {
    PrefsStore& p = e.prefs();
    // Three of the reset keys start with other values, so the reset has to overwrite them, while
    // the remaining ones are not set here and have to be created. The coins stand for the progress
    // that must survive.
    p.setInt("availableCoins", 300);
    p.setInt("TotalCount", 9);
    p.setString("PuzzleNum3", "true");
    p.setInt("heartDone", 1);
    GameManager::Instance().ResetGameManager();

    const char* ints[] = {"TotalCount", "squareDone", "circleDone", "triangleDone", "rectangleDone", "heartDone",
                          "boxDone",    "textHintsSurpriseOpenManager", "ActivityScenePlayFirstTime"};
    for (const char* key : ints) {
        SCOPED_TRACE(key);
        // The fallback of -1 differs from the expected 0, so a key the reset skipped cannot pass
        // for one it wrote.
        EXPECT_TRUE(p.hasKey(key));
        EXPECT_EQ(p.getInt(key, -1), 0);
    }
    for (int i = 1; i <= 6; ++i) {
        std::string key = "PuzzleNum" + std::to_string(i);
        SCOPED_TRACE(key);
        EXPECT_EQ(p.getString(key, "absent"), "false");
    }
    EXPECT_EQ(p.getInt("availableCoins"), 300);
}

}  // namespace
