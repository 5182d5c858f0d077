// The shop items: price tags, the stored bought state, purchases read from the coin
// counter, the not-enough-coins message, and selection by named message.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/ui/UIButton.h"
#include "runner/ItemsToBuy.h"
#include "runner/MainMenuManager.h"
#include "runner/SelectItemLockManager.h"
#include "shell/CoinsManager.h"
#include "tests/runner/MenuTestUtil.h"
#include "tests/support/SceneText.h"

using namespace engine;
using menutest::countLines;
using menutest::kStep;

namespace {

// Builds a small shop from scene text, taps its buttons and checks what each purchase leaves
// behind: the counter's text, the item's stored string, its look, the log and the selection
// messages. While a scene is open the counter's text is the balance that purchases read and
// reduce; the wallet writes it to the store only when it is disabled. Each test calls open()
// first, and a test may call it again for a fresh scene, which replaces the fixture's pointers.
const Color kTint(0.4f, 0.4f, 0.4f, 1);
// The look of an owned item. The tint above must stay equal to the colour that open() writes for
// Picture, as both are compared exactly.
const Color kWhite(1, 1, 1, 1);

// Records the selection messages the items send.
class SelectionProbe : public Behaviour {
public:
    // Method name and item id in order of arrival, so a test sees which message was sent as well
    // as how often.
    std::vector<std::pair<std::string, std::string>> calls;
    void SelectRing(std::string id) { calls.emplace_back("SelectRing", id); }
    void SelectHardle(std::string id) { calls.emplace_back("SelectHardle", id); }
    static void describe(TypeBuilder<SelectionProbe>& b) {
        // The items name their event as text, so both methods have to be registered under exactly
        // these names to be reached.
        b.name("SelectionProbe").op("SelectRing", &SelectionProbe::SelectRing).op("SelectHardle", &SelectionProbe::SelectHardle);
    }
};

// The id serves three times: as the end of the object's name, as the item's uniqueID and as the
// key of its stored state. Without a receiver the scene gets a null reference, and the receiver's
// path is ignored.
struct ItemSpec {
    const char* id;
    int price;
    const char* event = "SelectRing";
    bool withReceiver = true;
    const char* receiver = "MenuManager";  // the path of the object its event goes to
};

// Pointers into the scene that open() loaded last. The next open() clears the list, so no
// reference to an entry may be used after it.
struct Item {
    ItemsToBuy* behaviour = nullptr;
    UIButton* button = nullptr;
    UIImage* picture = nullptr;
    GameObject* priceTag = nullptr;
    UIText* priceText = nullptr;

    // Inert items have to accept the click too; what makes them inert is that nothing follows from
    // it. A failed check leaves only this function, not the test that called it.
    void tap() const { ASSERT_TRUE(button->click()); }
    // Not simply the opposite of looksUnbought(): an item with a white picture and a visible price
    // tag satisfies neither, so a half-done change is noticed.
    bool looksBought() const { return picture->color == kWhite && !priceTag->activeSelf(); }
    bool looksUnbought() const { return picture->color == kTint && priceTag->activeSelf(); }
};

class Shop : public ::testing::Test {
protected:
    void SetUp() override {
        // Types have to be registered before open(), because the scene text refers to components
        // by name. The probe belongs to these tests and is added separately.
        registerGameTypes();
        Registry::add<SelectionProbe>();
        e.time().setFixedStep(kStep);
    }

