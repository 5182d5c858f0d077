// The coin wallet: loading and seeding the stored balance, the static callables, and when the
// balance reaches the store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIText.h"
#include "shell/CoinsManager.h"
#include "ShellTestUtil.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

class CoinsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(shelltest::kStep);
    }

    // A coin counter: OBJECT/Panel/Parent/Container/Text (TMP) with a UIText reading "-".
    CoinsManager* makeWallet(const std::string& name, bool withText = true) {
        GameObject* root = e.createObject(name);
        if (withText) {
            GameObject* o = root;
            for (const char* part : {"Panel", "Parent", "Container", "Text (TMP)"}) o = e.createObject(part, o);
            o->addComponent<UIText>()->text = "-";
        }
        return root->addComponent<CoinsManager>();
    }
    static std::string textOf(CoinsManager* w) {
        return w->gameObject()->findChild("Panel/Parent/Container/Text (TMP)")->getComponent<UIText>()->text;
    }
    int stored() { return e.prefs().getInt("availableCoins"); }

    Engine e;
};

TEST_F(CoinsManagerTest, FirstFrameLoadsStoredBalanceAndOnlyCoinsCanvasShowsIt) {
    e.prefs().setInt("availableCoins", 120);
    CoinsManager* canvas = makeWallet("CoinsCanvas");
    CoinsManager* local = makeWallet("LocalCoinsCanvas");
    EXPECT_EQ(textOf(canvas), "-");  // nothing before the first frame
    e.step(0);
    EXPECT_TRUE(Log::contains("availableCoins->120"));
    EXPECT_EQ(textOf(canvas), "120");
    EXPECT_EQ(textOf(local), "-");
    // The loaded balance is what the wallet stores again when it goes.
    e.destroy(local->gameObject());
    e.destroy(canvas->gameObject());
    e.step(0);
    EXPECT_EQ(stored(), 120);
}

TEST_F(CoinsManagerTest, StoredZeroIsSeededAndStaysZero) {
    CoinsManager* canvas = makeWallet("CoinsCanvas");
    ASSERT_FALSE(e.prefs().hasKey("availableCoins"));
    e.step(0);
    EXPECT_TRUE(Log::contains("availableCoins->0"));
    EXPECT_TRUE(e.prefs().hasKey("availableCoins"));
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(textOf(canvas), "0");
}

