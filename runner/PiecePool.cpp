/*
 * Lends out burst pieces and takes them back on a timer. take() finds the kind, reuses an idle
 * piece or has make() build one, puts it at rest and queues it in due_ with its end time; onUpdate
 * moves pieces whose time has come from due_ to their kind's idle list. A piece destroyed
 * elsewhere turns its reference null and drops out when it is next met. The caller has to place
 * the piece, since take() sets no position.
 */
#include "runner/PiecePool.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"

namespace {
engine::Ref<PiecePool> gPool;
}

PiecePool& PiecePool::of(engine::Engine& e) {
    // A pool that belongs to another engine, or whose holder is destroyed or inactive, is passed
    // over and a new one is made.
    if (PiecePool* pool = gPool.get(); pool && &pool->engine() == &e && pool->gameObject()->activeInHierarchy())
        return *pool;
    // The loop starts at 1, so layer 0 is left as it is; it includes layer 11 itself, which keeps
    // pieces from hitting one another.
    for (int layer = 1; layer < 32; ++layer) e.physics().ignoreLayerCollision(kPieceLayer, layer);
    engine::GameObject* holder = e.createObject("PiecePool");
    PiecePool* pool = holder->addComponent<PiecePool>();
    gPool = pool;
    return *pool;
}

size_t PiecePool::kindOf(const engine::GameObject* templateObject, const char* mesh) {
    // A template alone identifies its kind; the mesh counts only when there is none. Kinds are
    // never removed, so the index kept in due_ stays valid.
    for (size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i].templateObject == templateObject && (templateObject || kinds_[i].mesh == mesh)) return i;
    kinds_.push_back({templateObject, templateObject ? std::string() : std::string(mesh), {}, 0});
    return kinds_.size() - 1;
}

engine::GameObject* PiecePool::make(const Kind& kind) {
    engine::Engine& e = engine();
    engine::GameObject* piece;
    if (kind.templateObject) {
        piece = e.instantiate(*kind.templateObject, gameObject());
        piece->setActive(true);
    } else {
        piece = e.createObject(kind.mesh, gameObject());
        piece->addComponent<engine::MeshRenderer>()->mesh = kind.mesh;
        if (kind.mesh == "Cube") piece->addComponent<engine::BoxCollider>();
        else piece->addComponent<engine::SphereCollider>();
    }
    if (!piece->getComponent<engine::Rigidbody>()) piece->addComponent<engine::Rigidbody>();
    return piece;
}

// A reused piece starts out as a new one would: the template's (or a primitive's) pose, scale
// and look, whatever its last user changed.
void PiecePool::resetLikeNew(const Kind& kind, engine::GameObject* piece) {
    const engine::GameObject* original = kind.templateObject;
    piece->setLocalRotation(original ? original->localRotation() : engine::Quaternion::identity());
    piece->setLocalScale(original ? original->localScale() : engine::Vector3::one());
    auto* renderer = piece->getComponent<engine::MeshRenderer>();
    if (!renderer) return;
    const engine::MeshRenderer* look = original ? original->getComponent<engine::MeshRenderer>() : nullptr;
    renderer->color = look ? look->color : engine::Color{};
    renderer->lit = look ? look->lit : true;
}

engine::GameObject* PiecePool::take(const engine::GameObject* templateObject, const char* mesh, float life) {
    size_t k = kindOf(templateObject, mesh);
    engine::GameObject* piece = nullptr;
    // Bound after kindOf(), which may grow kinds_ and move its elements.
    auto& idle = kinds_[k].idle;
    while (!piece && !idle.empty()) {
        piece = idle.back().get();
        idle.pop_back();
    }
    if (piece) {
        resetLikeNew(kinds_[k], piece);
        piece->setActive(true);
    } else {
        piece = make(kinds_[k]);
        // Room for every piece made to come back and to be alive at once, so a frame that
        // hands pieces back or takes them again allocates nothing.
        auto roomFor = [](auto& list, size_t n) {
            // At least doubling keeps regrowth rare: with capacity 4 and a fifth piece, max(5, 8)
            // reserves 8.
            if (list.capacity() < n) list.reserve(std::max(n, 2 * list.capacity()));
        };
        roomFor(kinds_[k].idle, ++kinds_[k].made);
        roomFor(due_, ++made_);
    }
    piece->setLayer(kPieceLayer);
    if (auto* body = piece->getComponent<engine::Rigidbody>()) {
        body->velocity = {};
        body->angularVelocity = {};
        body->wakeUp();
    }
    due_.push_back({piece, engine().time().time() + life, k});
    return piece;
}

size_t PiecePool::idleCount() const {
    size_t n = 0;
    for (const auto& k : kinds_) n += k.idle.size();
    return n;
}

void PiecePool::onUpdate() {
    double now = engine().time().time();
    size_t kept = 0;
    // Compacts due_ in place and in order: if B of A, B, C is due, C moves to slot 1, kept ends at
    // 2 and the erase drops slot 2.
    for (size_t i = 0; i < due_.size(); ++i) {
        engine::GameObject* piece = due_[i].piece.get();
        if (!piece) continue;
        if (now >= due_[i].at) {
            piece->setActive(false);
            kinds_[due_[i].kind].idle.push_back(due_[i].piece);
            continue;
        }
        if (kept != i) due_[kept] = std::move(due_[i]);
        ++kept;
    }
    due_.erase(due_.begin() + static_cast<std::ptrdiff_t>(kept), due_.end());
}
