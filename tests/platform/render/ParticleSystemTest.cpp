// Particle effects: how many particles a play emits and when (burst, rate, duration, loop),
// how long they live, Stop, gravity and the emission cone, colour and size over life, the
// pool's limit, the game clock, and what deactivation and cloning do.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "tests/support/TestKit.h"

using namespace engine;

namespace {

// Cases count time in frames of this step: 30 frames are 0.5 s, 60 frames are 1 s, and a rate of
// 60 adds one particle a frame.
constexpr float kStep = 1.f / 60;

// Each case gets a fresh engine with a fixed step and a seeded random source, so counts and
// directions repeat from run to run. Cases write the settings straight into the component's
// fields, then call Play and step frames.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(kStep);
        e.random().seed(5);
        emitter = e.createObject("WinningParticles");
        // Away from the origin, so a particle born at the world origin instead of at the emitter
        // would be noticed.
        emitter->setPosition({2, 3, 0});
        ps = emitter->addComponent<ParticleSystem>();
        ps->lifetime = 100;  // counts are about emission unless a case says otherwise
    }
    void frames(int n) { testkit::frames(e, n); }
    // Copies the living particles, which lie in the first aliveCount() entries of the pool. The
    // copy stays as it was while later frames move the pool's own particles, so a case can compare
    // before and after.
    std::vector<ParticleSystem::Particle> alive() const {
        return {ps->particles(), ps->particles() + ps->aliveCount()};
    }

    Engine e;
    GameObject* emitter = nullptr;
    ParticleSystem* ps = nullptr;
};

struct EmissionCase {
    const char* name;
    int burst;
    float rate;
    float duration;
    bool loop;
    // Frames stepped since the last check, then the particles expected alive.
    std::vector<std::pair<int, int>> checks;
};

// Counts follow burst + rate x seconds, with the rate ending at the duration unless looping. In
// burst_then_rate, 5 + 10 x 1 s = 15, then 25 at 2 s, and still 25 at 3 s. In the looping burst,
// 120 frames are 2 s, so bursts at 0, 0.5, 1, 1.5 and 2 s make 50.
const EmissionCase kEmission[] = {
    {"burst_only_at_play", 40, 0, 1, false, {{0, 40}, {90, 40}}},
    {"rate_over_duration_then_none", 0, 30, 1, false, {{0, 0}, {30, 15}, {30, 30}, {60, 30}}},
    {"burst_then_rate", 5, 10, 2, false, {{0, 5}, {60, 15}, {60, 25}, {60, 25}}},
    // A loop of 0.5 s bursts again at 0.5 s, not a frame before.
    {"without_loop_one_burst", 10, 0, 0.5f, false, {{0, 10}, {29, 10}, {1, 10}}},
    {"loop_bursts_every_cycle_looping", 10, 0, 0.5f, true, {{0, 10}, {29, 10}, {1, 20}, {90, 50}}},
    {"loop_keeps_rate_going", 0, 20, 1, true, {{60, 20}, {60, 40}, {60, 60}}},
};

// GoogleTest finds this by argument type, so it must stay in the struct's namespace; a failure
// then shows the case's name instead of raw bytes.
void PrintTo(const EmissionCase& c, std::ostream* os) { *os << c.name; }

