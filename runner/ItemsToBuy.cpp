/*
 * Runs a shop button whose tap either buys the item or selects it, depending on what the prefs
 * store holds under uniqueID. onStart() reads that value and attaches one of two operations as the
 * click listener. A successful UnlockedTheItem() stores the purchase, passes on the new balance,
 * swaps the listener for ItemPurshedAlready() and runs that at once. The balance is read from the
 * counter's text, so that text must be a plain whole number.
 */
#include "runner/ItemsToBuy.h"

#include <charconv>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIImage.h"
#include "platform/ui/UIButton.h"
#include "shell/CoinsManager.h"
#include "shell/PrefsKeys.h"

void ItemsToBuy::describe(engine::TypeBuilder<ItemsToBuy>& b) {
    b.name("ItemsToBuy")
        .field("price", &ItemsToBuy::price)
        .field("avialableCoins", &ItemsToBuy::avialableCoins)
        .field("uniqueID", &ItemsToBuy::uniqueID)
        .field("nextSceneObject", &ItemsToBuy::nextSceneObject)
        .field("nextEvent", &ItemsToBuy::nextEvent)
        .op("UnlockedTheItem", &ItemsToBuy::UnlockedTheItem)
        .op("ItemPurshedAlready", &ItemsToBuy::ItemPurshedAlready);
}

engine::UIButton* ItemsToBuy::button() const { return gameObject()->getComponent<engine::UIButton>(); }

void ItemsToBuy::listen(void (ItemsToBuy::*op)()) {
    engine::UIButton* b = button();
    if (!b) {
        engine::Log::warning("ItemsToBuy on \"" + gameObject()->path() + "\": no UIButton; taps do nothing");
        return;
    }
    // The handle is kept so that a purchase can take this listener off again. The Ref, unlike a
    // plain this, lets a click that comes after the item was destroyed do nothing.
    listeners_.push_back(b->addListener([self = engine::Ref<ItemsToBuy>(this), op] {
        if (ItemsToBuy* item = self.get()) (item->*op)();
    }));
}

// White removes the tint from the picture. A missing picture or price tag is skipped, so a
// purchase still goes through without them.
void ItemsToBuy::showBought() {
    engine::GameObject* picture = gameObject()->child(0);
    if (engine::UIImage* image = picture ? picture->getComponent<engine::UIImage>() : nullptr)
        image->color = engine::Color(1, 1, 1, 1);
    if (engine::GameObject* tag = gameObject()->child(2)) tag->setActive(false);
}

void ItemsToBuy::onStart() {
    engine::GameObject* tag = gameObject()->child(2);
    engine::GameObject* priceText = tag ? tag->child(1) : nullptr;
    if (engine::UIText* text = priceText ? priceText->getComponent<engine::UIText>() : nullptr)
        text->text = std::to_string(price);
    else engine::Log::warning("ItemsToBuy on \"" + gameObject()->path() + "\": no price text at child 2 / child 1");

    std::string stored = engine().prefs().getString(uniqueID);
    // A free item (the rainbow ring, shown once its video is watched) is owned as soon as it
    // shows: it looks bought, with no "0" price, and a tap chooses it.
    if (stored.empty() && price == 0) {
        engine().prefs().setString(uniqueID, PrefsValues::shopUnlocked);
        // Updated along with the store, so the test below takes the bought branch in this same
        // call.
        stored = PrefsValues::shopUnlocked;
    }
    if (stored == PrefsValues::shopUnlocked) {
        showBought();
        listen(&ItemsToBuy::ItemPurshedAlready);
    } else if (stored.empty()) {
        listen(&ItemsToBuy::UnlockedTheItem);
    }
}

void ItemsToBuy::UnlockedTheItem() {
    if (!avialableCoins) {
        engine::Log::error("ItemsToBuy on \"" + gameObject()->path() + "\": no coin counter; nothing bought");
        return;
    }
    const std::string& shown = avialableCoins->text;
    int coins = 0;
    // The whole text has to parse: "120" gives 120, while "1,200" stops at the comma and is
    // refused, as are an empty text and a number too large for an int.
    auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), coins);
    if (ec != std::errc() || end != shown.data() + shown.size()) {
        engine::Log::error("ItemsToBuy on \"" + gameObject()->path() + "\": the coin counter shows \"" + shown +
                           "\", not a number; nothing bought");
        return;
    }

    // Having exactly the price is enough and leaves a balance of 0.
    if (coins < price) {
        engine::Log::info("Not Enough Coins");
        engine::GameObject* lockCanvas = engine().find("LockCanvas");
        if (engine::GameObject* message = lockCanvas ? lockCanvas->child(0) : nullptr) message->setActive(true);
        else engine::Log::warning("ItemsToBuy: no \"LockCanvas\" with a child 0 to show");
        return;
    }

    showBought();
    engine().prefs().setString(uniqueID, PrefsValues::shopUnlocked);
    // The delegate gets the new balance, not the cost: 120 coins and a price of 50 pass 70.
    if (CoinsManager::myDelegate) CoinsManager::myDelegate(coins - price);
    else engine::Log::error("ItemsToBuy: no coin wallet enabled; the balance is not lowered");
    // UnlockedTheItem() does not look at the stored value, so if its listener stayed on, the next
    // tap would charge the price again.
    if (engine::UIButton* b = button())
        for (int handle : listeners_) b->removeListener(handle);
    listeners_.clear();
    listen(&ItemsToBuy::ItemPurshedAlready);
    ItemPurshedAlready();
}

// Does not check that the item is owned; it relies on being attached only once the item is bought.
void ItemsToBuy::ItemPurshedAlready() {
    engine::Log::info("Item Purshed Already Do ");
    if (nextSceneObject) engine().sendMessage(nextSceneObject, nextEvent, engine::MessageArg(uniqueID));
}
