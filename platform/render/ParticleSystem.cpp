#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"

namespace engine {

namespace {

constexpr float kFadeShare = 0.3f;     // the last part of a life spent shrinking and fading
constexpr double kMinCycle = 0.01;     // keeps a looping play from bursting without end
constexpr double kCycleSlack = 1e-6;   // a cycle of 60 steps of 1/60 s ends on the 60th

// A bright, saturated colour of hue H in 0..1.
Color brightHue(float h, float alpha) {
    const float s = 0.8f, v = 1;
    float x = h * 6;
    int sector = static_cast<int>(x) % 6;
    float f = x - std::floor(x);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

Color mix(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace

// The pool's memory is taken when the system is made, untouched, so a first play neither
// allocates nor, for many systems made at once, fills pools that may never play.
void ParticleSystem::onCreate() { live_.pool.reserve(static_cast<size_t>(std::max(0, maxParticles))); }

void ParticleSystem::Play() {
    if (!isActiveAndEnabled()) return;
    // The pool is sized here, once; only a changed maxParticles sizes it again.
    const size_t capacity = static_cast<size_t>(std::max(0, maxParticles));
    if (live_.pool.size() != capacity) {
        live_.pool.resize(capacity);
        live_.pool.shrink_to_fit();
        live_.alive = std::min(live_.alive, static_cast<int>(capacity));
    }
    live_.emitting = true;
    live_.stopped = false;
    live_.cycleTime = 0;
    live_.emittedInCycle = 0;
    emit(burst);
}

void ParticleSystem::Stop() {
    live_.emitting = false;
    live_.stopped = true;
}

void ParticleSystem::onEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::onDisable() { clear(); }

void ParticleSystem::clear() {
    live_.alive = 0;
    live_.emitting = false;
    live_.stopped = false;
}

double ParticleSystem::cycleLength() const { return std::max(static_cast<double>(duration), kMinCycle); }

float ParticleSystem::endFade(float age) const {
    if (lifetime <= 0) return 0;
    return clamp01((1 - age / lifetime) / kFadeShare);
}

Color ParticleSystem::colorOf(const Particle& p) const {
    float t = lifetime > 0 ? clamp01(p.age / lifetime) : 1;
    Color c = randomHue ? p.color : mix(p.color, endColor, t);
    c.a *= endFade(p.age);
    return c;
}

float ParticleSystem::sizeOf(const Particle& p) const { return size * endFade(p.age); }

void ParticleSystem::onUpdate() {
    const float dt = engine().time().deltaTime();
    if (dt <= 0) return;

    const Vector3 pull = engine().physics().gravity() * gravity;
    for (int i = 0; i < live_.alive;) {
        Particle& p = live_.pool[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= lifetime) {
            p = live_.pool[static_cast<size_t>(--live_.alive)];
            continue;
        }
        p.velocity += pull * dt;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }

    if (!live_.emitting) return;
    const double cycle = cycleLength();
    live_.cycleTime += dt;
    while (live_.emitting) {
        // Rate emission counts whole particles due since the cycle began, so no fraction is
        // lost to rounding from frame to frame.
        double t = std::min(live_.cycleTime, cycle);
        double due = rate > 0 ? std::floor(rate * t + 1e-4) - live_.emittedInCycle : 0;
        if (due > 0) {
            const int n = static_cast<int>(std::min(due, static_cast<double>(INT_MAX - live_.emittedInCycle)));
            emit(n);
            live_.emittedInCycle += n;
        }
        if (live_.cycleTime < cycle - kCycleSlack) break;
        if (!loop) {
            live_.emitting = false;
            break;
        }
        live_.cycleTime -= cycle;
        live_.emittedInCycle = 0;
        emit(burst);
    }
}

void ParticleSystem::emit(int count) {
    const int capacity = static_cast<int>(live_.pool.size());
    count = std::min(count, capacity - live_.alive);
    if (count <= 0 || lifetime <= 0) return;

    GameObject* o = gameObject();
    const Vector3 origin = o->position();
    const Vector3 axis = (o->rotation() * Vector3::up()).normalized();
    // Two directions across the axis, for the cone.
    const Vector3 other = std::fabs(axis.x) < 0.9f ? Vector3::right() : Vector3::forward();
    const Vector3 u = cross(axis, other).normalized();
    const Vector3 v = cross(axis, u);
    const float cosMax = std::cos(std::clamp(spread, 0.f, 180.f) * kDeg2Rad);

    Random& random = engine().random();
    for (int k = 0; k < count; ++k) {
        Particle& p = live_.pool[static_cast<size_t>(live_.alive++)];
        // Even over the cone's cap: the cosine of the angle off the axis is uniform.
        float cosT = random.range(cosMax, 1.f);
        float sinT = std::sqrt(std::max(0.f, 1 - cosT * cosT));
        float phi = random.range(0.f, 2 * kPi);
        Vector3 dir = axis * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
        p.position = origin;
        p.velocity = dir * (speed * random.range(0.6f, 1.f));
        p.color = randomHue ? brightHue(random.value(), startColor.a) : startColor;
        p.age = 0;
        p.angle = random.range(0.f, 360.f);
        p.spin = random.range(-360.f, 360.f);
    }
}

}  // namespace engine
