// Cube bursts, Shatter, the children's blast and the mesh breaking of Explode, and the thrown
// objects of ExplosionCustomized.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "runner/Explode.h"
#include "runner/Explosion.h"
#include "runner/PiecePool.h"
#include "tests/shell/ShellTestUtil.h"
#include "tests/support/SceneText.h"

using namespace engine;

namespace {

// Loads small JSON scenes into a real engine and checks how objects burst, break or get thrown. A
// typical test loads its scene, runs one frame so the components can set themselves up, sets off
// the effect and then reads positions, velocities and counts. Pieces are children of an object
// named PiecePool and are switched off rather than destroyed, so the active ones are counted apart
// from all those made. Game types are registered before any scene names them, and a fixed step and
// random seed make runs repeatable.
class ExplosionTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerGameTypes();
        e.time().setFixedStep(shelltest::kStep);
        e.random().seed(7);
    }

    // Loads the scene of OBJECTS (a JSON list) into ENGINE, with the named TEMPLATES.
    static void load(Engine& engine, const std::string& objects, const std::map<std::string, std::string>& templates = {}) {
        // ASSERT_TRUE needs a function that returns void, so a failed load is reported through the
        // test and not as a result.
        ASSERT_TRUE(scenetext::load(engine, "{\"objects\": " + objects + "}", templates));
    }
    void load(const std::string& objects, const std::map<std::string, std::string>& templates = {}) {
        load(e, objects, templates);
    }
    Explosion* cube(const char* name = "Cube") { return e.find(name)->getComponent<Explosion>(); }

    // The pieces in the scene now.
    std::vector<GameObject*> livePieces() {
        std::vector<GameObject*> out;
        // A scene without a pool object counts as having no pieces.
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

// A collectible cube: a trigger box with the burst (its EXTRA fields after it), floating at AT.
std::string cubeObject(const std::string& name, const std::string& at, const std::string& extra = "",
                       const std::string& moreComponents = "") {
    // EXTRA lands inside the Explosion component's braces and the further components after them,
    // so each must begin with its own comma.
    return R"({"name": ")" + name + R"(", "position": )" + at + R"(, "scale": [0.5, 0.5, 0.5], "components": [
        {"type": "BoxCollider", "isTrigger": true}, {"type": "Explosion")" + extra + "}" + moreComponents + "]}";
}

TEST_F(ExplosionTest, DefaultBurstIs125BlueSpheresCentredOnTheCubeGoneAfterTwoSeconds) {
    const Vector3 at{1, 2, 3};
    load("[" + cubeObject("Cube", "[1, 2, 3]") + "]");
    Explosion* cube = this->cube();
    e.step(0);  // first frame: the grid's pivot
    // Half the grid's width: 5 pieces of 0.2 make 1, and half of that is 0.5.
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
        // Each coordinate must be a whole number of pieces from the corner. On x the corner is at
        // 0.5, so a piece at 0.9 is in cell 2.
        EXPECT_TRUE(approximately(cell, {std::round(cell.x), std::round(cell.y), std::round(cell.z)}, 1e-3f));
        cells.insert({int(std::lround(cell.x)), int(std::lround(cell.y)), int(std::lround(cell.z))});
    }
    // The set drops duplicates, so 125 entries mean that no two pieces share a cell. Tuples sort
    // by x, then y, then z, which makes the first and last entries the grid's opposite corners.
    EXPECT_EQ(cells.size(), 125u);
    EXPECT_EQ(*cells.begin(), std::make_tuple(0, 0, 0));
    EXPECT_EQ(*cells.rbegin(), std::make_tuple(4, 4, 4));

    // The two advances stop at 1.95 and 2.05 seconds, either side of the two-second life.
    shelltest::advance(e, 1.95f);
    EXPECT_EQ(livePieces().size(), 125u);
    shelltest::advance(e, 0.1f);
    EXPECT_TRUE(livePieces().empty());
}

