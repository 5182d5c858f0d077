/*
 * Pushes child bodies away from the object when it starts, and on request swaps the object's mesh
 * for flying cubes. The two paths are separate: ExplodeALL acts on children that already exist,
 * while BreakMesh takes new pieces from the shared PiecePool. BreakMesh picks a layout from the
 * mesh name, a circle for a ring or a grid otherwise, and sends each chosen point through one
 * launch lambda.
 */
#include "runner/Explode.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "runner/PiecePool.h"

void Explode::onStart() { ExplodeALL(); }

void Explode::ExplodeALL() {
    engine::Vector3 centre = gameObject()->position();
    for (engine::GameObject* child : gameObject()->children()) {
        auto* body = child->getComponent<engine::Rigidbody>();
        if (!body) continue;
        // The strength is drawn inside the loop, so children of one blast can fly off at different
        // speeds.
        float strength = engine().random().range(minForce, maxForce);
        body->addExplosionForce(strength, centre, radius, 0, engine::ForceMode::Force);
    }
}

namespace {

// Whether a grid cell centred at P (local, unit-sized mesh) holds part of MESH.
bool insideMesh(const std::string& mesh, engine::Vector3 p) {
    // The limit is the squared radius, 0.5 * 0.5, of a shape one unit across.
    if (mesh == "Sphere") return p.sqrLength() <= 0.25f;
    if (mesh == "Cylinder") return p.x * p.x + p.z * p.z <= 0.25f;
    return true;
}

}  // namespace

void Explode::BreakMesh() {
    auto* source = getComponent<engine::MeshRenderer>();
    if (!source) return;
    // The renderer is disabled, not removed, because its mesh name, colour and lighting are still
    // read below.
    source->setEnabled(false);

    engine::GameObject* self = gameObject();
    engine::Vector3 s = self->lossyScale();
    // Fragments are cubes with a single edge length, so a stretched object is reduced to its
    // largest axis. The absolute value keeps a mirrored scale from giving a negative edge.
    float worldScale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    engine::Vector3 centre = self->position();
    PiecePool& pool = PiecePool::of(engine());
    engine::Random& random = engine().random();

    // Takes a point in the object's local space but an edge in world units. The piece must carry
    // both a MeshRenderer and a Rigidbody, as neither pointer is checked.
    auto launch = [&](engine::Vector3 local, float edge) {
        engine::GameObject* piece = pool.take(nullptr, "Cube", fragmentLife);
        engine::Vector3 at = self->transformPoint(local);
        piece->setPosition(at);
        piece->setRotation(self->rotation());
        piece->setLocalScale({edge, edge, edge});
        auto* look = piece->getComponent<engine::MeshRenderer>();
        look->color = source->color;
        look->lit = source->lit;
        auto* body = piece->getComponent<engine::Rigidbody>();
        engine::Vector3 out = (at - centre).normalized();
        // A piece exactly at the centre, such as the middle cell of a 3 by 3 by 3 grid, has no
        // outward direction and is sent up.
        if (out.sqrLength() == 0) out = engine::Vector3::up();
        body->addForce(out * fragmentSpeed, engine::ForceMode::VelocityChange);
        body->angularVelocity = {random.range(-6.f, 6.f), random.range(-6.f, 6.f), random.range(-6.f, 6.f)};
    };

    int n = std::max(1, fragments);
    if (source->mesh == "Ring") {
        // Pieces along the middle of the tube, each as thick as the tube.
        float thickness = std::clamp(source->ringThickness, 0.01f, 1.f);
        // The ring's outer radius is 0.5, so a thickness of 0.2 puts the pieces at radius 0.4.
        float middle = 0.5f - thickness * 0.5f;
        for (int i = 0; i < n; ++i) {
            float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(n);
            launch({std::cos(a) * middle, std::sin(a) * middle, 0}, thickness * worldScale);
        }
        return;
    }
    bool flat = source->mesh == "Quad";
    // The count is rounded to a whole grid side: 24 fragments give side 3 and 27 cells, or side 5
    // and 25 cells for a flat quad. On a sphere, side 3 loses its 8 corners and launches 19.
    int k = std::max(1, static_cast<int>(std::lround(flat ? std::sqrt(n) : std::cbrt(n))));
    float cell = 1.f / static_cast<float>(k);
    auto at = [&](int i) { return (static_cast<float>(i) + 0.5f) * cell - 0.5f; };
    for (int x = 0; x < k; ++x)
        for (int y = 0; y < k; ++y)
            for (int z = 0; z < (flat ? 1 : k); ++z) {
                engine::Vector3 p{at(x), at(y), flat ? 0.f : at(z)};
                if (insideMesh(source->mesh, p)) launch(p, cell * worldScale);
            }
}
