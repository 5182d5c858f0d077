// Cube bursts, Shatter, the children's blast and the mesh breaking of Explode, and the thrown
// objects of ExplosionCustomized.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "runner/Explode.h"
#include "runner/Explosion.h"
#include "runner/ExplosionCustomized.h"
#include "runner/PiecePool.h"
#include "runner/Shatter.h"
#include "tests/shell/ShellTestUtil.h"

using namespace engine;

namespace {

class ExplosionTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(shelltest::kStep);
        e.random().seed(7);
    }

    // A collectible cube: a trigger box with the burst, floating where it is put.
    Explosion* makeCube(Vector3 at, const std::string& name = "Cube") {
        GameObject* cube = e.createObject(name);
        cube->setPosition(at);
        cube->setLocalScale({0.5f, 0.5f, 0.5f});
        cube->addComponent<BoxCollider>()->isTrigger = true;
        return cube->addComponent<Explosion>();
    }

    // The pieces in the scene now.
    std::vector<GameObject*> livePieces() {
        std::vector<GameObject*> out;
        if (GameObject* pool = e.find("PiecePool"))
            for (GameObject* p : pool->children())
                if (p->activeInHierarchy()) out.push_back(p);
        return out;
    }
    size_t pooledObjects() {
        GameObject* pool = e.find("PiecePool");
        return pool ? pool->childCount() : 0;
    }

    Engine e;
};

TEST_F(ExplosionTest, DefaultBurstIs125BlueSpheresCentredOnTheCubeGoneAfterTwoSeconds) {
    const Vector3 at{1, 2, 3};
    Explosion* cube = makeCube(at);
    e.step(0);  // first frame: the grid's pivot
    EXPECT_FLOAT_EQ(cube->cubesPivotDistance, 0.5f);
    cube->explode();
    EXPECT_FALSE(cube->gameObject()->activeSelf());

    auto pieces = livePieces();
    ASSERT_EQ(pieces.size(), 125u);
    std::set<std::tuple<int, int, int>> cells;
    for (GameObject* p : pieces) {
        auto* renderer = p->getComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->mesh, "Sphere");
        EXPECT_EQ(renderer->color, Color::rgba8(0, 169, 255, 255));
        EXPECT_EQ(p->layer(), 11);
        EXPECT_EQ(p->localScale(), (Vector3{0.2f, 0.2f, 0.2f}));
        ASSERT_NE(p->getComponent<Rigidbody>(), nullptr);
        EXPECT_FLOAT_EQ(p->getComponent<Rigidbody>()->mass, 0.2f);
        // Cell index from the grid's lower corner, half the grid below the cube.
        Vector3 cell = (p->position() - (at - Vector3{0.5f, 0.5f, 0.5f})) / 0.2f;
        EXPECT_TRUE(approximately(cell, {std::round(cell.x), std::round(cell.y), std::round(cell.z)}, 1e-3f));
        cells.insert({int(std::lround(cell.x)), int(std::lround(cell.y)), int(std::lround(cell.z))});
    }
    EXPECT_EQ(cells.size(), 125u);
    EXPECT_EQ(*cells.begin(), std::make_tuple(0, 0, 0));
    EXPECT_EQ(*cells.rbegin(), std::make_tuple(4, 4, 4));

    shelltest::advance(e, 1.95f);
    EXPECT_EQ(livePieces().size(), 125u);
    shelltest::advance(e, 0.1f);
    EXPECT_TRUE(livePieces().empty());
}

TEST_F(ExplosionTest, PiecesFlyApartAndFallUnderGravity) {
    const Vector3 at{0, 5, 0};
    Explosion* cube = makeCube(at);
    e.step(0);
    cube->explode();
    auto spread = [&] {
        float sum = 0;
        for (GameObject* p : livePieces()) sum += distance(p->position(), at);
        return sum / static_cast<float>(livePieces().size());
    };
    float before = spread();
    shelltest::advance(e, 0.2f);
    EXPECT_GT(spread(), before + 0.3f);

    shelltest::advance(e, 1.3f);
    for (GameObject* p : livePieces()) {
        EXPECT_LT(p->position().y, at.y - 1);
        EXPECT_LT(p->getComponent<Rigidbody>()->velocity.y, 0);
    }
}

TEST_F(ExplosionTest, BlastPushesBodiesWithinItsRadiusOnly) {
    Explosion* cube = makeCube({0, 0, 0});
    e.physics().setGravity({0, 0, 0});
    auto body = [&](const char* name, Vector3 at) {
        GameObject* o = e.createObject(name);
        o->setPosition(at);
        o->addComponent<SphereCollider>()->radius = 0.1f;
        return o->addComponent<Rigidbody>();
    };
    Rigidbody* near = body("Near", {2, 0, 0});
    Rigidbody* far = body("Far", {6, 0, 0});
    e.step(0);
    cube->explode();
    e.step(0);
    EXPECT_GT(near->velocity.x, 0.1f);
    EXPECT_GT(near->velocity.y, 0);  // the upward modifier lifts
    EXPECT_EQ(far->velocity, Vector3{});
}