TEST_F(ExplosionTest, PiecesFlyApartAndFallUnderGravity) {
    const Vector3 at{0, 5, 0};
    load("[" + cubeObject("Cube", "[0, 5, 0]") + "]");
    Explosion* cube = this->cube();
    e.step(0);
    cube->explode();
    // Mean distance of the live pieces from the cube's centre. It divides by their number, so it
    // needs at least one.
    auto spread = [&] {
        float sum = 0;
        for (GameObject* p : livePieces()) sum += distance(p->position(), at);
        return sum / static_cast<float>(livePieces().size());
    };
    float before = spread();
    shelltest::advance(e, 0.2f);
    EXPECT_GT(spread(), before + 0.3f);

    // This makes 1.5 seconds in all: long enough to fall, but short of the two-second life, so the
    // loop still has pieces to check.
    shelltest::advance(e, 1.3f);
    for (GameObject* p : livePieces()) {
        EXPECT_LT(p->position().y, at.y - 1);
        EXPECT_LT(p->getComponent<Rigidbody>()->velocity.y, 0);
    }
}

TEST_F(ExplosionTest, BlastPushesBodiesWithinItsRadiusOnly) {
    load("[" + cubeObject("Cube", "[0, 0, 0]") + R"(,
      {"name": "Near", "position": [2, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody"}]},
      {"name": "Far", "position": [6, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody"}]}])");
    Explosion* cube = this->cube();
    // Without gravity any velocity comes from the blast, and the far body can be compared with
    // exactly zero.
    e.physics().setGravity({0, 0, 0});
    Rigidbody* near = e.find("Near")->getComponent<Rigidbody>();
    Rigidbody* far = e.find("Far")->getComponent<Rigidbody>();
    e.step(0);
    cube->explode();
    // The blast's push shows in the velocities only after a physics step.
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
    // The near misses show that the name must match in full and in case. In the last case both
    // objects are called Cube.
    for (const Case c : {Case{"Floor", true}, Case{"Floor (1)", false}, Case{"floor", false}, Case{"Cube", false}}) {
        SCOPED_TRACE(c.other);
        // Each case has its own engine, so neither objects nor pooled pieces carry over. The types
        // registered in SetUp serve it too.
        Engine local;
        local.time().setFixedStep(shelltest::kStep);
        // The cube drops onto it from above.
        load(local, R"([{"name": ")" + std::string(c.other) + R"(", "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
                       )" + cubeObject("Cube", "[0, 2, 0]", "", R"(, {"type": "Rigidbody"})") + "]");
        GameObject* cube = nullptr;
        // Looked up by component, because a search for the name Cube could return the other object
        // in the last case.
        for (GameObject* o : local.roots())
            if (o->getComponent<Explosion>()) cube = o;
        ASSERT_NE(cube, nullptr);
        // With unit boxes the cube's underside starts at 1.75 and the other's top is at 0.5, so
        // one second has to cover a fall of 1.25.
        shelltest::advance(local, 1);
        EXPECT_EQ(!cube->activeSelf(), c.bursts);
        GameObject* pool = local.find("PiecePool");
        size_t pieces = pool ? pool->childCount() : 0;
        EXPECT_EQ(pieces, c.bursts ? 125u : 0u);
    }
}

TEST_F(ExplosionTest, OnePieceARowSitsHalfAPieceOffTheCentre) {
    load("[" + cubeObject("Cube", "[1, 1, 1]", R"(, "cubesInRow": 1)") + "]");
    Explosion* cube = this->cube();
    e.step(0);
    cube->explode();
    auto pieces = livePieces();
    ASSERT_EQ(pieces.size(), 1u);
    // Half of a one-piece row is 0.1, so the piece's own centre goes to 1 - 0.1 = 0.9. The default
    // grid is offset in the same way and runs from -0.5 to 0.3 around its cube.
    EXPECT_TRUE(approximately(pieces[0]->position(), {0.9f, 0.9f, 0.9f}));
}

TEST_F(ExplosionTest, TemplateAndMaterialShapeThePieces) {
    load("[" + cubeObject("Cube", "[0, 3, 0]", R"(, "cubesInRow": 2, "specialObject": {"template": "Shard"},
                                                    "customMat": {"ref": "Look"})") + R"(,
          {"name": "Look", "components": [{"type": "MeshRenderer", "color": [1, 0, 0, 1], "lit": false}]}])",
         {{"Shard", R"({"object": {"name": "Shard", "components": [
             {"type": "MeshRenderer", "mesh": "Cube"}, {"type": "BoxCollider"}]}})"}});
    Explosion* cube = this->cube();
    e.step(0);
    cube->explode();
    auto pieces = livePieces();
    ASSERT_EQ(pieces.size(), 8u);
    for (GameObject* p : pieces) {
        EXPECT_EQ(p->name(), "Shard(Clone)");
        EXPECT_EQ(p->getComponent<MeshRenderer>()->color, (Color{1, 0, 0, 1}));
        EXPECT_FALSE(p->getComponent<MeshRenderer>()->lit);
        // The template has no body, so the burst must add one, and exactly one. The colour and
        // unlit look come from the referenced object's renderer, not from the template.
        EXPECT_EQ(p->getComponents<Rigidbody>().size(), 1u);
    }
}

TEST_F(ExplosionTest, LaterBurstsReuseThePiecesOfEarlierOnes) {
    load("[" + cubeObject("First", "[0, 3, 0]") + ", " + cubeObject("Second", "[5, 3, 0]") + ", " +
         cubeObject("Third", "[10, 3, 0]") + "]");
    Explosion *first = cube("First"), *second = cube("Second"), *third = cube("Third");
    e.step(0);
    first->explode();
    second->explode();
    EXPECT_EQ(pooledObjects(), 250u);  // two bursts at once need their own pieces
    // 2.1 seconds outlast the life of both bursts, so all 250 pieces are switched off but still in
    // the pool.
    shelltest::advance(e, 2.1f);
    ASSERT_TRUE(livePieces().empty());

    third->explode();
    EXPECT_EQ(livePieces().size(), 125u);
    EXPECT_EQ(pooledObjects(), 250u);
    // A reused piece starts again from rest, at its new place.
    for (GameObject* p : livePieces()) {
        // Read before the next physics step, so the new blast has not acted yet and any speed here
        // would be left over from the earlier burst.
        EXPECT_EQ(p->getComponent<Rigidbody>()->velocity, Vector3{});
        // The earlier cubes stood at x 0 and 5, so a piece left at its old place falls outside
        // this range.
        EXPECT_NEAR(p->position().x, 10, 0.5f);
    }
}

TEST_F(ExplosionTest, ShatterBurstsItsCubeOnTheFirstFrame) {
    load("[" + cubeObject("Cube", "[0, 3, 0]", "", R"(, {"type": "Shatter"})") + "]");
    Explosion* cube = this->cube();
    // Loading alone must not burst the cube. Setting up the grid and bursting it both happen in
    // the single frame below.
    EXPECT_TRUE(livePieces().empty());
    e.step(0);
    EXPECT_FALSE(cube->gameObject()->activeSelf());
    EXPECT_EQ(livePieces().size(), 125u);
}

// Equal minimum and maximum force take the chance out of the blast. Left and Up both lie one unit
// from the crate, on different axes, so their speeds can be compared. Plain has no body and Lonely
// has no children, and the blast has to cope with both.
TEST_F(ExplosionTest, ExplodeBlowsApartTheChildrenWithBodies) {
    load(R"([
      {"name": "Crate", "position": [0, 1, 0],
       "components": [{"type": "Explode", "minForce": 30, "maxForce": 30, "radius": 5}],
       "children": [
         {"name": "Left", "position": [-1, 0, 0], "components": [{"type": "Rigidbody"}]},
         {"name": "Up", "position": [0, 1, 0], "components": [{"type": "Rigidbody"}]},
         {"name": "Plain", "position": [1, 0, 0]}]},
      {"name": "Lonely", "components": [{"type": "Explode", "maxForce": 30}]}])");
    e.physics().setGravity({0, 0, 0});
    Rigidbody* left = e.find("Crate/Left")->getComponent<Rigidbody>();
    Rigidbody* up = e.find("Crate/Up")->getComponent<Rigidbody>();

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
    // Cube and Quad give slightly more than the 24 asked for: 27 is 3 cubed and 25 is 5 squared,
    // the smallest cube and square that are not below 24.
    for (const Case c : {Case{"Ring", 24}, Case{"Cube", 27}, Case{"Quad", 25}}) {
        SCOPED_TRACE(c.mesh);
        Engine local;
        local.time().setFixedStep(shelltest::kStep);
        load(local, R"([{"name": "Ring", "position": [0, 1, 0], "scale": [0.3, 0.3, 0.3], "children": [
            {"name": "Breakable", "components": [
              {"type": "MeshRenderer", "mesh": ")" + std::string(c.mesh) + R"(", "color": [0.9, 0.2, 0.1, 1]},
              {"type": "Explode"}]}]}])");
        GameObject* breakable = local.find("Ring/Breakable");
        auto* renderer = breakable->getComponent<MeshRenderer>();
        // Copied now, because the component is destroyed before its fragments run out.
        const float life = breakable->getComponent<Explode>()->fragmentLife;
        local.step(0);

        local.broadcastMessage(breakable, "Explode");
        EXPECT_FALSE(renderer->enabled());
        GameObject* pool = local.find("PiecePool");
        ASSERT_NE(pool, nullptr);
        ASSERT_EQ(pool->childCount(), c.fragments);
        // Also a copy, since the spread is measured again after the object is gone.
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
        // The fragments belong to the pool and not to the broken object, so they must fly on and
        // run out their life without it.
        local.destroy(breakable);  // as the ring does right after breaking it
        shelltest::advance(local, 0.2f);
        EXPECT_GT(spread(), before);

        // 0.2 plus life - 0.25 stops 0.05 seconds before the end, when every fragment must still
        // be live. The next advance goes 0.05 past it.
        shelltest::advance(local, life - 0.25f);
        size_t live = 0;
        for (GameObject* f : pool->children()) live += f->activeInHierarchy();
        EXPECT_EQ(live, c.fragments);
        shelltest::advance(local, 0.1f);
        for (GameObject* f : pool->children()) EXPECT_FALSE(f->activeInHierarchy());
    }
}

