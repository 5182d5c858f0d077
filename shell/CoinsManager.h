#pragma once
// The coin wallet behind a coin counter. Callers never hold a wallet: they call the three
// static callables, which belong to the wallet enabled last, with the new balance (not an
// amount), and read the stored balance with GetTotalCoins. A changed balance reaches the
// store only when the wallet is disabled, normally at the end of its scene.
//
// The wallet on the object named "CoinsCanvas" shows the balance on its first frame; every
// wallet's counter text is the UIText at "Panel/Parent/Container/Text (TMP)".
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class CoinsManager : public engine::Behaviour {
public:
    using MyDelegate = std::function<void(int coin)>;
    using DelegateAddCoin = std::function<void(int coin)>;
    using DelegateAddCoinHidden = std::function<void(int coin)>;

    // Bound to SubtractCoins, AddCoins and AddCoinsHidden of the wallet enabled last. They
    // hold the wallet weakly: once it is destroyed a call only logs a warning.
    static MyDelegate myDelegate;
    static DelegateAddCoin delegateAddCoin;
    static DelegateAddCoinHidden delegateAddCoinHidden;

    CoinsManager() = default;
    // A clone keeps no working balance of its own.
    CoinsManager(const CoinsManager& o) : engine::Behaviour(o) {}

    void SubtractCoins(int AvailableCoins);
    void AddCoins(int AvailableCoins);
    void AddCoinsHidden(int AvailableCoins);
    // The stored balance; a wallet's unsaved working balance is not seen.
    static int GetTotalCoins();

    static void resetForTests();

    void onEnable() override;
    void onStart() override;
    void onDisable() override;

    static void describe(engine::TypeBuilder<CoinsManager>& b) {
        b.name("CoinsManager")
            .op("SubtractCoins", &CoinsManager::SubtractCoins)
            .op("AddCoins", &CoinsManager::AddCoins)
            .op("AddCoinsHidden", &CoinsManager::AddCoinsHidden);
    }

private:
    void setCounterText(int coins);

    int availableCoins = 0;
    // Set once the balance was loaded or given; until then the wallet has nothing to store,
    // and storing its initial 0 would wipe the saved balance.
    bool balanceKnown_ = false;
};
