#pragma once
// The burst of a collectible cube: when the ring collects the cube, or the cube touches the
// object named "Floor", the cube disappears and a grid of cubesInRow³ pieces of edge cubeSize
// takes its place, thrown apart by an explosion force, gone 2 s later.
#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshRenderer.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class Explosion : public engine::Behaviour {
public:
    static constexpr float kPieceLife = 2;

    // Edge, spacing and mass of a piece.
    float cubeSize = 0.2f;
    int cubesInRow = 5;
    float cubesPivotDistance = 0;  // half the grid's extent, computed on the first frame
    engine::Vector3 cubesPivot;    // centres the grid, computed on the first frame
    float explosionForce = 50;
    float explosionRadius = 4;
    float explosionUpward = 0.4f;
    // None: sphere pieces; else a template cloned for each piece.
    engine::GameObject* specialObject = nullptr;
    // None: pieces are flat blue (0, 169, 255); else the mesh renderer whose colour and
    // lighting the pieces take.
    engine::MeshRenderer* customMat = nullptr;

    // Bursts the cube now. Called by the ring's collectors and by Shatter.
    void explode();

    void onStart() override;
    void onTriggerEnter(engine::Collider* other) override;

    static void describe(engine::TypeBuilder<Explosion>& b);

private:
    void createPiece(int x, int y, int z);
};
