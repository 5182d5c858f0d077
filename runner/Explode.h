#pragma once
// Blows the children of its object apart on its first frame, and breaks its own mesh into
// flying fragments when the named message "Explode" reaches it (the ring's breakable copy).
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class Explode : public engine::Behaviour {
public:
    // The children's blast: a random strength between minForce and maxForce, centred on this
    // object, falling off to nothing at radius.
    float minForce = 0;
    float maxForce = 0;
    float radius = 0;
    // Pieces around a ring mesh; other meshes break into a grid of about that many cubes.
    int fragments = 24;
    // World units per second outwards.
    float fragmentSpeed = 3;
    // Seconds.
    float fragmentLife = 1.5f;

    void ExplodeALL();
    // The named message "Explode": the mesh renderer on this object is replaced by cube
    // fragments of its colour, from the piece pool, flying outwards.
    void BreakMesh();

    void onStart() override;

    static void describe(engine::TypeBuilder<Explode>& b) {
        b.name("Explode")
            .field("minForce", &Explode::minForce)
            .field("maxForce", &Explode::maxForce)
            .field("radius", &Explode::radius)
            .field("fragments", &Explode::fragments).range(0, 1000)
            .field("fragmentSpeed", &Explode::fragmentSpeed)
            .field("fragmentLife", &Explode::fragmentLife)
            .op("ExplodeALL", &Explode::ExplodeALL)
            .op("Explode", &Explode::BreakMesh);
    }
};
