/*
 * Replaces the cube with a grid of pooled pieces and pushes the rigidbodies around it outwards.
 * onStart() works out the offset that createPiece() subtracts from each piece's place, so it has
 * to run before explode(). Within explode() the pieces are laid out first and the blast comes
 * last, because the push goes only to bodies whose colliders reach into the sphere at that moment.
 */
#include "runner/Explosion.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "runner/PiecePool.h"

void Explosion::describe(engine::TypeBuilder<Explosion>& b) {
    b.name("Explosion")
        .field("cubeSize", &Explosion::cubeSize)
        .field("cubesInRow", &Explosion::cubesInRow).range(0, 20)
        .field("cubesPivotDistance", &Explosion::cubesPivotDistance)
        .field("cubesPivot", &Explosion::cubesPivot)
        .field("explosionForce", &Explosion::explosionForce)
        .field("explosionRadius", &Explosion::explosionRadius)
        .field("explosionUpward", &Explosion::explosionUpward)
        .field("specialObject", &Explosion::specialObject)
        .field("customMat", &Explosion::customMat)
        .op("explode", &Explosion::explode);
}

void Explosion::onStart() {
    // With the defaults, 0.2 × 5 × 0.5 = 0.5 on each axis. Values set by the scene are overwritten
    // here.
    cubesPivotDistance = cubeSize * static_cast<float>(cubesInRow) * 0.5f;
    cubesPivot = {cubesPivotDistance, cubesPivotDistance, cubesPivotDistance};
}

void Explosion::onTriggerEnter(engine::Collider* other) {
    if (other->gameObject()->name() == "Floor") explode();
}

void Explosion::explode() {
    engine::GameObject* cube = gameObject();
    // Once inactive, the cube's own collider fails the isActiveAndEnabled() test below, while its
    // position still serves as the centre.
    cube->setActive(false);
    for (int x = 0; x < cubesInRow; ++x)
        for (int y = 0; y < cubesInRow; ++y)
            for (int z = 0; z < cubesInRow; ++z) createPiece(x, y, z);

    // Straight over the physics service's list rather than through overlapSphere, whose
    // result list would be a new allocation on every burst.
    engine::Vector3 centre = cube->position();
    // Other bodies in reach are pushed too, not just the pieces, and even when cubesInRow is 0.
    for (engine::Collider* c : engine().physics().colliders()) {
        if (c->is2D() || !c->isActiveAndEnabled() || !c->overlapsSphere(centre, explosionRadius)) continue;
        if (auto* body = c->getComponent<engine::Rigidbody>())
            body->addExplosionForce(explosionForce, centre, explosionRadius, explosionUpward, engine::ForceMode::Force);
    }
}

void Explosion::createPiece(int x, int y, int z) {
    engine::GameObject* piece = PiecePool::of(engine()).take(specialObject, "Sphere", kPieceLife);
    // The offsets follow the world axes, whatever the cube's rotation. With the defaults, piece
    // (4, 0, 2) lands at (0.3, -0.5, -0.1) from the cube.
    piece->setPosition(gameObject()->position() +
                       engine::Vector3{cubeSize * static_cast<float>(x), cubeSize * static_cast<float>(y),
                                       cubeSize * static_cast<float>(z)} -
                       cubesPivot);
    piece->setLocalScale({cubeSize, cubeSize, cubeSize});
    // A template in specialObject must carry a Rigidbody; a MeshRenderer is optional.
    piece->getComponent<engine::Rigidbody>()->mass = cubeSize;
    if (auto* renderer = piece->getComponent<engine::MeshRenderer>()) {
        if (customMat) {
            renderer->color = customMat->color;
            renderer->lit = customMat->lit;
        } else {
            renderer->color = engine::Color::rgba8(0, 169, 255, 255);
        }
    }
}
