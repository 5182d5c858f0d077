// The game's own level scenes, loaded from scenes/ as the game loads them: how their objects
// work together when a level opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/SceneData.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenManager.h"
#include "runner/FollowPlayer.h"
#include "runner/cusLevel1Manager.h"
#include "tests/support/RealGame.h"
#include "tests/support/TestKit.h"

namespace {

using engine::GameObject;

class LevelScene : public ::testing::Test {
protected:
    void SetUp() override {
        realgame::load(e, data);
        e.time().setFixedStep(testkit::kStep);
    }

    engine::Engine e;
    engine::GameData data;
};

// A ring chosen in the menu before any level was opened: the first level plays the default
// ring, and the camera rig follows that one as it drives off after the tutorial, not the
// chosen ring left inactive.
TEST_F(LevelScene, TheCameraFollowsTheRingThatPlaysOnTheFirstLevelEverOpened) {
    struct Case {
        int playerIndex;
        bool levelOpenedBefore;
        size_t plays;  // child of PlayerParent
    } cases[] = {{2, false, 0}, {4, false, 0}, {2, true, 2}, {-1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("playerIndex " + std::to_string(c.playerIndex) + (c.levelOpenedBefore ? ", opened before" : ""));
        e.prefs().setInt("playerIndex", c.playerIndex);
        e.prefs().setInt("setPlayerIndexOnceOnly", c.levelOpenedBefore ? 1 : 0);
        e.prefs().setInt("FirstPlay", 1);
        ASSERT_TRUE(e.loadSceneNow("CusLevel_1"));
        e.step(0);
        cusLevel1Manager::find(e)->StartTheGame();  // the end of the tutorial, when it runs
        GameObject* rings = e.findWithTag("PlayerParent", true);
        ASSERT_NE(rings, nullptr);
        GameObject* ring = rings->child(c.plays);
        ASSERT_TRUE(ring->activeInHierarchy());
        EXPECT_EQ(cusLevel1Manager::find(e)->player, ring);
        auto* follow = e.find("CameraRig")->getComponent<FollowPlayer>();
        EXPECT_EQ(follow->whomToFollow, ring);

        testkit::advance(e, 1);  // CusLevel_1 travels 2 a second
        EXPECT_NEAR(ring->position().x, 2, 0.05f);
        EXPECT_NEAR(follow->gameObject()->position().x, ring->position().x, 0.05f);
    }
}

// Whether the segment FROM-TO passes through the unit box of O's local space (the extent of
// every primitive mesh), seen in O's transform.
bool crossesUnitBox(const GameObject& o, engine::Vector3 from, engine::Vector3 to) {
    const engine::Matrix4 toLocal = o.worldToLocal();
    const engine::Vector3 a = toLocal.multiplyPoint3x4(from), b = toLocal.multiplyPoint3x4(to);
    float enter = 0, leave = 1;
    const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    for (int k = 0; k < 3; ++k) {
        const float d = pb[k] - pa[k];
        if (std::fabs(d) < 1e-6f) {
            if (pa[k] < -0.5f || pa[k] > 0.5f) return false;
            continue;
        }
        float t0 = (-0.5f - pa[k]) / d, t1 = (0.5f - pa[k]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

void meshesUnder(GameObject* o, std::vector<engine::MeshRenderer*>& out) {
    if (auto* m = o->getComponent<engine::MeshRenderer>()) out.push_back(m);
    for (GameObject* c : o->children()) meshesUnder(c, out);
}

// From a little before the first hurdle until the camera has passed the last, with several
// hurdle skins: the camera is inside no hurdle, and no hurdle mesh it draws more than half
// opaque stands between the camera and the top or either side of the ring's tube (at the
// size that passes the nearest hurdle).
TEST_F(LevelScene, NoHurdleHidesTheRing) {
    std::ifstream in(PELVANO_SOURCE_DIR "/scenes/levels.json");
    const auto levels = nlohmann::json::parse(in).at("levels");
    struct Case {
        int level, hurdleIndex;
    } cases[] = {{1, 0}, {8, 3}, {12, 2}, {15, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("CusLevel_" + std::to_string(c.level) + " with hurdle set " + std::to_string(c.hurdleIndex));
        e.prefs().setInt("setPlayerIndexOnceOnly", 1);
        e.prefs().setInt("playerIndex", -1);
        e.prefs().setInt("FirstPlay", 1);
        e.prefs().setInt("hurdleIndex", c.hurdleIndex);
        ASSERT_TRUE(e.loadSceneNow("CusLevel_" + std::to_string(c.level)));
        testkit::advance(e, 2);  // the camera settles
        e.tweens().pause("dotIDPlayer");
        GameObject* ring = cusLevel1Manager::find(e)->player;
        GameObject* set = e.find("Hurdles")->child(static_cast<size_t>(c.hurdleIndex));
        ASSERT_TRUE(set->activeInHierarchy());
        std::vector<engine::MeshRenderer*> meshes;
        meshesUnder(set, meshes);

        const auto& hurdles = levels.at(c.level - 1).at("hurdles");
        const float first = hurdles.front().at(1).get<float>(), last = hurdles.back().at(1).get<float>();
        for (float x = first - 3; x <= last + 7; x += 0.4f) {
            // The size that passes the nearest hurdle: small through a gate, big round a block.
            float nearest = 1e9f;
            bool gate = false;
            for (const auto& h : hurdles) {
                const float d = std::fabs(x - h.at(1).get<float>());
                if (d < nearest) nearest = d, gate = h.at(0) == "gate";
            }
            const float scale = gate ? 0.08f : 0.28f;
            const float tube = 5.1f * scale;  // the middle of the tube from the centre
            ring->setLocalScale({scale, scale, scale});
            ring->setLocalPosition({x, ring->localPosition().y, 0});
            e.step(0);
            const engine::Camera* camera = engine::Camera::main(e);
            const engine::Vector3 eye = camera->gameObject()->position(), forward = camera->forward();
            const engine::Vector3 at = ring->position();
            // In the thick of a hurdle the near edge of a gate's top may cover the top of the
            // tube a moment; its sides show through the window.
            std::vector<engine::Vector3> targets = {at + engine::Vector3{0, 0, tube}, at + engine::Vector3{0, 0, -tube}};
            if (nearest >= 0.5f) targets.push_back(at + engine::Vector3{0, tube, 0});
            for (engine::Vector3 target : targets) {
                for (engine::MeshRenderer* m : meshes) {
                    GameObject* o = m->gameObject();
                    ASSERT_FALSE(crossesUnitBox(*o, eye, eye)) << "the camera is inside " << o->path();
                    const float alpha = m->color.a * m->seeThroughFactor(engine::dot(o->position() - eye, forward));
                    EXPECT_FALSE(alpha > 0.5f && crossesUnitBox(*o, eye, target))
                        << o->path() << " (alpha " << alpha << ") hides the ring at x = " << x;
                }
            }
            if (HasFailure()) return;
        }
    }
}

}  // namespace
