// Contacts worked out four at a time agree to the bit with the one-body path, over a spread
// of boxes and balls on one track: tilted, overhanging its edge, bouncing, sliding, resting,
// and a ball that starts inside it. Groups of fewer than four are covered by the counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kBoxes = 23, kBalls = 10;

// The same scene in E: a track along z and bodies spaced along it, each alone over it.
std::vector<Rigidbody*> buildScene(Engine& e) {
    Random rnd(11);
    GameObject* track = e.createObject("Track");
    track->setPosition({0, -0.5f, 100});
    auto* floor = track->addComponent<BoxCollider>();
    floor->size = {4, 1, 220};
    floor->bounciness = 0.3f;
    floor->friction = 0.5f;
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < kBoxes + kBalls; ++i) {
        GameObject* o = e.createObject("Body" + std::to_string(i));
        const bool ball = i >= kBoxes;
        // Some hang over the track's edge, one ball starts with its centre inside the track.
        float x = i % 5 == 0 ? 1.9f : rnd.range(-1.2f, 1.2f);
        float y = ball && i == kBoxes + 3 ? -0.1f : rnd.range(0.05f, 2.f);
        o->setPosition({x, y, 3.f + 6.f * static_cast<float>(i)});
        o->setRotation(Quaternion::euler(rnd.range(-40.f, 40.f), rnd.range(0.f, 90.f), i % 3 == 0 ? 0.f : rnd.range(-40.f, 40.f)));
        if (ball) {
            auto* c = o->addComponent<SphereCollider>();
            c->radius = rnd.range(0.1f, 0.4f);
            c->bounciness = rnd.range(0.f, 1.f);
            c->friction = rnd.range(0.f, 1.f);
        } else {
            auto* c = o->addComponent<BoxCollider>();
            c->size = {rnd.range(0.1f, 0.8f), rnd.range(0.1f, 0.8f), rnd.range(0.1f, 0.8f)};
            c->center = i % 4 == 1 ? Vector3{0.1f, 0, 0.05f} : Vector3{};
            c->bounciness = rnd.range(0.f, 1.f);
            c->friction = rnd.range(0.f, 1.f);
        }
        auto* b = o->addComponent<Rigidbody>();
        b->mass = rnd.range(0.5f, 3.f);
        b->useGravity = true;
        b->velocity = {rnd.range(-2.f, 2.f), rnd.range(-4.f, 1.f), rnd.range(-1.f, 1.f)};
        b->angularVelocity = {rnd.range(-3.f, 3.f), rnd.range(-3.f, 3.f), rnd.range(-3.f, 3.f)};
        bodies.push_back(b);
    }
    return bodies;
}

TEST(ContactLanes, FourAtATimeAgreeWithOneBodyAtATimeToTheBit) {
    Engine lanes, single;
    single.physics().setContactsInLanes(false);
    std::vector<Rigidbody*> a = buildScene(lanes), b = buildScene(single);
    int onTrack = 0, still = 0;
    for (int frame = 0; frame < 150; ++frame) {
        lanes.step(1.f / 60);
        single.step(1.f / 60);
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(frame) + ", body " + std::to_string(i));
            Vector3 p = a[i]->gameObject()->position(), q = b[i]->gameObject()->position();
            Quaternion r = a[i]->gameObject()->rotation(), s = b[i]->gameObject()->rotation();
            ASSERT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << p.x << " " << p.y << " " << p.z << " vs " << q.x
                                                                << " " << q.y << " " << q.z;
            ASSERT_TRUE(r.x == s.x && r.y == s.y && r.z == s.z && r.w == s.w);
            ASSERT_TRUE(a[i]->velocity == b[i]->velocity);
            ASSERT_TRUE(a[i]->angularVelocity == b[i]->angularVelocity);
            if (frame == 149) {
                onTrack += p.y > -0.05f && p.y < 0.6f;
                still += a[i]->velocity == Vector3{};
            }
        }
    }
    // The check means something only if bodies met the track, and some came to rest on it.
    EXPECT_GT(onTrack, kBoxes / 2) << still;
    EXPECT_GT(still, 0);
}

}  // namespace
