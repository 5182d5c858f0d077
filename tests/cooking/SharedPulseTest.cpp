// The integer tween id 1 is shared by the packets' pulses and the hand's click pulse:
// showing the click hint rewinds and stops every tool pulse, and one tool stopping its
// pulse freezes the others and the hand, which stays visible.
#include "KitchenFixture.h"
#include "masks/DragPacket.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/HandHint.h"

using namespace kitchen;

namespace {

std::string packet(const char* name, float x) {
    return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) + R"(, 3, 0], "components": [
        {"type": "BoxCollider2D", "size": [1, 1]},
        {"type": "DragPacket", "area": {"ref": "Bowl"}, "targetMaterial": {"ref": "Next"}, "turn": "AmIFirst"}]})";
}

TEST_F(KitchenTest, IdOneIsSharedByToolPulsesAndTheClickHint) {
    ASSERT_TRUE(load(packet("A", -2) + ",\n" + packet("B", 2) + R"(,
      {"name": "Hand", "position": [0, 3, 0], "components": [
        {"type": "SpriteRenderer", "color": [1, 1, 1, 0]}, {"type": "HandHint"}]})"));
    GameObject* a = find("A");
    GameObject* b = find("B");
    GameObject* hand = find("Hand");
    frame();
    EXPECT_GT(scaleRange(b, 1).second, 1.05f);  // both packets pulse

    // The click hint rewinds the packets' pulses to where they began and holds them there.
    hand->getComponent<HandHint>()->ShowClickHint();
    EXPECT_FLOAT_EQ(a->localScale().x, 1);
    EXPECT_FLOAT_EQ(b->localScale().x, 1);
    auto still = scaleRange(a, 1);
    EXPECT_FLOAT_EQ(still.first, 1);
    EXPECT_FLOAT_EQ(still.second, 1);
    EXPECT_GT(scaleRange(hand, 1).second, 1.05f);

    // B pulses again; pressing A stops its own pulse and with it B's and the hand's.
    e.sendMessage(b, "ActivateTheHint");
    advance(0.3f);
    press(a);
    advance(0.3f);  // A settles back to one
    auto bFrozen = scaleRange(b, 1);
    auto handFrozen = scaleRange(hand, 1);
    EXPECT_FLOAT_EQ(bFrozen.first, bFrozen.second);
    EXPECT_FLOAT_EQ(handFrozen.first, handFrozen.second);
    EXPECT_FLOAT_EQ(hand->getComponent<SpriteRenderer>()->color.a, 1);
}

}  // namespace
