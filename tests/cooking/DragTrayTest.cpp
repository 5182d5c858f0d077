// The tray: a failed drop only goes home; a drop on the area settles it with position,
// rotation and scale and hands over its own object; the corners count where they are at
// the release.
#include "HandOverReceiver.h"
#include "KitchenFixture.h"
#include "cooking/DragTray.h"

using namespace kitchen;

namespace {

class DragTrayTest : public KitchenTest {
protected:
    // The scene names ObjectReceiver as a component type, so it has to be registered before
    // loadTray() runs.
    void SetUp() override {
        KitchenTest::SetUp();
        Registry::add<ObjectReceiver>();
    }
    // The drop area is the fixture's bowl, x -1..1 and y -3..-1, passed as bowlPostionParent.
    void loadTray(const char* turn) {
        ASSERT_TRUE(load(std::string(R"({"name": "Oven", "components": [{"type": "ObjectReceiver"}]},
          {"name": "Tray", "position": [3, 3, 0], "components": [
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "DragTray", "oldPos": [3, 3, 0], "toopupPos": [0, -1.5, 1], "toopupScale": [0.8, 0.6, 1],
             "toopupRotation": [0, 0, 30], "nextTool": {"ref": "Oven"}, "nextToolEvent": "OnTray",
             "bowlPostionParent": {"ref": "Bowl"}, "turn": ")") + turn + "\"}]}"));
        tray = find("Tray");
        oven = find("Oven")->getComponent<ObjectReceiver>();
        frame();
    }
    GameObject* tray = nullptr;
    ObjectReceiver* oven = nullptr;
};

TEST_F(DragTrayTest, SettlesWithPositionRotationAndScaleAndHandsOverItself) {
    loadTray("AmILast");  // AmILast changes nothing
    dropAt(tray, {0, -2, 0});
    mark();
    EXPECT_FALSE(tray->getComponent<DragTray>()->IsDragWork);
    EXPECT_EQ(logCount("InArea"), 1u);
    // Counted before the second press at the end of the test.
    EXPECT_EQ(logCount("Tray"), 1u);  // the press names the tray
    advanceTo(0.5f - kStep);
    EXPECT_TRUE(oven->got.empty());
    advanceTo(0.5f + kStep);
    ASSERT_EQ(oven->got.size(), 1u);
    EXPECT_EQ(oven->got[0].first, "OnTray");
    // The message carries the tray itself, not the receiver or the area.
    EXPECT_EQ(oven->got[0].second, tray);
    EXPECT_TRUE(near(tray->localPosition(), {0, -1.5f, 1}));
    EXPECT_TRUE(near(tray->localScale(), {0.8f, 0.6f, 1}));
    EXPECT_TRUE(near(tray->localEulerAngles(), {0, 0, 30}, 0.05f));
    // The settled tray and this drop both lie inside the area, so only the closed gate prevents a
    // second message.
    dropAt(tray, {0, -2, 0});  // placed: the gate is closed
    advance(1);
    EXPECT_EQ(oven->got.size(), 1u);
}

TEST_F(DragTrayTest, FailedDropOnlyGoesHome) {
    loadTray("Middle");
    press(tray);
    hold({-3, 0, 0});
    // While dragged the tray is held at z 4.
    EXPECT_TRUE(near(tray->position(), {-3, 0, 4}));
    release({-3, 0, 0});
    mark();
    advanceTo(0.5f - kStep);
    // The tolerance is tighter than the default because one step before the end the tray may
    // already be very close to home.
    EXPECT_FALSE(near(tray->localPosition(), {3, 3, 0}, 1e-4f));
    advanceTo(0.5f + kStep);
    EXPECT_TRUE(near(tray->localPosition(), {3, 3, 0}));
    EXPECT_TRUE(near(tray->localScale(), {1, 1, 1}));  // no hint
    EXPECT_TRUE(oven->got.empty());
    EXPECT_EQ(logCount("InArea"), 0u);
}

// The corners move after the scene has run a frame, so positions remembered at the start would
// fail here. The area becomes x -4..-2 and y 2..4: the old centre (0, -2) is now refused and (-3,
// 3) accepted.
TEST_F(DragTrayTest, CornersCountWhereTheyAreAtTheRelease) {
    loadTray("AmIFirst");
    find("Bowl/TR")->setPosition({-2, 4, 0});
    find("Bowl/BL")->setPosition({-4, 2, 0});
    dropAt(tray, {0, -2, 0});
    // Outlasts the half-second flight, so a wrongly accepted drop would have handed over by now.
    advance(0.6f);
    EXPECT_TRUE(oven->got.empty());
    dropAt(tray, {-3, 3, 0});
    advance(0.6f);
    EXPECT_EQ(oven->got.size(), 1u);
}

}  // namespace