    // The wallet "CoinsCanvas" showing COINS, the "LockCanvas" message, the receiver, ITEMS and
    // the objects in MORE (JSON objects), as scene data: the items are buttons with a tinted
    // picture, a frame and a price tag.
    void open(int coins, const std::vector<ItemSpec>& specs, const std::string& more = "") {
        // The raw strings use the delimiter x because the name "Text (TMP)" contains a bracket
        // followed by a quote, which would end a plain raw string early.
        std::string objects = R"x({"name": "CoinsCanvas", "components": [{"type": "CoinsManager"}], "children": [
            {"name": "Panel", "children": [{"name": "Parent", "children": [{"name": "Container", "children": [
              {"name": "Text (TMP)", "components": [{"type": "UIText"}]}]}]}]}]},
          {"name": "LockCanvas", "components": [{"type": "SelectItemLockManager"}],
           "children": [{"name": "NotEnoughCoins", "active": false}]},
          {"name": "MenuManager", "components": [{"type": "SelectionProbe"}]})x";
        if (!more.empty()) objects += ", " + more;
        for (const ItemSpec& item : specs) {
            // Each item brings its own leading comma. That works because the fixed objects always
            // come before it.
            objects += R"(, {"name": "Item_)" + std::string(item.id) + R"(", "components": [{"type": "UIButton"},
              {"type": "ItemsToBuy", "price": )" + std::to_string(item.price) + R"x(,
               "avialableCoins": {"ref": "CoinsCanvas/Panel/Parent/Container/Text (TMP)"},
               "uniqueID": ")x" + item.id + R"(", "nextEvent": ")" + item.event + R"(",
               "nextSceneObject": )" + (item.withReceiver ? R"({"ref": ")" + std::string(item.receiver) + R"("})" : "null") + R"(}],
             "children": [{"name": "Picture", "components": [{"type": "UIImage", "color": [0.4, 0.4, 0.4, 1]}]},
              {"name": "Frame"},
              {"name": "PriceTag", "children": [{"name": "Coin"}, {"name": "Price", "components": [{"type": "UIText"}]}]}]})";
        }
        // A scene of its own per call, entered from an empty one: the balance is stored once
        // the previous wallet is gone.
        const std::string scene = "Shop" + std::to_string(++opened_);
        ASSERT_TRUE(scenetext::loadFolder(e, {
            {"scenes.json", R"({"scenes": ["Between)" + scene + R"(", ")" + scene + R"("]})"},
            {"Between" + scene + ".json", R"({"objects": []})"},
            {scene + ".json", "{\"objects\": [" + objects + "]}"}}, "Between" + scene));
        // Has to stand between the two loads. Any earlier and the previous wallet, storing its
        // balance on the way out, would overwrite it; any later and the new wallet would already
        // have been loaded.
        e.prefs().setInt("availableCoins", coins);
        ASSERT_TRUE(e.loadSceneNow(scene));
        counter = e.find("CoinsCanvas/Panel/Parent/Container/Text (TMP)")->getComponent<UIText>();
        for (GameObject* r : e.find("LockCanvas")->children())
            if (r->name() == "NotEnoughCoins") notEnough = r;  // inactive, which find() does not see
        receiver = e.find("MenuManager")->getComponent<SelectionProbe>();
        items.clear();
        for (const ItemSpec& spec : specs) {
            GameObject* o = e.find(std::string("Item_") + spec.id);
            Item item;
            item.button = o->getComponent<UIButton>();
            item.picture = o->findChild("Picture")->getComponent<UIImage>();
            item.priceTag = o->findChild("PriceTag");
            item.priceText = o->findChild("PriceTag/Price")->getComponent<UIText>();
            item.behaviour = o->getComponent<ItemsToBuy>();
            items.push_back(item);
        }
        // Runs the first frame, in which the items show their price and stored state; the tests
        // look at them right after open().
        e.step(0);
    }

    Engine e;
    UIText* counter = nullptr;
    GameObject* notEnough = nullptr;
    SelectionProbe* receiver = nullptr;
    std::vector<Item> items;

private:
    int opened_ = 0;
};

