// The flickering lights: the red one changes only when told, the blue one ten times a second
// for 5 s and then ends with its behaviour, keeping its last intensity.
#include "tests/cooking/KitchenFixture.h"
#include "platform/render/MeshRenderer.h"
#include "ui/BlueLightFlicker.h"
#include "ui/RedLightFlicker.h"

using namespace kitchen;

namespace {

class LightFlickerTest : public KitchenTest {
protected:
    Light* loadLamp(const char* type) {
        EXPECT_TRUE(load(std::string(R"({"name": "Lamp", "components": [{"type": "Light"}, {"type": ")") + type +
                         R"("}]})"));
        lamp = find("Lamp");
        return lamp->getComponent<Light>();
    }
    GameObject* lamp = nullptr;
};

TEST_F(LightFlickerTest, RedChangesOnlyWhenTold) {
    Light* light = loadLamp("RedLightFlicker");
    advance(1);
    EXPECT_EQ(light->intensity, 1);
    for (int i = 0; i < 50; ++i) {
        e.sendMessage(lamp, "ChangeIntensity");
        EXPECT_GE(light->intensity, 0);
        EXPECT_LE(light->intensity, 3);
    }
}

TEST_F(LightFlickerTest, BlueFlickersTenTimesASecondForFiveSecondsAndEndsWithItsBehaviour) {
    Light* light = loadLamp("BlueLightFlicker");
    mark();  // its first frame registers the timers
    frame();
    light->intensity = 10;  // a value no flicker gives
    advanceTo(0.1f + kStep - 1e-3f);
    EXPECT_EQ(light->intensity, 10);
    int changes = 0;
    while ((Receiver::frame - markFrame) * kStep < 5 - kStep - 1e-4f) {
        frame();
        if (light->intensity == 10) continue;
        ++changes;
        EXPECT_GE(light->intensity, 0);
        EXPECT_LE(light->intensity, 3);
        light->intensity = 10;
    }
    EXPECT_NEAR(changes, 49, 1);
    EXPECT_NE(lamp->getComponent<BlueLightFlicker>(), nullptr);
    advanceTo(5 + 2 * kStep);
    EXPECT_EQ(lamp->getComponent<BlueLightFlicker>(), nullptr);
    light->intensity = 10;
    advance(1);
    EXPECT_EQ(light->intensity, 10);
    EXPECT_EQ(e.timers().activeCount(), 0u);
}

TEST_F(LightFlickerTest, AMissingLightIsReported) {
    ASSERT_TRUE(load(R"({"name": "Lamp", "components": [{"type": "BlueLightFlicker"}]})"));
    frame();
    EXPECT_TRUE(Log::contains("BlueLightFlicker on \"Lamp\": no Light to flicker"));
    advance(0.5f);
}

}  // namespace