class Emission : public Particles, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(Emission, CountsFollowBurstRateAndDuration) {
    const EmissionCase& c = GetParam();
    ps->burst = c.burst;
    ps->rate = c.rate;
    ps->duration = c.duration;
    ps->loop = c.loop;
    frames(1);  // started, as a scene's effect is long before the win
    ps->Play();
    int frame = 0;
    for (auto [n, expected] : c.checks) {
        frames(n);
        frame += n;
        EXPECT_EQ(ps->aliveCount(), expected) << "after " << frame << " frames";
    }
    // Still playing even where emission is over, because the lifetime of 100 s keeps particles
    // alive.
    EXPECT_TRUE(ps->isPlaying());
    // The margin absorbs float rounding when the frames add up to exactly the duration, as 30
    // frames do for 0.5 s, where emission must already have ended.
    EXPECT_EQ(ps->isEmitting(), c.loop || frame * kStep < c.duration - 1e-4f);
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ParticleSystem, Emission, ::testing::ValuesIn(kEmission),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, ParticlesLiveTheirLifetimeThenThePlayEnds) {
    ps->lifetime = 0.5f;
    ps->duration = 0.25f;
    ps->burst = 10;
    ps->Play();
    // 29 frames are 0.483 s, just short of the 0.5 s lifetime, and two more make 0.517 s. Emission
    // ended at 0.25 s, so here the living particles alone keep the play going.
    frames(29);
    EXPECT_EQ(ps->aliveCount(), 10);
    EXPECT_TRUE(ps->isPlaying());
    frames(2);
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, StopEndsEmissionAndTheAliveFinish) {
    ps->lifetime = 1;
    ps->rate = 60;
    ps->loop = true;
    ps->Play();
    frames(30);
    const int before = ps->aliveCount();
    EXPECT_EQ(before, 30);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    // Stop ends the play at once although 30 particles are still alive, unlike a duration running
    // out, where the play lasts until the last particle dies.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->aliveCount(), before);
    frames(20);
    EXPECT_EQ(ps->aliveCount(), before) << "none are added";
    // 61 frames after Stop, so even the youngest particle is past its lifetime of 1 s.
    frames(41);
    EXPECT_EQ(ps->aliveCount(), 0);
    ps->Play();
    frames(10);
    EXPECT_EQ(ps->aliveCount(), 10) << "a stopped effect plays again";
}

TEST_F(Particles, LeaveAlongTheEmittersUpInsideTheCone) {
    ps->burst = 200;
    ps->gravity = 0;
    ps->speed = 4;
    ps->spread = 35;
    emitter->setLocalEulerAngles({0, 0, 90});  // local up is world -X
    ps->Play();
    const Vector3 axis = emitter->rotation() * Vector3::up();
    float widest = 0;
    for (const auto& p : alive()) {
        // No frame has been stepped since Play, so the burst is still exactly at its birthplace.
        EXPECT_EQ(p.position, emitter->position());
        float speed = p.velocity.length();
        // Speeds vary between 60% and 100% of the setting: 2.4 to 4 here.
        EXPECT_GE(speed, 0.6f * 4 - 1e-4f);
        EXPECT_LE(speed, 4 + 1e-4f);
        // Rounding can push the dot product slightly past 1, where acos gives NaN; std::max would
        // then keep the old value and hide that particle, hence the clamp.
        widest = std::max(widest, std::acos(std::clamp(dot(p.velocity / speed, axis), -1.f, 1.f)) * kRad2Deg);
    }
    EXPECT_LE(widest, 35.01f);
    EXPECT_GT(widest, 25) << "the cone is filled, not only its axis";
}

TEST_F(Particles, GravityIsTheWorldsTimesTheMultiplier) {
    struct Case {
        Vector3 world;
        float multiplier;
    };
    for (Case c : {Case{{0, -9.81f, 0}, 1}, Case{{0, -9.81f, 0}, 0}, Case{{0, 0, -2}, 3}}) {
        e.physics().setGravity(c.world);
        ps->gravity = c.multiplier;
        ps->spread = 0;
        ps->speed = 5;
        ps->burst = 3;
        ps->Play();
        std::vector<ParticleSystem::Particle> start = alive();
        frames(30);
        std::vector<ParticleSystem::Particle> later = alive();
        ASSERT_EQ(later.size(), start.size());
        // Velocity gained in 30 frames, or 0.5 s: -9.81 x 1 x 0.5 = -4.905 along y in the first
        // case, and -2 x 3 x 0.5 = -3 along z in the last.
        const Vector3 expected = c.world * (c.multiplier * 30 * kStep);
        // Pairs particles by index, which holds because none are born or die between the two
        // copies.
        for (size_t i = 0; i < later.size(); ++i) {
            EXPECT_TRUE(approximately(later[i].velocity - start[i].velocity, expected, 1e-3f))
                << "gravity " << c.world.z << "/" << c.world.y << " x " << c.multiplier;
        }
        emitter->setActive(false);  // clears for the next case
        emitter->setActive(true);
    }
}

