// The oven's bake between its pieces: the door opened brings the tray to life, the tray in
// closes the door and frees the dial, the dial turned starts the lights, the hum and the
// bar, whose stars light a third at a time; the full bar dings, opens the door and hands over.
#include "KitchenFixture.h"
#include "cooking/OvenRun.h"
#include "platform/audio/Audio.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/LightGlow.h"

using namespace kitchen;

namespace {

// Registers ChangeIntensity as an op, so the running bake can call it by name and the test can
// measure how often it does.
struct FlickerCounter : Behaviour {
    int calls = 0;
    void ChangeIntensity() { ++calls; }
    static void describe(TypeBuilder<FlickerCounter>& b) {
        b.name("FlickerCounter").op("ChangeIntensity", &FlickerCounter::ChangeIntensity);
    }
};

class OvenRunTest : public KitchenTest {
protected:
    // Both colliders, the oven's and the dial's, start disabled, so each stage of the bake has to
    // be opened by the one before it. The three stars, the bar's fill and the two looks are
    // separate objects, which lets the test check each of them on its own.
    void loadOven() {
        // Registered before the load, because the scene text names this type.
        Registry::add<FlickerCounter>();
        ASSERT_TRUE(load(R"j({"name": "Hand", "components": [{"type": "SpriteRenderer", "sprite": "egg"}, {"type": "HandHint"}]},
          {"name": "Tray", "components": [{"type": "Receiver"}]},
          {"name": "Flicker", "components": [{"type": "FlickerCounter"}]},
          {"name": "Raw"}, {"name": "Baked", "active": false},
          {"name": "Station", "components": [
            {"type": "AudioSource", "clip": "pour", "loop": true},
            {"type": "OvenRun", "oven": {"ref": "Station/Oven"}, "tray": {"ref": "Tray"}, "dial": {"ref": "Station/Dial"},
             "bar": {"ref": "Station/Bar"}, "bakeLight": {"ref": "Station/Light"},
             "stars": [{"ref": "Station/Bar/Star (1)"}, {"ref": "Station/Bar/Star (2)"}, {"ref": "Station/Bar/Star (3)"}],
             "starLit": "egg", "hum": {"ref": "Station"}, "rawLook": [{"ref": "Raw"}], "bakedLook": [{"ref": "Baked"}],
             "nextTool": {"ref": "Next"}, "nextToolEvent": "InitiateObject"}],
           "children": [
            {"name": "Oven", "position": [0, 2, 0], "components": [
              {"type": "BoxCollider2D", "size": [2, 2], "enabled": false},
              {"type": "OvenManager", "ovenDoor": {"ref": "Station/Oven/Door"}, "ovenHint": {"ref": "Hand"},
               "posOpenOvenDoor": [0, -3, 0], "posCloseOvenDoor": [0, 0, 0]}],
             "children": [{"name": "Door"}]},
            {"name": "Dial", "components": [{"type": "BoxCollider2D", "enabled": false}]},
            {"name": "Light", "active": false},
            {"name": "Bar", "components": [
              {"type": "ProgressBarManager", "progressbar": {"ref": "Station/Bar/Fill"}, "timeToReachTarget": 3,
               "currentWidth": 3, "currentHieght": 0.5}],
             "children": [
              {"name": "Fill", "components": [{"type": "SpriteRenderer", "size": [3, 0.5]}]},
              {"name": "Star (1)", "components": [{"type": "SpriteRenderer"}]},
              {"name": "Star (2)", "components": [{"type": "SpriteRenderer"}]},
              {"name": "Star (3)", "components": [{"type": "SpriteRenderer"}]}]}]})j"));
        frame();
        run = find("Station")->getComponent<OvenRun>();
        // The scene text leaves flickerLight out, so it is wired here to the object that counts
        // the calls.
        run->flickerLight = find("Flicker");
        flicker = find("Flicker")->getComponent<FlickerCounter>();
    }
    // PATH must name an object in the loaded scene, since the result of find is used unchecked.
    Receiver* at(const char* path) { return find(path)->getComponent<Receiver>(); }
    // The sprite name of star K, counted from 1 as in the scene: star(2) reads "Station/Bar/Star
    // (2)". The scene gives the stars no sprite, so "egg" appears here only once the bake has lit
    // that star with starLit.
    std::string star(int k) {
        return find(("Station/Bar/Star (" + std::to_string(k) + ")").c_str())->getComponent<SpriteRenderer>()->sprite;
    }
    OvenRun* run = nullptr;
    FlickerCounter* flicker = nullptr;
};

// The steps build on each other and cannot be reordered: Instantiate, tap, TrayIn, StartBaking.
// Waits of 0.6 s outlast a door slide; the waits after StartBaking add up to positions on the 3 s
// bar.
TEST_F(OvenRunTest, TheBakeRunsFromTheOpenDoorToTheHandOver) {
    loadOven();
    GameObject* oven = find("Station/Oven");
    GameObject* door = find("Station/Oven/Door");
    // Turns the oven's collider on; without it the press would find nothing to hit.
    e.sendMessage(oven, "Instantiate");
    press(oven);
    release(oven->position());
    EXPECT_EQ(at("Tray")->calls, 1);  // the door opened: the tray may come
    // The door logs this line when it opens with no subscriber, so a count of zero shows that the
    // bake has subscribed to it.
    EXPECT_EQ(logCount("Open Door Event is NULL"), 0u);
    advance(0.6f);

    e.sendMessage(find("Station"), "TrayIn", MessageArg(find("Tray")));
    // The dial is free at once, while the door is still closing; the door's place is checked only
    // after the wait.
    EXPECT_TRUE(find("Station/Dial")->getComponent<BoxCollider2D>()->enabled());
    advance(0.6f);
    EXPECT_TRUE(near(door->localPosition(), {0, 0, 0}));

    e.sendMessage(find("Station"), "StartBaking");
    EXPECT_TRUE(find("Station/Light")->activeInHierarchy());
    EXPECT_TRUE(find("Station")->getComponent<AudioSource>()->isPlaying());
    // 1.2 of 3 s fills the bar to 0.4: above 1/3, so the first star is lit, and below 2/3, so the
    // second is not.
    advance(1.2f);  // past a third of the 3 s bar
    EXPECT_EQ(star(1), "egg");
    EXPECT_EQ(star(2), "");
    // Ten calls fit into 1.2 s; the bound of 8 leaves room for the first interval and for rounding
    // to whole frames.
    EXPECT_GE(flicker->calls, 8);  // every 0.12 s
    // Now at 2.2 s, about 0.73 of the bar: past the second star's 2.0 s, short of the third's 3.0
    // s.
    advance(1.0f);
    EXPECT_EQ(star(2), "egg");
    EXPECT_EQ(star(3), "");
    EXPECT_EQ(next()->calls, 0);
    // The looks must not swap while the bar is still filling; the same two objects are checked
    // again once it is full.
    GameObject* raw = run->rawLook[0];
    GameObject* baked = run->bakedLook[0];
    EXPECT_TRUE(raw->activeSelf());
    EXPECT_FALSE(baked->activeSelf());
    advance(1.0f);  // full, and "Completed" a frame later
    EXPECT_EQ(star(3), "egg");
    EXPECT_EQ(next()->calls, 1);
    EXPECT_FALSE(raw->activeSelf());
    EXPECT_TRUE(baked->activeSelf());
    EXPECT_FALSE(find("Station")->getComponent<AudioSource>()->isPlaying());
    // The count is taken after the bar is full. A flicker still running would add about five calls
    // in the next 0.6 s, the same wait that lets the door reach its open place.
    const int flickers = flicker->calls;
    advance(0.6f);
    EXPECT_EQ(flicker->calls, flickers);
    EXPECT_TRUE(near(door->localPosition(), {0, -3, 0}));

    e.sendMessage(find("Station"), "StartBaking");  // once only
    advance(0.5f);
    EXPECT_EQ(next()->calls, 1);
}

// The sprite's alpha is the light's intensity divided by 3 and capped at 1: 1.5 gives 0.5, while 3
// and 6 both give 1.
TEST(LightGlow, TheGlowFollowsTheLight) {
    registerGameTypes();
    Engine e;
    ASSERT_TRUE(scenetext::load(e, scenetext::objects(R"([{"name": "Glow", "components": [
        {"type": "Light"}, {"type": "SpriteRenderer"}, {"type": "LightGlow"}]}])")));
    GameObject* o = e.find("Glow");
    auto* light = o->getComponent<Light>();
    auto* sprite = o->getComponent<SpriteRenderer>();
    // The intensity is set before the step because the alpha is brought up to date during it. The
    // value 6 is there to test the cap.
    for (float intensity : {0.f, 1.5f, 3.f, 6.f}) {
        light->intensity = intensity;
        e.step(1.f / 60);
        EXPECT_FLOAT_EQ(sprite->color.a, std::min(1.f, intensity / 3)) << intensity;
    }
}

}  // namespace