TEST_F(ExplosionTest, OnlyAnObjectNamedFloorBurstsTheCube) {
    struct Case {
        const char* other;
        bool bursts;
    };
    for (const Case c : {Case{"Floor", true}, Case{"Floor (1)", false}, Case{"floor", false}, Case{"Cube", false}}) {
        SCOPED_TRACE(c.other);
        Engine local;
        local.time().setFixedStep(shelltest::kStep);
        GameObject* floor = local.createObject(c.other);
        floor->setPosition({0, 0, 0});
        floor->setLocalScale({20, 1, 20});
        floor->addComponent<BoxCollider>();
        // The cube drops onto it from above.
        GameObject* cube = local.createObject("Cube");
        cube->setPosition({0, 2, 0});
        cube->setLocalScale({0.5f, 0.5f, 0.5f});
        cube->addComponent<BoxCollider>()->isTrigger = true;
        cube->addComponent<Rigidbody>();
        cube->addComponent<Explosion>();
        shelltest::advance(local, 1);
        EXPECT_EQ(!cube->activeSelf(), c.bursts);
        GameObject* pool = local.find("PiecePool");
        size_t pieces = pool ? pool->childCount() : 0;
        EXPECT_EQ(pieces, c.bursts ? 125u : 0u);
    }
}

TEST_F(ExplosionTest, OnePieceARowSitsHalfAPieceOffTheCentre) {
    Explosion* cube = makeCube({1, 1, 1});
    cube->cubesInRow = 1;
    e.step(0);
    cube->explode();
    auto pieces = livePieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(approximately(pieces[0]->position(), {0.9f, 0.9f, 0.9f}));
}

TEST_F(ExplosionTest, TemplateAndMaterialShapeThePieces) {
    GameObject* shard = e.createTemplate("Shard");
    shard->addComponent<MeshRenderer>()->mesh = "Cube";
    shard->addComponent<BoxCollider>();
    GameObject* look = e.createObject("Look");
    auto* mat = look->addComponent<MeshRenderer>();
    mat->color = {1, 0, 0, 1};
    mat->lit = false;

    Explosion* cube = makeCube({0, 3, 0});
    cube->cubesInRow = 2;
    cube->specialObject = shard;
    cube->customMat = mat;
    e.step(0);
    cube->explode();
    auto pieces = livePieces();
    ASSERT_EQ(pieces.size(), 8u);
    for (GameObject* p : pieces) {
        EXPECT_EQ(p->name(), "Shard(Clone)");
        EXPECT_EQ(p->getComponent<MeshRenderer>()->color, (Color{1, 0, 0, 1}));
        EXPECT_FALSE(p->getComponent<MeshRenderer>()->lit);
        EXPECT_EQ(p->getComponents<Rigidbody>().size(), 1u);
    }
}

TEST_F(ExplosionTest, LaterBurstsReuseThePiecesOfEarlierOnes) {
    Explosion* first = makeCube({0, 3, 0});
    Explosion* second = makeCube({5, 3, 0});
    Explosion* third = makeCube({10, 3, 0});
    e.step(0);
    first->explode();
    second->explode();
    EXPECT_EQ(pooledObjects(), 250u);  // two bursts at once need their own pieces
    shelltest::advance(e, 2.1f);
    ASSERT_TRUE(livePieces().empty());

    third->explode();
    EXPECT_EQ(livePieces().size(), 125u);
    EXPECT_EQ(pooledObjects(), 250u);
    // A reused piece starts again from rest, at its new place.
    for (GameObject* p : livePieces()) {
        EXPECT_EQ(p->getComponent<Rigidbody>()->velocity, Vector3{});
        EXPECT_NEAR(p->position().x, 10, 0.5f);
    }
}

TEST_F(ExplosionTest, ShatterBurstsItsCubeOnTheFirstFrame) {
    Explosion* cube = makeCube({0, 3, 0});
    cube->gameObject()->addComponent<Shatter>();
    EXPECT_TRUE(livePieces().empty());
    e.step(0);
    EXPECT_FALSE(cube->gameObject()->activeSelf());
    EXPECT_EQ(livePieces().size(), 125u);
}