TEST_F(Shop, FirstFrameShowsThePriceAndTheStoredState) {
    // The stored text is compared with its case: "unlocked" counts as owned, while "Unlocked"
    // leaves the item inert, just like "locked".
    struct Case {
        const char* stored;  // nullptr: absent
        bool bought;
        bool tapSelects;     // a tap sends the selection (bought) ...
        bool tapBuys;        // ... or buys the item (unbought); an inert item does neither
    };
    const Case cases[] = {{nullptr, false, true, true},
                          {"", false, true, true},
                          {"unlocked", true, true, false},
                          {"Unlocked", false, false, false},
                          {"locked", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // The previous round may have bought the ring, so its key is removed before this round's
        // state is set.
        e.prefs().deleteKey("ring2");
        if (c.stored) e.prefs().setString("ring2", c.stored);
        Log::clear();
        open(100, {{"ring2", 30}});
        const Item& item = items[0];
        EXPECT_EQ(item.priceText->text, "30");
        EXPECT_EQ(item.looksBought(), c.bought);
        EXPECT_EQ(item.looksUnbought(), !c.bought);

        const size_t linesBefore = Log::lines().size();
        item.tap();
        // A purchase also selects the item, so the rows that buy expect one message as well.
        EXPECT_EQ(receiver->calls.size(), c.tapSelects ? 1u : 0u);
        EXPECT_EQ(counter->text, c.tapBuys ? "70" : "100");
        // The stored text is compared only in rows where a tap does nothing. A row without a
        // stored text must therefore keep tapSelects true, or a null pointer would be compared.
        EXPECT_EQ(e.prefs().getString("ring2"), c.tapSelects ? "unlocked" : c.stored);
        if (!c.tapSelects) {
            EXPECT_EQ(Log::lines().size(), linesBefore);  // an inert tap writes nothing
        }
    }
}

TEST_F(Shop, PurchaseNeedsTheCounterToShowAtLeastThePrice) {
    struct Case {
        int coins, price;
        bool bought;
        const char* left;
    };
    // The price is met exactly, missed by one and exceeded by one: 30 coins buy at 30 and leave 0,
    // while 29 buy nothing and stay 29. A price of 0 takes nothing from the 5.
    const Case cases[] = {{30, 30, true, "0"}, {29, 30, false, "29"}, {31, 30, true, "1"}, {5, 0, true, "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, price " << c.price);
        e.prefs().deleteKey("spring");
        // Cleared for each case, because the line counts below are meant for one tap only.
        Log::clear();
        open(c.coins, {{"spring", c.price, "SelectHardle"}});
        const Item& item = items[0];
        item.tap();
        EXPECT_EQ(counter->text, c.left);
        EXPECT_EQ(item.looksBought(), c.bought);
        EXPECT_EQ(e.prefs().getString("spring"), c.bought ? "unlocked" : "");
        EXPECT_EQ(notEnough->activeSelf(), !c.bought);
        EXPECT_EQ(countLines("Not Enough Coins"), c.bought ? 0u : 1u);
        if (c.bought) {
            ASSERT_EQ(receiver->calls.size(), 1u);
            EXPECT_EQ(receiver->calls[0], std::make_pair(std::string("SelectHardle"), std::string("spring")));
            EXPECT_EQ(countLines("Item Purshed Already Do "), 1u);
        } else {
            EXPECT_TRUE(receiver->calls.empty());
        }
    }
}

// A free item (the ring a rewarded video reveals) shows as owned from its first frame, with no
// "0" price, and a tap chooses it; an item another feature made inert stays inert.
TEST_F(Shop, AFreeItemIsOwnedAsSoonAsItShows) {
    open(12, {{"ring4", 0}, {"ring1", 15}});
    const Item& free = items[0];
    // Checked before any tap: the free item became owned in the frame that open() runs.
    EXPECT_TRUE(free.looksBought());
    EXPECT_EQ(e.prefs().getString("ring4"), "unlocked");
    EXPECT_TRUE(items[1].looksUnbought());
    free.tap();
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(receiver->calls[0], std::make_pair(std::string("SelectRing"), std::string("ring4")));
    EXPECT_EQ(counter->text, "12");
    EXPECT_EQ(countLines("Item Purshed Already Do "), 1u);

    // A stored "locked" outweighs the price of 0, so the item neither shows as owned nor has its
    // state overwritten.
    e.prefs().setString("ring4", "locked");
    open(12, {{"ring4", 0}});
    // Goes through the list again, since the reference taken above ended with the second open().
    EXPECT_TRUE(items[0].looksUnbought());
    EXPECT_EQ(e.prefs().getString("ring4"), "locked");
}

TEST_F(Shop, BoughtItemTapsSelectOnlyAndTheBalanceReachesTheStoreAtSceneEnd) {
    open(30, {{"ring3", 30}});
    const Item& item = items[0];
    item.tap();
    ASSERT_EQ(counter->text, "0");
    // After the purchase exactly one listener is left, so a further tap cannot both buy and
    // select.
    EXPECT_EQ(item.button->listenerCount(), 1u);
    EXPECT_EQ(CoinsManager::GetTotalCoins(), 30);  // the wallet stores only when disabled

    item.tap();
    item.tap();
    // One message from the purchase and one from each later tap. With the counter at 0, another
    // attempt to buy would have written the line about missing coins.
    EXPECT_EQ(receiver->calls.size(), 3u);
    EXPECT_EQ(countLines("Not Enough Coins"), 0u);
    EXPECT_EQ(counter->text, "0");

    e.addScene("Next", nullptr);
    e.loadScene("Next");
    // The scene change takes place in this step. It disables the wallet, which then stores the 0
    // it shows.
    e.step(0);
    EXPECT_EQ(CoinsManager::GetTotalCoins(), 0);
}

TEST_F(Shop, SecondPurchaseReadsTheReducedCounter) {
    open(100, {{"ring1", 30}, {"ring4", 50}, {"hair", 30, "SelectHardle"}});
    // 100 - 30 leaves 70, and the next purchase takes 50 from that. Had it read the stored
    // balance, still 100, the counter would end at 50 instead of 20.
    items[0].tap();
    EXPECT_EQ(counter->text, "70");
    items[1].tap();
    EXPECT_EQ(counter->text, "20");

    items[2].tap();  // 20 left: refused
    EXPECT_EQ(counter->text, "20");
    EXPECT_TRUE(notEnough->activeSelf());
    EXPECT_TRUE(items[2].looksUnbought());
    EXPECT_EQ(e.prefs().getString("hair"), "");
    EXPECT_EQ(receiver->calls.size(), 2u);

    // Writing the text is enough to change the balance. The item refused before can still be
    // bought: 45 - 30 leaves 15.
    counter->text = "45";  // coins earned elsewhere in the scene
    items[2].tap();
    EXPECT_EQ(counter->text, "15");
    EXPECT_TRUE(items[2].looksBought());
}

TEST_F(Shop, BoughtItemWithoutAReceiverOnlyWritesItsLine) {
    e.prefs().setString("ring2", "unlocked");
    open(10, {{"ring2", 30, "SelectRing", false}});
    // Cleared after open(), so that the lines of loading do not count and the tap's own line must
    // be the only one.
    Log::clear();
    items[0].tap();
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].text, "Item Purshed Already Do ");
    EXPECT_TRUE(receiver->calls.empty());
}

