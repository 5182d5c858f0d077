// The coin wallet: loading and seeding the stored balance, the static callables, and when the
// balance reaches the store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIText.h"
#include "shell/CoinsManager.h"
#include "ShellTestUtil.h"
#include "tests/support/SceneText.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

// A coin counter: NAME/Panel/Parent/Container/Text (TMP) with a UIText reading "-".
std::string walletObject(const std::string& name, bool withText = true) {
    // The nesting has to match the path that the wallet and textOf look up. The dash differs from
    // any balance, so a counter that was never written can be told from one showing 0.
    const std::string text = R"json(, "children": [{"name": "Panel", "children": [{"name": "Parent", "children": [
        {"name": "Container", "children": [{"name": "Text (TMP)", "components": [{"type": "UIText", "text": "-"}]}]}]}]}])json";
    return R"({"name": ")" + name + R"(", "components": [{"type": "CoinsManager"}])" + (withText ? text : "") + "}";
}

// Keeps one engine per test and reads a balance from three places that may disagree: the counter's
// text, the preference "availableCoins", and GetTotalCoins. A wallet loads the preference on its
// first frame, holds changes itself and writes them back when it is disabled. The callables are
// static, so they belong to no particular wallet and can still be called when their wallet has
// gone.
class CoinsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        e.time().setFixedStep(shelltest::kStep);
    }

    // Enters a scene of the wallets WALLETS (walletObject texts, comma-separated).
    void load(const std::string& wallets) { ASSERT_TRUE(scenetext::load(e, scenetext::objects("[" + wallets + "]"))); }
    CoinsManager* wallet(const char* name) { return e.find(name)->getComponent<CoinsManager>(); }
    // Needs a wallet built with its text, since no step of the lookup is checked.
    static std::string textOf(CoinsManager* w) {
        return w->gameObject()->findChild("Panel/Parent/Container/Text (TMP)")->getComponent<UIText>()->text;
    }
    int stored() { return e.prefs().getInt("availableCoins"); }

    Engine e;
};