TEST_F(ExplosionTest, ExplodeBlowsApartTheChildrenWithBodies) {
    e.physics().setGravity({0, 0, 0});
    GameObject* parent = e.createObject("Crate");
    parent->setPosition({0, 1, 0});
    auto* blast = parent->addComponent<Explode>();
    blast->minForce = blast->maxForce = 30;
    blast->radius = 5;
    auto child = [&](const char* name, Vector3 local, bool body) {
        GameObject* o = e.createObject(name, parent);
        o->setLocalPosition(local);
        return body ? o->addComponent<Rigidbody>() : nullptr;
    };
    Rigidbody* left = child("Left", {-1, 0, 0}, true);
    Rigidbody* up = child("Up", {0, 1, 0}, true);
    child("Plain", {1, 0, 0}, false);
    GameObject* lonely = e.createObject("Lonely");
    lonely->addComponent<Explode>()->maxForce = 30;

    e.step(0);  // first frame: the blast is added
    e.step(0);  // and acts in the next physics step
    EXPECT_LT(left->velocity.x, -0.1f);
    EXPECT_NEAR(left->velocity.y, 0, 1e-4f);  // no upward modifier
    EXPECT_GT(up->velocity.y, 0.1f);
    // Same distance, same strength: the same speed.
    EXPECT_NEAR(left->velocity.length(), up->velocity.length(), 1e-4f);
}

TEST_F(ExplosionTest, ExplodeMessageBreaksTheMeshIntoFragmentsOfItsColour) {
    struct Case {
        const char* mesh;
        size_t fragments;  // for the default of 24
    };
    for (const Case c : {Case{"Ring", 24}, Case{"Cube", 27}, Case{"Quad", 25}}) {
        SCOPED_TRACE(c.mesh);
        Engine local;
        local.time().setFixedStep(shelltest::kStep);
        GameObject* ring = local.createObject("Ring");
        ring->setPosition({0, 1, 0});
        ring->setLocalScale({0.3f, 0.3f, 0.3f});
        GameObject* breakable = local.createObject("Breakable", ring);
        auto* renderer = breakable->addComponent<MeshRenderer>();
        renderer->mesh = c.mesh;
        renderer->color = {0.9f, 0.2f, 0.1f, 1};
        const float life = breakable->addComponent<Explode>()->fragmentLife;
        local.step(0);

        local.broadcastMessage(breakable, "Explode");
        EXPECT_FALSE(renderer->enabled());
        GameObject* pool = local.find("PiecePool");
        ASSERT_NE(pool, nullptr);
        ASSERT_EQ(pool->childCount(), c.fragments);
        const Vector3 centre = breakable->position();
        auto spread = [&] {
            float sum = 0;
            for (GameObject* f : pool->children()) sum += distance(f->position(), centre);
            return sum;
        };
        for (GameObject* f : pool->children()) {
            EXPECT_EQ(f->getComponent<MeshRenderer>()->mesh, "Cube");
            EXPECT_EQ(f->getComponent<MeshRenderer>()->color, renderer->color);
            EXPECT_LT(f->localScale().x, 0.3f);
        }
        float before = spread();
        local.destroy(breakable);  // as the ring does right after breaking it
        shelltest::advance(local, 0.2f);
        EXPECT_GT(spread(), before);

        shelltest::advance(local, life - 0.25f);
        size_t live = 0;
        for (GameObject* f : pool->children()) live += f->activeInHierarchy();
        EXPECT_EQ(live, c.fragments);
        shelltest::advance(local, 0.1f);
        for (GameObject* f : pool->children()) EXPECT_FALSE(f->activeInHierarchy());
    }
}

TEST_F(ExplosionTest, ExplosionCustomizedThrowsAlongItsOwnAxesTiltsAndGoesAfterTwoSeconds) {
    e.physics().setGravity({0, 0, 0});
    GameObject* o = e.createObject("Plank");
    o->setLocalEulerAngles({0, 90, 0});  // its own X points along world -Z
    auto* thrower = o->addComponent<ExplosionCustomized>();
    thrower->force = {120, 0, 0};
    thrower->mass = 2;
    Ref<GameObject> ref(o);

    e.step(0);
    auto* body = o->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 2);
    e.step(0);
    // 120 over mass 2 for one step of 1/60 s.
    EXPECT_NEAR(body->velocity.z, -1, 0.05f);
    EXPECT_NEAR(body->velocity.x, 0, 1e-3f);

    shelltest::advance(e, 0.6f);
    Vector3 euler = o->localEulerAngles();
    float z = euler.z > 180 ? euler.z - 360 : euler.z;
    EXPECT_GE(z, -50.5f);
    EXPECT_LE(z, 49.5f);
    EXPECT_NEAR(std::fmod(euler.x + 360, 360), 0, 1e-2f);

    shelltest::advance(e, 2 - 0.6f - 2 * shelltest::kStep - 0.05f);
    EXPECT_TRUE(ref);
    shelltest::advance(e, 0.1f);
    EXPECT_FALSE(ref);
}

}  // namespace
