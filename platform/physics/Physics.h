#pragma once
// The physics service: keeps the enabled colliders of active objects, answers ray casts and
// point queries, and finds trigger contacts. (Which object a press goes to is worked out by
// platform/input/Picking, from these queries.)
//
// Order: colliders are kept in the order they were enabled (re-enabling moves one to the
// end). Queries that return one collider among equals (overlapPoint2D, ties in distance)
// return the earliest enabled; lists come in that order, ray hits sorted by distance.
//
// The 3D queries (raycast, raycastAll, overlapSphere) see 3D colliders only and the 2D
// queries (overlapPoint2D, overlapPointAll2D, raycast2D, crossings2D) see 2D colliders only.
// The 2D colliders sit in a grid (World2D) that follows their objects as they move, so a
// point query looks at the few colliders near the point, whatever their number.
//
// Trigger contacts, 3D colliders with 3D ones and 2D with 2D: each step finds the pairs of
// enabled colliders on active objects that overlap, at least one of them a trigger, on layers
// that collide. A pair that starts overlapping gets onTriggerEnter once and one that stops
// gets onTriggerExit once, on every component of both objects, each told the other's collider
// (whose is2D() tells the kind); pairs come in the order their colliders were first enabled.
// Objects moved by transforms or tweens count like bodies: the overlap is tested every step.
// When a collider of a touching pair is disabled, deactivated or destroyed, the exit comes at
// that moment, while both colliders still exist; every enter is followed by exactly one exit.
// Hooks may destroy, deactivate or add objects: contacts are collected before any is
// delivered, and an object gone by its turn is skipped.
//
// Rigid bodies: the frame's game time is split into equal sub-steps of at most 1/60 s
// (a frame longer than 1/4 s counts as 1/4 s); a time scale of 0 freezes them.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Ray.h"
#include "platform/physics/World2D.h"

