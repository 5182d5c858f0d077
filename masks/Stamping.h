#pragma once
// What the stamping behaviours (peeling, eating, the icing bag) share: the pointer's world
// point, the point query under a world point, and the stamp itself, a clone of a mask
// template placed at a hit point under a parent.
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace engine {
class Engine;
class Behaviour;
}  // namespace engine

namespace stamping {

// The pointer's world point through the main camera (screen z 0). Without a main camera
// there is none; OWNER reports that once (through REPORTED).
std::optional<engine::Vector3> pointerWorld(const engine::Behaviour& owner, bool& reported);

// Logs one error, naming OWNER, for each unset reference in REQUIRED ({field, reference}).
void requireWiring(const engine::Behaviour& owner,
                   std::initializer_list<std::pair<const char*, const void*>> required);

// Positions count as the same when their squared distance is below 1e-10.
inline bool samePosition(engine::Vector3 a, engine::Vector3 b) { return (a - b).sqrLength() < 1e-10f; }

// A ray cast of zero length at (X, Y): what lies on top there, the 2D collider holding the
// point on the default ray-cast layers that was enabled last (a stamp carrying a collider
// comes after the surface it lies on), and the point.
std::optional<engine::RaycastHit2D> pointQuery(engine::Engine& e, engine::Vector2 at);

// Whether HIT is a stamp of MASK: its name is the template's with "(Clone)" appended.
bool isStampOf(const engine::GameObject& hit, const engine::GameObject* mask);

// Whether the world point (AT.x, AT.y) lies on an earlier stamp of MASK (one carrying a 2D
// collider), where a new stamp would add nothing.
bool onEarlierStamp(engine::Engine& e, const engine::GameObject* mask, engine::Vector2 at);

// A clone of MASK at (AT.x, AT.y, 0), unrotated, under PARENT (keeping its world position).
engine::GameObject* stamp(engine::Engine& e, const engine::GameObject& mask, engine::GameObject* parent,
                          engine::Vector2 at);

}  // namespace stamping
