#pragma once
// A shop item of the main menu: a button bought once with coins, then tapped to select it.
// Selection is the named message `nextEvent` ("SelectRing" or "SelectHardle") with the
// item's id, so one behaviour serves ring and hurdle items alike.
// The item object carries a UIButton; child 0 is the picture (UIImage, tinted while
// unbought), child 2 the price tag with the price text (UIText) at its child 1.
//
// Stored under `uniqueID`: "unlocked" once bought. Empty means not bought; any other value
// (set by another feature) leaves the item inert. A free item (price 0) is owned from its
// first frame: it stores "unlocked" and shows as bought.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Registry.h"
#include "platform/render/UIText.h"

namespace engine {
class GameObject;
class UIButton;
}  // namespace engine

class ItemsToBuy : public engine::Behaviour {
public:
    // In coins.
    int price = 0;
    // The wallet's counter; its text is the working balance.
    engine::UIText* avialableCoins = nullptr;
    // The item's id, the store key of its bought flag and the selection argument.
    std::string uniqueID;
    // Receives the selection message (the menu manager); may be null.
    engine::GameObject* nextSceneObject = nullptr;
    // The selection operation's name.
    std::string nextEvent;

    ItemsToBuy() = default;
    // A clone keeps the settings; the click listeners stay with the original's button.
    ItemsToBuy(const ItemsToBuy& o)
        : engine::Behaviour(o),
          price(o.price),
          avialableCoins(o.avialableCoins),
          uniqueID(o.uniqueID),
          nextSceneObject(o.nextSceneObject),
          nextEvent(o.nextEvent) {}

    void onStart() override;

    // The purchase attempt: buys and selects the item when the counter shows at least the price.
    void UnlockedTheItem();
    // Selects the item.
    void ItemPurshedAlready();

    static void describe(engine::TypeBuilder<ItemsToBuy>& b);

private:
    engine::UIButton* button() const;
    void listen(void (ItemsToBuy::*op)());
    void showBought();

    std::vector<int> listeners_;  // handles of the listeners this item added to its button
};
