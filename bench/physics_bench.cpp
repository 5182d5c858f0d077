// A cube's burst: 1,000 small box pieces falling and bouncing on a track box, with the ring's
// trigger colliders in the scene, stepped at 60 Hz by our physics and by Bullet side by side.
// Pieces sit on a layer the ring's layer ignores, and never collide with each other; the
// Bullet world is filtered the same way. Every two seconds the pieces are thrown again.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/Figures.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kPieces = 1000;
constexpr float kStep = 1.f / 60;
// 120 steps of 1/60 s are the two seconds between throws.
constexpr int kStepsPerThrow = 120;
constexpr float kPieceSize = 0.2f;
constexpr int kRingLayer = 8, kPieceLayer = 9;

// Start of piece I: a 10 x 10 x 10 block above the track, launched outwards.
void throwPiece(int i, Vector3& at, Vector3& velocity) {
    // The index's decimal digits are the grid cell: 347 gives x 7, y 4, z 3. Pieces beyond 1,000
    // would extend the block along z.
    int x = i % 10, y = (i / 10) % 10, z = i / 100;
    // Subtracting 4.5 centres the ten cells on zero, so x and z run from -0.99 to 0.99. The 0.22
    // pitch leaves 0.02 between pieces 0.2 wide.
    at = {(x - 4.5f) * 0.22f, 1.5f + y * 0.22f, (z - 4.5f) * 0.22f};
    velocity = {(x - 4.5f) * 0.6f, 2 + y * 0.1f, (z - 4.5f) * 0.6f};
}

// Member of the pair that runs our engine. Its sizes, positions and launch values have to stay
// equal to those in BulletScene, or the ratio of the two times no longer compares equal work.
struct OurScene {
    Engine e;
    std::vector<Rigidbody*> pieces;
    OurScene() {
        e.physics().ignoreLayerCollision(kRingLayer, kPieceLayer);
        GameObject* track = e.createObject("Floor");
        // Half the box's height of 1 below zero, which puts the track's top face at y = 0.
        track->setPosition({0, -0.5f, 0});
        auto* box = track->addComponent<BoxCollider>();
        box->size = {6, 1, 60};
        box->bounciness = 0.4f;
        GameObject* ring = e.createObject("Ring");
        ring->setLayer(kRingLayer);
        ring->setPosition({0, 1, -8});
        const char* zones[] = {"TopCol", "BottomCol", "FrontCol", "TypesGetter"};
        for (int k = 0; k < 4; ++k) {
            GameObject* z = e.createObject(zones[k], ring);
            z->setLayer(kRingLayer);
            // Offsets of -0.45, -0.15, 0.15 and 0.45 around the ring's height of 1 put the zones
            // at y 0.55 to 1.45; BulletScene writes the same sums out in world space.
            z->setLocalPosition({0, k * 0.3f - 0.45f, 0});
            auto* c = z->addComponent<SphereCollider>();
            c->radius = 0.3f;
            c->isTrigger = true;
        }
        for (int i = 0; i < kPieces; ++i) {
            GameObject* o = e.createObject("Piece");
            o->setLayer(kPieceLayer);
            o->addComponent<BoxCollider>()->size = {kPieceSize, kPieceSize, kPieceSize};
            pieces.push_back(o->addComponent<Rigidbody>());
        }
        throwAll();
    }
    // Rewrites pose and both velocities of every piece, so each burst starts from the same state
    // whatever the last one left behind.
    void throwAll() {
        for (int i = 0; i < kPieces; ++i) {
            Vector3 at, v;
            throwPiece(i, at, v);
            pieces[i]->gameObject()->setPosition(at);
            pieces[i]->gameObject()->setRotation(Quaternion::identity());
            pieces[i]->velocity = v;
            // The spin axis is horizontal and square to the flight, as if the piece rolled along
            // its path: v = (2.7, 2, 0) gives (0, 0, -2.7).
            pieces[i]->angularVelocity = {v.z, 0, -v.x};
            pieces[i]->wakeUp();
        }
    }
};

void BM_PhysicsBurst(benchmark::State& state) {
    OurScene s;
    int n = 0;
    for (auto _ : state) {
        // The counter rises before the test, so the first throw gets 119 steps and later ones 120.
        // The throw is inside the timed loop here and in the Bullet run alike.
        if (++n % kStepsPerThrow == 0) s.throwAll();
        s.e.physics().step(kStep);
    }
    benchmark::DoNotOptimize(s.pieces[0]->velocity);
}
// Repeated, as the Bullet run: the fastest of each counts.
BENCHMARK(BM_PhysicsBurst)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_PhysicsStepAllocations(benchmark::State& state) {
    OurScene s;
    // Two throws' worth of steps go uncounted, so storage that grows during the first contacts is
    // not charged to the steady state.
    for (int i = 0; i < 2 * kStepsPerThrow; ++i) s.e.physics().step(kStep);
    uint64_t allocations = 0, steps = 0;
    for (auto _ : state) {
        uint64_t before = bench::allocationCount();
        for (int i = 0; i < kStepsPerThrow; ++i) s.e.physics().step(kStep);
        allocations += bench::allocationCount() - before;
        steps += kStepsPerThrow;
        // Thrown again after the count is read, so allocations made by the throw itself stay out
        // of the result.
        s.throwAll();
    }
    // An average over all counted steps: 30 allocations in ten iterations are 30 / 1200 = 0.025 a
    // step.
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStepAllocations);