TEST_F(Particles, ColourMovesToTheEndColourAndFadesWithTheSizeAtTheEnd) {
    ps->lifetime = 1;
    ps->size = 0.2f;
    ps->startColor = {1, 0, 0, 1};
    ps->endColor = {0, 0, 1, 0.5f};
    // Built by hand and never played: colour and size are worked out from the age and the
    // component's settings. With a lifetime of 1, the age is also the fraction of life spent.
    ParticleSystem::Particle p;
    p.color = ps->startColor;
    struct Case {
        float age;
        Color color;
        float size;
    };
    // Colour blends evenly over the whole life, while alpha and size also shrink to nothing over
    // the last 30%. At 0.85 the blended alpha is 1 - 0.5 x 0.85 = 0.575 and the fade is 0.15 / 0.3
    // = 0.5, which also halves the size to 0.1.
    const Case cases[] = {
        {0, {1, 0, 0, 1}, 0.2f},
        {0.5f, {0.5f, 0, 0.5f, 0.75f}, 0.2f},
        {0.7f, {0.3f, 0, 0.7f, 0.65f}, 0.2f},
        {0.85f, {0.15f, 0, 0.85f, 0.575f * 0.5f}, 0.1f},
        {1, {0, 0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        p.age = c.age;
        Color got = ps->colorOf(p);
        EXPECT_NEAR(got.r, c.color.r, 1e-4f) << c.age;
        EXPECT_NEAR(got.b, c.color.b, 1e-4f) << c.age;
        EXPECT_NEAR(got.a, c.color.a, 1e-4f) << c.age;
        EXPECT_NEAR(ps->sizeOf(p), c.size, 1e-4f) << c.age;
    }
}

TEST_F(Particles, RandomHuesAreBrightAndDiffer) {
    ps->randomHue = true;
    ps->startColor = {1, 1, 1, 0.9f};
    ps->burst = 50;
    ps->Play();
    int reddish = 0, greenish = 0, blueish = 0;
    for (const auto& p : alive()) {
        Color c = ps->colorOf(p);
        // A full-strength hue has its largest channel at 1, whichever channel that is; alpha still
        // comes from the start colour.
        EXPECT_NEAR(std::max({c.r, c.g, c.b}), 1, 1e-4f);
        EXPECT_NEAR(c.a, 0.9f, 1e-4f);
        reddish += c.r == 1;
        greenish += c.g == 1;
        blueish += c.b == 1;
    }
    EXPECT_GT(reddish, 0);
    EXPECT_GT(greenish, 0);
    EXPECT_GT(blueish, 0);
}

TEST_F(Particles, PoolHoldsAtMostMaxParticlesAndIsReused) {
    ps->maxParticles = 50;
    ps->lifetime = 0.5f;
    // More than the pool holds, so the surplus 30 are dropped. The rate would keep 120 x 0.5 = 60
    // alive, also above 50, so the pool stays full once the burst has died.
    ps->burst = 80;
    ps->rate = 120;
    ps->loop = true;
    ps->Play();
    EXPECT_EQ(ps->aliveCount(), 50);
    const ParticleSystem::Particle* pool = ps->particles();
    // 200 frames are over six lifetimes, so the places are refilled many times.
    for (int i = 0; i < 200; ++i) {
        frames(1);
        ASSERT_LE(ps->aliveCount(), 50);
    }
    EXPECT_EQ(ps->aliveCount(), 50) << "dead particles make room for new ones";
    ps->Play();
    EXPECT_EQ(ps->particles(), pool) << "the pool is made once";

    // The limit is lowered after the pool was made, and must still hold for the next play.
    ps->maxParticles = 0;
    ps->Play();
    EXPECT_EQ(ps->aliveCount(), 0);
    frames(5);
    EXPECT_EQ(ps->aliveCount(), 0);
}

TEST_F(Particles, TimeScaleZeroFreezesTheEffect) {
    ps->burst = 5;
    ps->rate = 60;
    ps->Play();
    frames(10);
    std::vector<ParticleSystem::Particle> before = alive();
    e.time().setTimeScale(0);
    frames(60);
    std::vector<ParticleSystem::Particle> after = alive();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].position, before[i].position);
        EXPECT_EQ(after[i].age, before[i].age);
    }
    // The 60 frozen frames are not made up for: ten frames at 60 a second add just ten particles.
    e.time().setTimeScale(1);
    frames(10);
    EXPECT_EQ(ps->aliveCount(), static_cast<int>(before.size()) + 10);
}

