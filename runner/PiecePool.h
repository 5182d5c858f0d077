#pragma once
// Pieces of cube bursts and broken meshes, kept for reuse. A burst takes its pieces here and
// hands each back with the game time at which it goes; once the pool has grown to the largest
// number of pieces alive at one time, bursting creates no objects and allocates nothing.
//
// The pool is a behaviour on the scene object "PiecePool", made on first use in the running
// scene; its pieces are its children and go with it at the end of the scene. Pieces sit on
// layer 11, which touches only the default layer 0 (the track, the floor): they bounce on
// those but neither collide with each other nor reach trigger zones on other layers.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

class PiecePool : public engine::Behaviour {
public:
    static constexpr int kPieceLayer = 11;

    // The pool of E's running scene, made on first use.
    static PiecePool& of(engine::Engine& e);

    // An active piece at rest on layer 11 with a Rigidbody: a clone of TEMPLATEOBJECT, or when
    // it is null a primitive of MESH ("Sphere" or "Cube") with a MeshRenderer and its collider.
    // It leaves the scene (is deactivated and kept for reuse) LIFE game seconds from now.
    engine::GameObject* take(const engine::GameObject* templateObject, const char* mesh, float life);

    // Pieces taken and not yet gone; pieces waiting for reuse.
    size_t liveCount() const { return due_.size(); }
    size_t idleCount() const;

    void onUpdate() override;

private:
    struct Kind {
        const engine::GameObject* templateObject;
        std::string mesh;
        std::vector<engine::Ref<engine::GameObject>> idle;
        size_t made = 0;
    };
    struct Due {
        engine::Ref<engine::GameObject> piece;
        double at;
        size_t kind;
    };

    size_t kindOf(const engine::GameObject* templateObject, const char* mesh);
    engine::GameObject* make(const Kind& kind);
    static void resetLikeNew(const Kind& kind, engine::GameObject* piece);

    std::vector<Kind> kinds_;
    std::vector<Due> due_;
    size_t made_ = 0;  // pieces of every kind
};