// One bit each, since Bullet accepts a pair only when each side's group is in the other's mask.
// Pieces accept only the static group, which rules out piece against piece and piece against ring;
// the zones accept the track, but the track accepts only pieces.
enum : int { kGroupStatic = 1, kGroupPiece = 2, kGroupRing = 4 };

// The world keeps pointers to the dispatcher, broadphase, solver and configuration, so they are
// declared before it and destroyed after it. The shapes are shared by the objects that use them
// and must outlive any stepping.
struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet takes half extents: 3, 0.5 and 30 make the same 6 x 1 x 60 box as in OurScene.
    btBoxShape trackShape{btVector3(3, 0.5f, 30)};
    btSphereShape zoneShape{0.3f};
    btBoxShape pieceShape{btVector3(kPieceSize / 2, kPieceSize / 2, kPieceSize / 2)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> pieces;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;

    BulletScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        auto track = std::make_unique<btCollisionObject>();
        track->setCollisionShape(&trackShape);
        track->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        track->setRestitution(0.4f);
        world.addCollisionObject(track.get(), kGroupStatic, kGroupPiece);
        statics.push_back(std::move(track));
        for (int k = 0; k < 4; ++k) {
            auto zone = std::make_unique<btCollisionObject>();
            zone->setCollisionShape(&zoneShape);
            zone->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1 + k * 0.3f - 0.45f, -8)));
            // Makes the zone a trigger: overlaps are detected but push nothing.
            zone->setCollisionFlags(zone->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(zone.get(), kGroupRing, kGroupStatic);
            statics.push_back(std::move(zone));
        }
        btVector3 inertia;
        // All pieces share one shape and a mass of 1, so the inertia is worked out once.
        pieceShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kPieces; ++i) {
            // The body holds a raw pointer to its motion state. Owning each through a unique_ptr
            // keeps that address valid when the vector grows.
            motions.push_back(std::make_unique<btDefaultMotionState>());
            btRigidBody::btRigidBodyConstructionInfo info(1, motions.back().get(), &pieceShape, inertia);
            info.m_restitution = 0;
            info.m_friction = 0.6f;
            pieces.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(pieces.back().get(), kGroupPiece, kGroupStatic);
        }
        throwAll();
    }
    // Runs before the members are destroyed. The bodies and objects, declared after the world, die
    // before it, so they are taken out first; otherwise the world's own destructor would visit
    // freed objects.
    ~BulletScene() {
        for (auto& p : pieces) world.removeRigidBody(p.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
    void throwAll() {
        for (int i = 0; i < kPieces; ++i) {
            Vector3 at, v;
            throwPiece(i, at, v);
            btTransform t(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
            pieces[i]->setWorldTransform(t);
            // The body holds the simulated pose and the motion state the one reported outside, so
            // both are reset together.
            pieces[i]->getMotionState()->setWorldTransform(t);
            pieces[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
            pieces[i]->setAngularVelocity(btVector3(v.z, 0, -v.x));
            // Bullet stops moving bodies that have come to rest. This wakes the piece and restarts
            // its idle timer, so the new velocities take effect.
            pieces[i]->activate(true);
        }
    }
};

void BM_BulletBurst(benchmark::State& state) {
    BulletScene s;
    int n = 0;
    for (auto _ : state) {
        if (++n % kStepsPerThrow == 0) s.throwAll();
        // The time passed equals the fixed substep, so each call makes one substep without
        // interpolation, matching one step(kStep) of our physics.
        s.world.stepSimulation(kStep, 1, kStep);
    }
    benchmark::DoNotOptimize(s.pieces[0]->getLinearVelocity());
}
BENCHMARK(BM_BulletBurst)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

// Bullet's time over ours, to be at least 20: 4000 us against 200 us would just meet it. The names
// carry no repeats suffix because the reporter drops it.
PELVANO_FIGURE({"burst_physics_vs_bullet", 20, false, [] { return bench::ratio("BM_BulletBurst", "BM_PhysicsBurst"); }});
// With a goal of 0, a single allocation in the counted steps misses it. Both strings must match
// the registered benchmark and its counter, or the figure has no value and is not printed.
PELVANO_FIGURE({"physics_allocs_per_step_after_warmup", 0, true,
                [] { return bench::counter("BM_PhysicsStepAllocations", "allocs_per_step"); }});