TEST_F(Particles, DeactivationClearsAndStopsEmitting) {
    ps->burst = 10;
    ps->rate = 60;
    ps->loop = true;
    ps->Play();
    frames(10);
    emitter->setActive(false);
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();  // as a named message to an inactive object would
    frames(30);
    EXPECT_EQ(ps->aliveCount(), 0);
    emitter->setActive(true);
    frames(30);
    EXPECT_EQ(ps->aliveCount(), 0) << "without playOnAwake it waits for Play";

    // Takes effect at the next activation, which bursts at once, without a frame being stepped.
    ps->playOnAwake = true;
    emitter->setActive(false);
    emitter->setActive(true);
    EXPECT_EQ(ps->aliveCount(), 10);
    // Disabling the component alone clears the particles, as deactivating its object does.
    ps->setEnabled(false);
    EXPECT_EQ(ps->aliveCount(), 0);
}

TEST_F(Particles, ACloneKeepsTheSettingsButNotTheParticles) {
    ps->burst = 12;
    ps->randomHue = true;
    ps->Play();
    // Cloned in the middle of a play, so the copy has living particles it could wrongly take over.
    GameObject* copy = e.instantiate(*emitter);
    auto* cps = copy->getComponent<ParticleSystem>();
    ASSERT_NE(cps, nullptr);
    EXPECT_EQ(cps->aliveCount(), 0);
    EXPECT_FALSE(cps->isPlaying());
    EXPECT_TRUE(cps->randomHue);
    cps->Play();
    EXPECT_EQ(cps->aliveCount(), 12);
    EXPECT_EQ(ps->aliveCount(), 12);
}

TEST_F(Particles, PlayAndStopAreNamedMessagesAndRunsRepeatUnderOneSeed) {
    registerPlatformTypes();
    const TypeInfo* type = Registry::find("ParticleSystem");
    ASSERT_NE(type, nullptr);
    for (const char* f : {"playOnAwake", "loop", "duration", "rate", "burst", "lifetime", "speed", "spread",
                          "gravity", "size", "startColor", "endColor", "randomHue", "maxParticles"})
        EXPECT_NE(type->field(f), nullptr) << f;

    // One whole run under a seed. Switching the object off and on at the end drops the particles
    // Stop leaves alive, so the next run starts empty.
    auto run = [&](uint32_t seed) {
        e.random().seed(seed);
        ps->burst = 4;
        EXPECT_TRUE(e.sendMessage(emitter, "Play"));
        frames(5);
        std::vector<ParticleSystem::Particle> out = alive();
        EXPECT_TRUE(e.sendMessage(emitter, "Stop"));
        EXPECT_FALSE(ps->isEmitting());
        emitter->setActive(false);
        emitter->setActive(true);
        return out;
    };
    // All particles start at the emitter, so positions differ between seeds just because the run
    // steps five frames first.
    auto a = run(9), b = run(9), c = run(10);
    ASSERT_EQ(a.size(), 4u);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_NE(a[0].position, c[0].position);
}

}  // namespace
