/*
 * Keeps a working balance in memory and routes the static callables to it. onEnable points them at
 * this wallet, onStart takes over the stored balance or seeds the store, and onDisable writes the
 * working balance back. The change methods replace the balance: with 50 coins, adding 10 means
 * passing 60.
 */
#include "shell/CoinsManager.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIText.h"
#include "shell/PrefsKeys.h"

namespace {
constexpr const char* kCounterTextPath = "Panel/Parent/Container/Text (TMP)";

std::function<void(int)> bindTo(CoinsManager* wallet, void (CoinsManager::*op)(int), const char* opName) {
    // opName is kept as a bare pointer, so it must outlive the callable; the string literals
    // passed in onEnable do.
    return [ref = engine::Ref<CoinsManager>(wallet), op, opName](int coin) {
        if (CoinsManager* w = ref.get()) (w->*op)(coin);
        else engine::Log::warning(std::string("CoinsManager.") + opName + "(" + std::to_string(coin) +
                                  "): the wallet is gone; nothing changed");
    };
}
}  // namespace

CoinsManager::MyDelegate CoinsManager::myDelegate;
CoinsManager::DelegateAddCoin CoinsManager::delegateAddCoin;
CoinsManager::DelegateAddCoinHidden CoinsManager::delegateAddCoinHidden;

void CoinsManager::onEnable() {
    myDelegate = bindTo(this, &CoinsManager::SubtractCoins, "SubtractCoins");
    delegateAddCoin = bindTo(this, &CoinsManager::AddCoins, "AddCoins");
    delegateAddCoinHidden = bindTo(this, &CoinsManager::AddCoinsHidden, "AddCoinsHidden");
}

void CoinsManager::onStart() {
    engine::PrefsStore& prefs = engine().prefs();
    int stored = prefs.getInt(PrefsKeys::availableCoins);
    engine::Log::info("availableCoins->" + std::to_string(stored));
    // A non-zero stored balance replaces whatever the member held. With 0 stored, the member's
    // value is kept and written out instead.
    if (stored != 0) availableCoins = stored;
    else prefs.setInt(PrefsKeys::availableCoins, availableCoins);
    balanceKnown_ = true;
    if (gameObject()->name() == "CoinsCanvas") setCounterText(availableCoins);
}

void CoinsManager::onDisable() {
    if (balanceKnown_) engine().prefs().setInt(PrefsKeys::availableCoins, availableCoins);
}

void CoinsManager::SubtractCoins(int AvailableCoins) {
    setCounterText(AvailableCoins);
    availableCoins = AvailableCoins;
    balanceKnown_ = true;
}

void CoinsManager::AddCoins(int AvailableCoins) {
    // A missing counter does not stop the change: setCounterText logs and returns, and the balance
    // is still set.
    setCounterText(AvailableCoins);
    availableCoins = AvailableCoins;
    balanceKnown_ = true;
}

void CoinsManager::AddCoinsHidden(int AvailableCoins) {
    // The counter keeps showing the old number until the next call that sets its text.
    availableCoins = AvailableCoins;
    balanceKnown_ = true;
}

int CoinsManager::GetTotalCoins() { return engine::Engine::current().prefs().getInt(PrefsKeys::availableCoins); }

void CoinsManager::setCounterText(int coins) {
    engine::GameObject* textObject = gameObject()->findChild(kCounterTextPath);
    engine::UIText* text = textObject ? textObject->getComponent<engine::UIText>() : nullptr;
    if (!text) {
        engine::Log::error("CoinsManager on \"" + gameObject()->path() + "\": no UIText at \"" + kCounterTextPath +
                           "\"; the balance is kept, the counter not updated");
        return;
    }
    text->text = std::to_string(coins);
}

void CoinsManager::resetForTests() {
    // An empty std::function throws when called, so callers must test it first, as
    // SettingsCard::ConfirmReset does.
    myDelegate = nullptr;
    delegateAddCoin = nullptr;
    delegateAddCoinHidden = nullptr;
}