TEST_F(CoinsManagerTest, CallablesSetTheNewBalanceAndOnlyTheVisibleOnesTouchTheText) {
    struct Case {
        const char* name;
        std::function<void(int)>* callable;
        bool changesText;
    };
    const Case cases[] = {
        {"myDelegate", &CoinsManager::myDelegate, true},
        {"delegateAddCoin", &CoinsManager::delegateAddCoin, true},
        {"delegateAddCoinHidden", &CoinsManager::delegateAddCoinHidden, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.prefs().setInt("availableCoins", 40);
        CoinsManager* w = makeWallet("LocalCoinsCanvas");
        e.step(0);
        ASSERT_TRUE(*c.callable);
        (*c.callable)(25);  // the new balance, not an amount
        EXPECT_EQ(textOf(w), c.changesText ? "25" : "-");
        EXPECT_EQ(stored(), 40) << "the store is written only on disable";
        w->setEnabled(false);
        EXPECT_EQ(stored(), 25);
        e.destroy(w->gameObject());
        e.step(0);
    }
}

TEST_F(CoinsManagerTest, PurchaseIsNotSeenByGetTotalCoinsUntilTheSceneEnds) {
    e.addScene("Shop", [this](Engine&) { makeWallet("CoinsCanvas"); });
    e.addScene("Next", nullptr);
    e.prefs().setInt("availableCoins", 100);
    e.loadSceneNow("Shop");
    e.step(0);
    CoinsManager::myDelegate(100 - 30);
    EXPECT_EQ(CoinsManager::GetTotalCoins(), 100);
    e.loadScene("Next");
    e.step(0);
    EXPECT_EQ(CoinsManager::GetTotalCoins(), 70);
}

TEST_F(CoinsManagerTest, TwoWalletsCallablesFollowTheLastEnabledAndLastDisabledWinsTheStore) {
    e.prefs().setInt("availableCoins", 10);
    CoinsManager* first = makeWallet("CoinsCanvas");
    CoinsManager* second = makeWallet("LocalCoinsCanvas");
    e.step(0);
    CoinsManager::delegateAddCoin(30);
    EXPECT_EQ(textOf(first), "10");
    EXPECT_EQ(textOf(second), "30");

    // Disabling does not unbind: the callables still reach the second wallet.
    second->setEnabled(false);
    EXPECT_EQ(stored(), 30);
    CoinsManager::delegateAddCoin(31);
    EXPECT_EQ(textOf(second), "31");
    EXPECT_EQ(textOf(first), "10");

    // Re-enabling the first takes them over.
    first->setEnabled(false);
    EXPECT_EQ(stored(), 10) << "the last wallet disabled wins";
    first->setEnabled(true);
    CoinsManager::myDelegate(12);
    EXPECT_EQ(textOf(first), "12");
    EXPECT_EQ(textOf(second), "31");
}

TEST_F(CoinsManagerTest, SceneEndStoresEachWalletInDisableOrder) {
    e.addScene("Level", [this](Engine&) {
        makeWallet("CoinsCanvas");
        makeWallet("LocalCoinsCanvas");
    });
    e.addScene("Menu", nullptr);
    e.prefs().setInt("availableCoins", 5);
    e.loadSceneNow("Level");
    e.step(0);
    CoinsManager::delegateAddCoinHidden(9);  // the second wallet, enabled last
    e.loadScene("Menu");
    e.step(0);
    EXPECT_EQ(stored(), 9);
}

TEST_F(CoinsManagerTest, CallablesOfADestroyedWalletDoNothing) {
    e.prefs().setInt("availableCoins", 50);
    CoinsManager* w = makeWallet("CoinsCanvas");
    e.step(0);
    e.destroy(w->gameObject());
    e.step(0);
    ASSERT_EQ(stored(), 50);
    CoinsManager::myDelegate(1);
    CoinsManager::delegateAddCoin(2);
    CoinsManager::delegateAddCoinHidden(3);
    EXPECT_EQ(Log::count(LogLevel::Warning), 3u);
    EXPECT_EQ(stored(), 50);
}

TEST_F(CoinsManagerTest, WalletHiddenBeforeItsFirstFrameKeepsTheStoredBalance) {
    e.prefs().setInt("availableCoins", 200);
    CoinsManager* w = makeWallet("LocalCoinsCanvas");
    w->gameObject()->setActive(false);
    EXPECT_EQ(stored(), 200);
    w->gameObject()->setActive(true);
    e.step(0);
    w->gameObject()->setActive(false);
    EXPECT_EQ(stored(), 200);
}

TEST_F(CoinsManagerTest, MissingCounterTextIsReportedAndTheBalanceStillChanges) {
    e.prefs().setInt("availableCoins", 8);
    CoinsManager* w = makeWallet("CoinsCanvas", /*withText=*/false);
    e.step(0);
    EXPECT_EQ(Log::count(LogLevel::Error), 1u);
    CoinsManager::myDelegate(3);
    EXPECT_EQ(Log::count(LogLevel::Error), 2u);
    w->setEnabled(false);
    EXPECT_EQ(stored(), 3);
}

TEST_F(CoinsManagerTest, BalanceStoredAtSceneEndSurvivesARestart) {
    testkit::TempDir folder;
    const std::string& dir = folder.path();
    {
        Engine run;
        run.setPrefs(std::make_unique<PrefsStore>(dir));
        run.time().setFixedStep(shelltest::kStep);
        run.addScene("Level", [](Engine& en) { en.createObject("CoinsCanvas")->addComponent<CoinsManager>(); });
        run.addScene("Menu", nullptr);
        run.loadSceneNow("Level");
        run.step(0);
        CoinsManager::delegateAddCoinHidden(77);
        run.loadScene("Menu");
        run.step(0);
    }
    Engine next;
    next.setPrefs(std::make_unique<PrefsStore>(dir));
    EXPECT_EQ(CoinsManager::GetTotalCoins(), 77);
}

}  // namespace