TEST_F(CoinsManagerTest, FirstFrameLoadsStoredBalanceAndOnlyCoinsCanvasShowsIt) {
    e.prefs().setInt("availableCoins", 120);
    // The two objects differ only in name, so the name decides which counter shows the loaded
    // balance.
    load(walletObject("CoinsCanvas") + ", " + walletObject("LocalCoinsCanvas"));
    CoinsManager *canvas = wallet("CoinsCanvas"), *local = wallet("LocalCoinsCanvas");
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
    load(walletObject("CoinsCanvas"));
    CoinsManager* canvas = wallet("CoinsCanvas");
    ASSERT_FALSE(e.prefs().hasKey("availableCoins"));
    e.step(0);
    EXPECT_TRUE(Log::contains("availableCoins->0"));
    // The value 0 alone would not prove that anything was written, so the key itself is checked.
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
    // Keeps the address of each callable, because the wallet made in each round binds them anew. A
    // copy taken here would date from before that wallet existed.
    const Case cases[] = {
        {"myDelegate", &CoinsManager::myDelegate, true},
        {"delegateAddCoin", &CoinsManager::delegateAddCoin, true},
        {"delegateAddCoinHidden", &CoinsManager::delegateAddCoinHidden, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round left 25 in the store, so the starting balance is set again before the
        // new wallet loads it.
        e.prefs().setInt("availableCoins", 40);
        load(walletObject("LocalCoinsCanvas"));
        CoinsManager* w = wallet("LocalCoinsCanvas");
        e.step(0);
        ASSERT_TRUE(*c.callable);
        (*c.callable)(25);  // the new balance, not an amount
        // The local wallet shows nothing at load, so "25" can only come from the call.
        EXPECT_EQ(textOf(w), c.changesText ? "25" : "-");
        EXPECT_EQ(stored(), 40) << "the store is written only on disable";
        w->setEnabled(false);
        EXPECT_EQ(stored(), 25);
        e.destroy(w->gameObject());
        e.step(0);
    }
}

TEST_F(CoinsManagerTest, PurchaseIsNotSeenByGetTotalCoinsUntilTheSceneEnds) {
    e.prefs().setInt("availableCoins", 100);
    ASSERT_TRUE(scenetext::loadScenes(
        e, {{"Shop", scenetext::objects("[" + walletObject("CoinsCanvas") + "]")}, {"Next", scenetext::objects("[]")}}));
    e.step(0);
    // A buyer passes the balance that remains, 70, and not the price. GetTotalCoins answers from
    // the store, which still says 100 until the scene's end disables the wallet.
    CoinsManager::myDelegate(100 - 30);
    EXPECT_EQ(CoinsManager::GetTotalCoins(), 100);
    e.loadScene("Next");
    e.step(0);
    EXPECT_EQ(CoinsManager::GetTotalCoins(), 70);
}

TEST_F(CoinsManagerTest, TwoWalletsCallablesFollowTheLastEnabledAndLastDisabledWinsTheStore) {
    e.prefs().setInt("availableCoins", 10);
    load(walletObject("CoinsCanvas") + ", " + walletObject("LocalCoinsCanvas"));
    CoinsManager *first = wallet("CoinsCanvas"), *second = wallet("LocalCoinsCanvas");
    e.step(0);
    // The second wallet was enabled last and holds the callables, so only its text changes and the
    // first keeps its own 10.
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
    // Enabling binds the callables again, so the next call reaches the first wallet.
    first->setEnabled(true);
    CoinsManager::myDelegate(12);
    EXPECT_EQ(textOf(first), "12");
    EXPECT_EQ(textOf(second), "31");
}

TEST_F(CoinsManagerTest, SceneEndStoresEachWalletInDisableOrder) {
    e.prefs().setInt("availableCoins", 5);
    ASSERT_TRUE(scenetext::loadScenes(
        e, {{"Level", scenetext::objects("[" + walletObject("CoinsCanvas") + ", " + walletObject("LocalCoinsCanvas") + "]")},
            {"Menu", scenetext::objects("[]")}}));
    e.step(0);
    // At the scene's end the first wallet stores its 5 and then the second its 9. In the opposite
    // order the change would be overwritten and 5 would remain.
    CoinsManager::delegateAddCoinHidden(9);  // the second wallet, enabled last
    e.loadScene("Menu");
    e.step(0);
    EXPECT_EQ(stored(), 9);
}

TEST_F(CoinsManagerTest, CallablesOfADestroyedWalletDoNothing) {
    e.prefs().setInt("availableCoins", 50);
    load(walletObject("CoinsCanvas"));
    CoinsManager* w = wallet("CoinsCanvas");
    e.step(0);
    e.destroy(w->gameObject());
    e.step(0);
    ASSERT_EQ(stored(), 50);
    // The callables stay bound after the wallet is destroyed, so calling them has to be harmless:
    // one warning for each of the three calls, and the stored 50 untouched.
    CoinsManager::myDelegate(1);
    CoinsManager::delegateAddCoin(2);
    CoinsManager::delegateAddCoinHidden(3);
    EXPECT_EQ(Log::count(LogLevel::Warning), 3u);
    EXPECT_EQ(stored(), 50);
}

TEST_F(CoinsManagerTest, WalletHiddenBeforeItsFirstFrameKeepsTheStoredBalance) {
    e.prefs().setInt("availableCoins", 200);
    load(walletObject("LocalCoinsCanvas"));
    CoinsManager* w = wallet("LocalCoinsCanvas");
    // The wallet has not read the store yet. Writing back at this point would replace the 200 with
    // a balance it never loaded.
    w->gameObject()->setActive(false);
    EXPECT_EQ(stored(), 200);
    w->gameObject()->setActive(true);
    e.step(0);
    // By now the first frame has loaded 200, so this second hiding writes the same amount back.
    w->gameObject()->setActive(false);
    EXPECT_EQ(stored(), 200);
}

TEST_F(CoinsManagerTest, MissingCounterTextIsReportedAndTheBalanceStillChanges) {
    e.prefs().setInt("availableCoins", 8);
    load(walletObject("CoinsCanvas", /*withText=*/false));
    CoinsManager* w = wallet("CoinsCanvas");
    e.step(0);
    // The first error comes from showing the loaded balance, the second from showing the new one.
    // Neither stops the wallet from keeping the 3 and storing it.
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
        // The inner scope ends this engine before the next one opens the same folder, so the
        // balance can only travel through what was saved there.
        Engine run;
        run.setPrefs(std::make_unique<PrefsStore>(dir));
        run.time().setFixedStep(shelltest::kStep);
        ASSERT_TRUE(scenetext::loadScenes(
            run, {{"Level", scenetext::objects(R"([{"name": "CoinsCanvas", "components": [{"type": "CoinsManager"}]}])")},
                  {"Menu", scenetext::objects("[]")}}));
        run.step(0);
        // Uses the hidden callable because this wallet has no counter text. The scene change below
        // is what stores the 77.
        CoinsManager::delegateAddCoinHidden(77);
        run.loadScene("Menu");
        run.step(0);
    }
    Engine next;
    next.setPrefs(std::make_unique<PrefsStore>(dir));
    EXPECT_EQ(CoinsManager::GetTotalCoins(), 77);
}

}  // namespace
