#pragma once
// A particle effect (the model; drawing is the front end's): small world-space particles
// thrown out of the object in a cone around its local up, pulled by world gravity, changing
// colour over their life and shrinking and fading out at its end. Confetti for a win.
// Particles live in a pool whose memory is taken when the system is made and which is
// filled at the first play: nothing is allocated per particle or per frame. Everything
// runs on the game clock, so the effect stands still at time scale 0; directions and hues
// come from the engine's random service. Deactivating the object (or disabling the
// component) ends the play and clears its particles.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace engine {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position;  // world space
        Vector3 velocity;
        Color color;       // the colour it was given; see colorOf for the one shown
        float age = 0;     // seconds since emission
        float spin = 0;    // degrees per second the drawn quad turns
        float angle = 0;   // degrees, in the camera's plane
    };

    // Plays when the object becomes active.
    bool playOnAwake = false;
    // Emission starts over after each duration, burst included.
    bool loop = false;
    // Seconds of emission per play (below 0.01 counts as 0.01).
    float duration = 1;
    // Particles per second while emitting.
    float rate = 0;
    // Particles emitted at once when a play (or loop) starts.
    int burst = 0;
    // Seconds each particle lives.
    float lifetime = 1.5f;
    // Launch speed; each particle leaves at 60-100 % of it, so a burst fills its cone instead
    // of forming a shell.
    float speed = 5;
    // Half-angle of the cone in degrees.
    float spread = 35;
    // A multiple of the physics' world gravity.
    float gravity = 1;
    // Edge of a particle in world units.
    float size = 0.15f;
    // A particle's colour moves from startColor to endColor over its life (alpha included), and
    // fades out over the last 30 %.
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    // Each particle takes a bright colour of a random hue instead (with startColor's alpha) and
    // keeps it: confetti.
    bool randomHue = false;
    // Particles alive at once; emission beyond is dropped.
    int maxParticles = 300;
    // Drawn among the sprites by sortingLayer and sortingOrder (as a sprite renderer's; a pour
    // between a bowl and its contents) instead of among the meshes.
    bool inSpriteOrder = false;
    int sortingLayer = 0;
    int sortingOrder = 0;

    // Starts a play: the burst now, then rate emission for duration seconds. A play while
    // one runs starts over. Nothing happens on an inactive object or disabled component.
    void Play();
    // Ends emission; the particles alive finish their life.
    void Stop();

    // Emitting, or showing particles of a play that was not stopped.
    bool isPlaying() const { return live_.emitting || (live_.alive > 0 && !live_.stopped); }
    bool isEmitting() const { return live_.emitting; }
    int aliveCount() const { return live_.alive; }
    // The particles alive, in no particular order.
    const Particle* particles() const { return live_.pool.data(); }

    // What the front end draws for particle P: its colour and edge at its age.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

    static void describe(TypeBuilder<ParticleSystem>& b) {
        b.name("ParticleSystem")
            .field("playOnAwake", &ParticleSystem::playOnAwake)
            .field("loop", &ParticleSystem::loop)
            .field("duration", &ParticleSystem::duration)
            .field("rate", &ParticleSystem::rate).range(0, 10000)
            .field("burst", &ParticleSystem::burst).range(0, 10000)
            .field("lifetime", &ParticleSystem::lifetime)
            .field("speed", &ParticleSystem::speed)
            .field("spread", &ParticleSystem::spread)
            .field("gravity", &ParticleSystem::gravity)
            .field("size", &ParticleSystem::size).range(0, 100)
            .field("startColor", &ParticleSystem::startColor)
            .field("endColor", &ParticleSystem::endColor)
            .field("randomHue", &ParticleSystem::randomHue)
            .field("maxParticles", &ParticleSystem::maxParticles).range(0, 10000)
            .field("inSpriteOrder", &ParticleSystem::inSpriteOrder)
            .field("sortingLayer", &ParticleSystem::sortingLayer)
            .field("sortingOrder", &ParticleSystem::sortingOrder)
            .op("Play", &ParticleSystem::Play)
            .op("Stop", &ParticleSystem::Stop);
    }

private:
    void emit(int count);
    void clear();
    double cycleLength() const;
    // End of a particle's life over which it shrinks and fades: 1 before, down to 0 at death.
    float endFade(float age) const;

    // Live state; a clone starts without it (copies keep the settings only).
    struct Live {
        std::vector<Particle> pool;  // the first `alive` are alive
        int alive = 0;
        bool emitting = false;
        bool stopped = false;
        double cycleTime = 0;   // seconds into the current emission cycle
        int emittedInCycle = 0;  // by rate, this cycle
        Live() = default;
        Live(const Live&) {}
        Live& operator=(const Live&) = delete;
    };
    Live live_;
};

}  // namespace engine
