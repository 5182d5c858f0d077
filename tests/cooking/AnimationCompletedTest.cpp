// The relay at the end of an animation: the object is frozen on its last picture and the
// next tool gets its message, or none when no message is named.
#include "cooking/AnimationCompleted.h"
#include "KitchenFixture.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"

using namespace kitchen;

namespace {

class AnimationCompletedTest : public KitchenTest {
protected:
    void loadRelay(const char* relayFields) {
        ASSERT_TRUE(load(std::string(R"({"name": "Dough", "components": [
            {"type": "SpriteRenderer", "sprite": "egg"}, {"type": "Animator"},
            {"type": "AnimationCompleted", "lastSprite": "baked")") + relayFields + "}]}"));
        dough = find("Dough");
        frame();
        e.sendMessage(dough, "OnAnimationCompleted");
    }
    void expectFrozen() {
        auto* animator = dough->getComponent<Animator>();
        EXPECT_FALSE(animator->enabled());
        EXPECT_EQ(animator->speed, 0);
        EXPECT_EQ(dough->getComponent<SpriteRenderer>()->sprite, "baked");
    }
    GameObject* dough = nullptr;
};

TEST_F(AnimationCompletedTest, FreezesAndHandsOver) {
    loadRelay(R"(, "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject")");
    expectFrozen();
    EXPECT_EQ(next()->calls, 1);
}

TEST_F(AnimationCompletedTest, WithoutAMessageOnlyFreezes) {
    loadRelay(R"(, "nextTool": {"ref": "Next"})");
    expectFrozen();
    EXPECT_EQ(next()->calls, 0);
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

// A message named with no receiver set would vanish silently; it is reported instead.
TEST_F(AnimationCompletedTest, AMessageWithoutNextToolIsReported) {
    loadRelay(R"(, "nextToolEvent": "InitiateObject")");
    expectFrozen();
    EXPECT_TRUE(Log::contains("AnimationCompleted on \"Dough\": nextToolEvent \"InitiateObject\" has no nextTool"));
}

TEST_F(AnimationCompletedTest, AMissingReceiverMethodIsLogged) {
    loadRelay(R"(, "nextTool": {"ref": "Next"}, "nextToolEvent": "OpenDoor")");
    expectFrozen();
    EXPECT_TRUE(Log::contains("Message \"OpenDoor\" has no receiver on \"Next\""));
}

}  // namespace