namespace engine {

class Engine;
class GameObject;
class Rigidbody;
struct WorldShape;

class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Once per frame, before pointer routing: where rigid bodies move and trigger contacts
    // are found and reported.
    void step(float deltaTime);

    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity,
                                      LayerMask layerMask = kAllLayers) const;
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                       LayerMask layerMask = kAllLayers) const;
    // The first 2D collider containing the world point (the earliest enabled of several).
    Collider* overlapPoint2D(Vector2 point, LayerMask layerMask = kDefaultRaycastLayers) const;
    // The 2D collider containing the world point that was enabled last: the one laid on top,
    // as a stamp placed on a surface is enabled after it.
    Collider* overlapPointNewest2D(Vector2 point, LayerMask layerMask = kDefaultRaycastLayers) const;
    // Every 2D collider containing the world point, earliest enabled first.
    std::vector<Collider*> overlapPointAll2D(Vector2 point, LayerMask layerMask = kDefaultRaycastLayers) const;
    // A ray in world x/y from ORIGIN along DIRECTION: the first 2D collider it meets within
    // DISTANCE (the nearest, then the earliest enabled); one containing the origin is met at
    // distance 0. A zero direction or distance makes it a point query, the game's way of
    // asking what lies under a point.
    std::optional<RaycastHit2D> raycast2D(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                          LayerMask layerMask = kDefaultRaycastLayers) const;
    // The 2D colliders the 3D ray crosses within MAXDISTANCE (each where the ray crosses its
    // object's z plane, as Collider::raycast), earliest enabled first: what picking weighs.
    // The list is kept (a press makes no allocation) and holds until the next call.
    const std::vector<RaycastHit>& crossings2D(const Ray& ray, float maxDistance, LayerMask layerMask = kAllLayers) const;
    // Every 3D collider with a part within RADIUS of CENTER.
    std::vector<Collider*> overlapSphere(Vector3 center, float radius, LayerMask layerMask = kAllLayers) const;

    const std::vector<Collider*>& colliders() const { return colliders_; }
    const std::vector<Rigidbody*>& rigidbodies() const { return bodies_; }

    // Told by the engine when O's transform or parent changed (for objects 2D colliders follow).
    void noteMoved(GameObject* o) { world2D_.noteMoved(o); }
    // Takes up a change of an enabled 2D collider's shape fields or isTrigger (Collider2D::reshaped).
    void reshape(Collider2D* c);

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 g) { gravity_ = g; }

    // Layers A and B (0..31) neither touch as triggers nor collide; both ways.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;

    // Bodies alone on one box along the world's axes have their contacts worked out four at a
    // time; off, every body goes through the one-body path. Both give the same result to the
    // bit, which is what turning it off is for: checking that they agree.
    void setContactsInLanes(bool on) { contactsInLanes_ = on; }

    static constexpr float kMaxSubStep = 1.f / 60;
    static constexpr float kMaxFrame = 0.25f;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Proxy;
    struct Pair;
    struct Contact;
    struct Event;

    void add(Collider* c);
    // Leaves the service; ENDCONTACTS delivers the exits of its touching pairs.
    void remove(Collider* c, bool endContacts);
    void add(Rigidbody* b);
    void remove(Rigidbody* b);
    bool counts(const Collider* c, LayerMask mask) const;
    // The 3D collider's shape where its object is now.
    static std::optional<WorldShape> shapeOf(const Collider* c);
    bool layersTouch(int a, int b) const;

    struct ParentFrame;
    struct Motion;

    // Sorts the colliders once per step: the obstacles bodies bounce on (placed when bodies
    // will move) and the ones that may touch a trigger.
    void gatherColliders(bool placeObstacles);
    // Which colliders the gathering goes through: all but those of moving bodies, which the
    // bodies' pass gathers. Sorted again when colliders or bodies come and go, or a body's
    // isKinematic changes.
    void sortColliders();
    void moveBodies(float dt);
    void moveBatch(int steps, float h);
    void storeBatch(ParentFrame& frame);
    void prepareBody(Rigidbody& b);
    // Whether a ball of REACH about P is apart from the bounds of all the obstacles.
    inline bool clearOfObstacles(Vector3 p, float reach) const;
    // The first obstacle that may come within REACH of P, or past the last.
    size_t firstObstacleNear(Vector3 p, float reach) const;
    void collide(Rigidbody& b, Motion& m, float h, size_t first);
    // Whether the body's contact can be worked out in lanes with others (see collideLanes).
    bool fitsLanes(const Motion& m) const;
    void collideLanes(const uint32_t* which, int count, float h, bool sphere);
    // Moves the poses of the four bodies from M by one sub-step of H.
    static void advanceLanes(Motion* m, float h);
    void findTriggerContacts();
    void findTriggerContacts2D();
    void deliverEvents();

    Engine& engine_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    uint64_t generation_ = 1;  // changes whenever a collider joins or leaves
    uint32_t nextId_ = 1;
    uint64_t enableCount_ = 0;
    mutable World2D world2D_;
    mutable std::vector<std::pair<uint64_t, RaycastHit>> crossingsFound_;
    mutable std::vector<RaycastHit> crossings_;  // placing what moved is no change a query's caller can see
    Vector3 gravity_{0, -9.81f, 0};
    uint32_t layerIgnore_[32] = {};

    // Kept between steps so stepping allocates nothing once warm.
    struct Candidate {
        Collider* collider;
        int layer;
    };
    std::vector<Candidate> triggerCandidates_, solidCandidates_;
    std::vector<Collider*> loose_;  // colliders_ but the carried ones
    uint64_t looseGeneration_ = 0;
    uint32_t triggerReach_ = 0;  // layers some trigger can touch
    std::vector<Proxy> proxies_;
    std::vector<uint32_t> order_, activeTriggers_, activeOthers_;
    std::vector<Pair> pairs_;
    std::vector<Contact> contacts_, nextContacts_;
    std::vector<Event> events_;
    std::vector<Proxy> obstacles_;  // sorted by their near end along obstacleAxis_
    std::vector<float> obstacleReach_;
    Vector3 obstaclesLo_, obstaclesHi_;  // bounds of them all
    std::vector<Motion> motions_;  // the first batch_ are the bodies being moved
    std::vector<uint32_t> laneBoxes_, laneBalls_;  // of the batch, those whose contacts go in lanes
    size_t batch_ = 0;
    int obstacleAxis_ = 0;
    bool delivering_ = false;
    bool contactsInLanes_ = true;
};

}  // namespace engine
