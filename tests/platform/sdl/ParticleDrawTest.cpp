// Particles drawn by the headless front end: camera-facing squares of their colour at
// their world place, sorted with the meshes by distance, shrinking and fading at the end of
// their life, and gone with their object.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdl/Frontend.h"

using namespace engine;

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};

// An orthographic camera at z = -10 showing 100 pixels per world unit at 720 x 1280, so
// world (x, y) is screen (360 + 100 x, 640 + 100 y); a still particle of edge 1 at (1, 2):
// a square 100 pixels across (turned any way) round the screen point (460, 840).
class ParticleDraw : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(1.f / 60);
        e.random().seed(1);
        FrontendOptions o;
        o.headless = true;
        std::string error;
        frontend = Frontend::create(e, o, error);
        ASSERT_TRUE(frontend) << error;
        GameObject* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 0, -10});
        Camera* c = cam->addComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 6.4f;
        c->backgroundColor = Color(0, 0, 1);

        emitter = e.createObject("WinningParticles");
        emitter->setPosition({1, 2, 0});
        ps = emitter->addComponent<ParticleSystem>();
        ps->burst = 1;
        ps->speed = 0;
        ps->gravity = 0;
        ps->size = 1;
        ps->lifetime = 1;
        ps->startColor = ps->endColor = Color(1, 0, 0);
    }
    void cube(float z, Color c) {
        GameObject* o = e.createObject("Cube");
        o->setPosition({1, 2, z});
        o->setLocalScale({0.6f, 0.6f, 0.6f});
        auto* m = o->addComponent<MeshRenderer>();
        m->color = c;
        m->lit = false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            e.update(1.f / 60);
            frontend->render();
            e.endFrame();
        }
    }
    ::testing::AssertionResult at(int x, int y, Rgb expected, int tolerance = 3) {
        std::vector<unsigned char> v;
        if (!frontend->readPixels(x, y, 1, 1, v)) return ::testing::AssertionFailure() << "no frame";
        for (size_t i = 0; i < 3; ++i)
            if (std::abs(v[i] - expected[i]) > tolerance)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(v[0]) << " "
                                                     << int(v[1]) << " " << int(v[2]);
        return ::testing::AssertionSuccess();
    }

    Engine e;
    std::unique_ptr<Frontend> frontend;
    GameObject* emitter = nullptr;
    ParticleSystem* ps = nullptr;
};

TEST_F(ParticleDraw, AParticleIsASquareOfItsColourAtItsPlace) {
    ps->Play();
    frames(1);
    EXPECT_TRUE(at(460, 840, kRed));
    EXPECT_TRUE(at(460 + 40, 840 - 20, kRed));
    EXPECT_TRUE(at(460 + 80, 840, kBlue));
    EXPECT_TRUE(at(360, 640, kBlue));
}

TEST_F(ParticleDraw, MeshesNearerTheCameraCoverItAndFartherOnesDoNot) {
    cube(-5, Color(0, 1, 0));  // 60 pixels across, in front
    cube(5, Color(1, 1, 1));   // behind the particle
    ps->Play();
    frames(1);
    EXPECT_TRUE(at(460, 840, kGreen));
    EXPECT_TRUE(at(460 + 40, 840, kRed)) << "the particle shows round the nearer cube, over the farther one";
}

TEST_F(ParticleDraw, ItShrinksAndFadesAtTheEndOfItsLife) {
    ps->Play();
    frames(51);  // 0.85 of its life: half its edge, half its alpha
    EXPECT_TRUE(at(460, 840, {128, 0, 128}, 8));
    EXPECT_TRUE(at(460 + 40, 840, kBlue));
    frames(10);
    EXPECT_TRUE(at(460, 840, kBlue)) << "gone at the end of its life";
}

TEST_F(ParticleDraw, NothingIsDrawnOnceItsObjectIsInactive) {
    ps->Play();
    frames(1);
    emitter->setActive(false);
    frames(1);
    EXPECT_TRUE(at(460, 840, kBlue));
}

}  // namespace
