#pragma once
// Shared by the kitchen tests: a real engine at 60 frames a second with the game's types,
// a scene loaded from JSON text with an orthographic camera (128 pixels a world unit,
// world origin at the screen's centre), a bowl area, a receiver of hand-over messages,
// and a finger that drags tools by their world positions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameTypes.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "shell/SoundManager.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/SceneText.h"
#include "tests/support/SoundScene.h"

namespace kitchen {

using namespace engine;

constexpr float kStep = 1.f / 60;

// Counts the hand-over messages it receives, with the frame of the last one.
struct Receiver : Behaviour {
    int calls = 0;
    int lastFrame = -1;
    GameObject* lastArg = nullptr;
    void InitiateObject() { hit(); }
    void ResetCount() { hit(); }
    void hit() {
        ++calls;
        lastFrame = frame;
    }
    static inline int frame = 0;
    static void describe(TypeBuilder<Receiver>& b) {
        b.name("Receiver").op("InitiateObject", &Receiver::InitiateObject).op("ResetCount", &Receiver::ResetCount);
    }
};

// The camera and the bowl's drop area "Bowl" (corners BL (-1, -3) and TR (1, -1); "BR"
// and "TL" lie far off, where they would change the test if they counted), then OBJECTS.
inline std::string sceneWith(const std::string& objects) {
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5}]},
      {"name": "Bowl", "position": [0, -2, 0], "children": [
        {"name": "BL", "position": [-1, -1, -3]}, {"name": "BR", "position": [-40, 30, 0]},
        {"name": "TR", "position": [1, 1, 7]}, {"name": "TL", "position": [40, -30, 0]}]},
      {"name": "Next", "components": [{"type": "Receiver"}]})" +
           (objects.empty() ? "" : ",\n" + objects) + "]}";
}

class KitchenTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        Registry::add<Receiver>();
        Log::clear();
        Receiver::frame = 0;
        e.time().setFixedStep(kStep);
        e.setScreenSize(720, 1280);
        for (const char* s : {"egg", "frameA", "frameB", "frameC", "baked"}) e.assets().addSprite({s, "", 10, 10});
        pour = e.assets().addClip(e.audio(), "pour", 5);
    }

    bool load(const std::string& objects) { return scenetext::load(e, sceneWith(objects)); }

    void frame() {
        e.step(0);
        ++Receiver::frame;
    }
    void advance(float seconds) {
        for (long i = std::lround(seconds / kStep); i > 0; --i) frame();
    }
    // Times measured from the start of the frame that calls mark() (that frame is the
    // first 1/60 s): advanceTo(t) steps until t seconds of it have passed.
    void mark() { markFrame = Receiver::frame - 1; }
    void advanceTo(float t) {
        while ((Receiver::frame - markFrame) * kStep < t - 1e-4f) frame();
    }
    // The largest and smallest x scale of OBJECT over SECONDS.
    std::pair<float, float> scaleRange(GameObject* object, float seconds) {
        float lo = object->localScale().x, hi = lo;
        for (long i = std::lround(seconds / kStep); i > 0; --i) {
            frame();
            lo = std::min(lo, object->localScale().x);
            hi = std::max(hi, object->localScale().x);
        }
        return {lo, hi};
    }
    Vector2 screenOf(Vector3 world) {
        Vector3 s = Camera::main(e)->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Press on TOOL's centre (no offset), one drag frame at AT, release there.
    void dropAt(GameObject* tool, Vector3 at) {
        press(tool);
        hold(at);
        release(at);
    }
    void press(GameObject* tool) {
        pointer::press(e, screenOf(tool->position()));
        ++Receiver::frame;
    }
    void hold(Vector3 at) {
        pointer::hold(e, screenOf(at));
        ++Receiver::frame;
    }
    void release(Vector3 at) {
        pointer::release(e, screenOf(at));
        ++Receiver::frame;
    }
    GameObject* find(const char* path) {
        GameObject* o = e.find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    Receiver* next() { return e.find("Next")->getComponent<Receiver>(); }
    static size_t logCount(const std::string& line) {
        size_t n = 0;
        for (const auto& l : Log::lines()) n += l.text == line;
        return n;
    }

    // The run's sound manager, as the start-up scene leaves it: call before load(). Returns
    // its effects channel.
    AudioSource* makeSound() {
        SoundManager* manager = soundscene::start(e);
        return manager ? manager->efxSource : nullptr;
    }

    Engine e;
    int markFrame = 0;
    AudioClip* pour = nullptr;
};

inline ::testing::AssertionResult near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    if (approximately(a, b, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

}  // namespace kitchen