TEST_F(ExplosionTest, ExplosionCustomizedThrowsAlongItsOwnAxesTiltsAndGoesAfterTwoSeconds) {
    // Its own X points along world -Z.
    load(R"([{"name": "Plank", "rotation": [0, 90, 0],
              "components": [{"type": "ExplosionCustomized", "force": [120, 0, 0], "mass": 2}]}])");
    e.physics().setGravity({0, 0, 0});
    GameObject* o = e.find("Plank");
    // Turns false once the object is destroyed, so the test can ask about it without touching a
    // dead pointer.
    Ref<GameObject> ref(o);

    // The first frame adds the body with its mass. The throw shows in the velocity after the
    // second.
    e.step(0);
    auto* body = o->getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 2);
    // 120 / 2 / 60 gives a speed of 1, and the quarter turn about Y points it along -Z.
    e.step(0);
    // 120 over mass 2 for one step of 1/60 s.
    EXPECT_NEAR(body->velocity.z, -1, 0.05f);
    EXPECT_NEAR(body->velocity.x, 0, 1e-3f);

    shelltest::advance(e, 0.6f);
    Vector3 euler = o->localEulerAngles();
    // Brings an angle given as 0 to 360 into -180 to 180, so that 310 reads as -50 and the tilt
    // can be checked as one range.
    float z = euler.z > 180 ? euler.z - 360 : euler.z;
    EXPECT_GE(z, -50.5f);
    EXPECT_LE(z, 49.5f);
    EXPECT_NEAR(std::fmod(euler.x + 360, 360), 0, 1e-2f);

    // Takes off the 0.6 seconds and the two single frames already run, so this stops at 1.95
    // seconds. The last advance reaches 2.05, when the object must be gone.
    shelltest::advance(e, 2 - 0.6f - 2 * shelltest::kStep - 0.05f);
    EXPECT_TRUE(ref);
    shelltest::advance(e, 0.1f);
    EXPECT_FALSE(ref);
}

}  // namespace