TEST_F(Shop, CounterThatIsNotANumberBuysNothing) {
    open(100, {{"ring2", 30}});
    // The whole text has to be a number. " 50" would cover the price of 30, yet the leading space
    // is enough to refuse it.
    for (const char* shown : {"", "abc", "12x", " 50"}) {
        SCOPED_TRACE(shown);
        counter->text = shown;
        items[0].tap();
        EXPECT_TRUE(items[0].looksUnbought());
        EXPECT_EQ(e.prefs().getString("ring2"), "");
        EXPECT_EQ(counter->text, shown);
    }
}

TEST_F(Shop, BuyingASkinSelectsItInTheMenu) {
    // The event goes to a real menu manager here, added through the last argument, and not to the
    // probe. The receiver's path must match that object's name.
    open(60, {{"spring", 40, "SelectHardle", true, "MainMenuManager"}},
         R"({"name": "MainMenuManager", "components": [{"type": "MainMenuManager"}]})");
    items[0].tap();
    // The menu turns the id "spring" into the index 2 and stores it under both keys.
    EXPECT_EQ(e.prefs().getInt("hurdleIndex"), 2);
    EXPECT_EQ(e.prefs().getInt("lastHurdleIndex"), 2);
    EXPECT_EQ(counter->text, "20");
}

}  // namespace
