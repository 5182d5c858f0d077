// The sprite kit from scene data: a sprite's id by name in its collection, showing a
// sprite by id on the object's renderer, bad ids and names, the collection's sprite names
// checked by the loader, and the kit camera driving its Camera.
#include <gtest/gtest.h>

#include "platform/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteKit.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/support/SceneFiles.h"

using namespace engine;

namespace {

const char* const kScene = R"([
  {"name": "Buttons", "components": [{"type": "SpriteCollection", "sprites": ["button_up", "button_down", "camera"]}]},
  {"name": "KitCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}, {"type": "KitCamera", "orthographicSize": 6.4}]},
  {"name": "Photo", "components": [{"type": "SpriteRenderer"},
     {"type": "KitSprite", "collection": {"ref": "Buttons"}, "spriteId": 2}]}
])";

const std::set<std::string> kSprites = {"button_up", "button_down", "camera"};

class SpriteKit : public ::testing::Test {
protected:
    void SetUp() override {
        registerPlatformTypes();
        Log::clear();
        ASSERT_EQ(scene.enter(e), "");
        photo = e.find("Photo")->getComponent<KitSprite>();
        renderer = e.find("Photo")->getComponent<SpriteRenderer>();
    }

    Engine e;
    scenefiles::OneScene scene{kScene, kSprites};
    KitSprite* photo = nullptr;
    SpriteRenderer* renderer = nullptr;
};

TEST_F(SpriteKit, IdsByNameChooseTheSpriteShown) {
    EXPECT_EQ(renderer->sprite, "camera");  // the scene's id, shown when enabled
    const int down = photo->spriteIdByName("button_down");
    EXPECT_EQ(down, 1);
    photo->setSpriteId(down);
    EXPECT_EQ(renderer->sprite, "button_down");
    EXPECT_EQ(photo->spriteId, 1);
    EXPECT_EQ(photo->spriteName(), "button_down");
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

TEST_F(SpriteKit, UnknownNamesAndIdsAreLoggedAndChangeNothing) {
    EXPECT_EQ(photo->spriteIdByName("button_pressed"), -1);
    EXPECT_TRUE(Log::contains("Sprite collection \"Buttons\" has no sprite \"button_pressed\""));
    for (int id : {-1, 3}) {
        photo->setSpriteId(id);
        EXPECT_EQ(renderer->sprite, "camera");
        EXPECT_EQ(photo->spriteId, 2);
    }
    EXPECT_TRUE(Log::contains("Kit sprite \"Photo\": no sprite 3 in collection \"Buttons\""));
}

TEST_F(SpriteKit, TheKitCameraDrivesItsCamera) {
    KitCamera* kit = KitCamera::main(e);
    ASSERT_NE(kit, nullptr);
    Camera* cam = kit->getComponent<Camera>();
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 6.4f);
    kit->setOrthographicSize(4.8f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 4.8f);
    kit->orthographicSize = 3;  // the field alone reaches the camera in the next frame
    e.step(0.016f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3);

    kit->gameObject()->setActive(false);
    EXPECT_EQ(KitCamera::main(e), nullptr);
}

TEST(SpriteKitData, CollectionsNameSpritesThatExist) {
    registerPlatformTypes();
    scenefiles::OneScene s(kScene, {"button_up", "camera"});
    EXPECT_EQ(s.load(), "Test.json: Buttons: SpriteCollection.sprites[1]: no sprite \"button_down\"\n");
}

}  // namespace
