// The baking bar: it fills over timeToReachTarget, completes one frame after it reaches its
// width, freezes and resumes with its flag, and a reset dims the stars and empties it.
#include "tests/cooking/KitchenFixture.h"
#include "ui/ProgressBarManager.h"
#include "platform/render/SpriteRenderer.h"

using namespace kitchen;

namespace {

class ProgressBarManagerTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        ASSERT_TRUE(load(R"x({"name": "Bar", "components": [
            {"type": "SpriteRenderer", "size": [4, 0.5], "sliced": true},
            {"type": "ProgressBarManager", "progressbar": {"ref": "Bar"}, "timeToReachTarget": 2,
             "destinyValues": [0.3, 0.6, 1], "currentWidth": 4, "currentHieght": 0.5}],
           "children": [
            {"name": "Star (1)", "components": [{"type": "SpriteRenderer"}]},
            {"name": "Star (2)", "components": [{"type": "SpriteRenderer"}]},
            {"name": "Star (3)", "components": [{"type": "SpriteRenderer"}]}]})x"));
        bar = find("Bar")->getComponent<SpriteRenderer>();
        manager = find("Bar")->getComponent<ProgressBarManager>();
        // Two handlers add different letters, so "ab" proves that both ran, once each and in the
        // order they were added.
        manager->onCompleteProgressBarEvent.add([this] { order += "a"; });
        manager->onCompleteProgressBarEvent.add([this] { order += "b"; });
        frame();
    }
    SpriteRenderer* bar = nullptr;
    ProgressBarManager* manager = nullptr;
    std::string order;
};

TEST_F(ProgressBarManagerTest, FillsOverItsTimeAndCompletesAFrameAfterReachingItsWidth) {
    // The scene gives the renderer a width of 4, yet one frame after loading the bar is already
    // empty.
    EXPECT_EQ(bar->size.x, 0);
    advance(1);
    EXPECT_EQ(bar->size.x, 0);  // not started
    // Sent by name with the number 1, where the other tests call the method directly with a bool.
    e.sendMessage(find("Bar"), "IsStartProgress", 1);
    mark();
    advanceTo(1);
    EXPECT_NEAR(bar->size.x, 2, 0.05f);
    EXPECT_EQ(bar->size.y, 0.5f);
    // Two frames short of the full 2 s, so rounding in the summed frame times cannot have filled
    // the bar yet.
    advanceTo(2 - 2 * kStep);
    EXPECT_LT(bar->size.x, 4);
    EXPECT_EQ(logCount("Completed"), 0u);
    while (bar->size.x < 4 && (Receiver::frame - markFrame) * kStep < 2.1f) frame();
    EXPECT_EQ(bar->size.x, 4);
    EXPECT_EQ(logCount("Completed"), 0u);
    // The completion is logged on the frame after the one that reached width 4, so exactly one
    // more frame is run before counting.
    frame();
    EXPECT_EQ(logCount("Completed"), 1u);
    EXPECT_EQ(order, "ab");
    advance(1);
    EXPECT_EQ(logCount("Completed"), 1u);
}

TEST_F(ProgressBarManagerTest, StopsWhereItIsAndGoesOnFromThere) {
    manager->IsStartProgress(true);
    advance(0.5f);
    manager->IsStartProgress(false);
    // Half a second at 4 units per 2 s gives a width of about 1.
    float held = bar->size.x;
    EXPECT_NEAR(held, 1, 0.05f);
    advance(1);
    EXPECT_EQ(bar->size.x, held);
    manager->IsStartProgress(true);
    frame();
    // One frame's growth is the full width 4 times kStep over the 2 s fill time. A bar that had
    // kept counting while stopped would jump by about 2 units instead.
    EXPECT_NEAR(bar->size.x, held + 4 * kStep / 2, 1e-3f);
}

TEST_F(ProgressBarManagerTest, ResetDimsTheStarsAndEmptiesTheBar) {
    manager->IsStartProgress(true);
    advance(2.2f);
    ASSERT_EQ(logCount("Completed"), 1u);
    manager->ResetProgressbar();
    for (const char* star : {"Bar/Star (1)", "Bar/Star (2)", "Bar/Star (3)"})
        EXPECT_NEAR(find(star)->getComponent<SpriteRenderer>()->color.a, 100.f / 255, 1e-6f) << star;
    EXPECT_EQ(bar->size.x, 0);
    advance(1);
    EXPECT_EQ(bar->size.x, 0);  // completion stopped it; a reset does not start it
}

// Reset half-way, the bar completes at the width it had then.
TEST_F(ProgressBarManagerTest, ResetHalfWayCompletesAtThatWidth) {
    manager->IsStartProgress(true);
    advance(1);
    // About 2 units after 1 s. The reset leaves the bar running, so it still completes within the
    // next 1.2 s, but near this width and not at 4.
    float half = bar->size.x;
    manager->ResetProgressbar();
    advance(1.2f);
    EXPECT_EQ(logCount("Completed"), 1u);
    EXPECT_GE(bar->size.x, half);
    EXPECT_LT(bar->size.x, half + 0.1f);
}

}  // namespace
