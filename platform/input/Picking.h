#pragma once
// Which scene object a press at a screen point goes to: the one the player sees there
// through the main camera. The engine asks the UI first (a press on it never reaches a
// collider) and this only when the UI takes nothing.
//
// The camera's ray from its near plane to its far plane decides, over every enabled collider
// on an active object, triggers included, on any layer:
// - 2D colliders under the ray (where it crosses each one's z plane): the one drawn on top.
//   A collider is drawn as the enabled SpriteRenderer on its object, else as the top-most
//   enabled one on its active descendants, else (nothing drawn) as sorting layer 0, order 0.
//   Higher sorting layer first, then higher sorting order, then nearer to the camera along
//   the ray, then the earliest enabled.
// - 3D colliders: the nearest hit along the ray.
// - Between the 2D collider on top and the nearest 3D hit, the nearer along the ray takes
//   the press (a scene mixes them only as a flat layer in front of or behind a 3D world;
//   the kitchen is all 2D, the runner all 3D).
// Nothing without a main camera.
#include <optional>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace engine {

class Engine;
class GameObject;

std::optional<RaycastHit> pickHit(Engine& engine, Vector2 screenPoint);
GameObject* pickObject(Engine& engine, Vector2 screenPoint);

}  // namespace engine
