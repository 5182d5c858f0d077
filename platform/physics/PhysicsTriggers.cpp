// Trigger contacts: each step's overlapping pairs (3D by a sweep along x, 2D through the
// grid), held against the last step's to give enters and exits, and their delivery to the
// objects' components.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Shape2D.h"
#include "platform/physics/WorldShape.h"

namespace engine {

void Physics::findTriggerContacts() {
    // Solid colliders only count on layers some trigger can touch; the order of the proxies
    // does not matter, as pairs are sorted by key.
    proxies_.clear();
    if (triggerReach_ != 0 || !contacts_.empty()) {
        for (const Candidate& t : triggerCandidates_)
            if (auto shape = shapeOf(t.collider)) proxies_.push_back({*shape, t.collider, t.layer, true});
        for (const Candidate& s : solidCandidates_) {
            if ((triggerReach_ & (1u << s.layer)) == 0) continue;
            if (auto shape = shapeOf(s.collider)) proxies_.push_back({*shape, s.collider, s.layer, false});
        }
    }

    order_.resize(proxies_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
    std::sort(order_.begin(), order_.end(),
              [this](uint32_t a, uint32_t b) { return proxies_[a].shape.lo.x < proxies_[b].shape.lo.x; });

    pairs_.clear();
    activeTriggers_.clear();
    activeOthers_.clear();
    auto prune = [this](std::vector<uint32_t>& active, float x) {
        for (size_t i = 0; i < active.size();) {
            if (proxies_[active[i]].shape.hi.x < x) {
                active[i] = active.back();
                active.pop_back();
            } else {
                ++i;
            }
        }
    };
    auto test = [this](const Proxy& a, const Proxy& b) {
        if (a.collider->gameObject() == b.collider->gameObject()) return;
        if (!layersTouch(a.layer, b.layer) || !boundsOverlap(a.shape, b.shape)) return;
        if (!shapesOverlap(a.shape, b.shape)) return;
        bool aFirst = a.collider->physicsId_ < b.collider->physicsId_;
        pairs_.push_back({pairKey(a.collider->physicsId_, b.collider->physicsId_), aFirst ? a.collider : b.collider,
                          aFirst ? b.collider : a.collider});
    };
    for (uint32_t idx : order_) {
        const Proxy& me = proxies_[idx];
        prune(activeTriggers_, me.shape.lo.x);
        prune(activeOthers_, me.shape.lo.x);
        for (uint32_t t : activeTriggers_) test(me, proxies_[t]);
        if (me.trigger)
            for (uint32_t o : activeOthers_) test(me, proxies_[o]);
        (me.trigger ? activeTriggers_ : activeOthers_).push_back(idx);
    }
    findTriggerContacts2D();
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.key < b.key; });

    // Against last step's contacts (both sorted by key): exits first, then enters.
    nextContacts_.clear();
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < pairs_.size()) {
        if (j == pairs_.size() || (i < contacts_.size() && contacts_[i].key < pairs_[j].key)) {
            events_.push_back({false, contacts_[i].a, contacts_[i].b});
            ++i;
        } else if (i == contacts_.size() || pairs_[j].key < contacts_[i].key) {
            nextContacts_.push_back({pairs_[j].key, Ref<Collider>(pairs_[j].a), Ref<Collider>(pairs_[j].b), true});
            ++j;
        } else {
            nextContacts_.push_back(std::move(contacts_[i]));
            nextContacts_.back().fresh = false;
            ++i;
            ++j;
        }
    }
    contacts_.swap(nextContacts_);
    for (const Contact& c : contacts_)
        if (c.fresh) events_.push_back({true, c.a, c.b});
}

static void tell(Collider* self, Collider* other, bool enter) {
    GameObject* o = self->gameObject();
    Ref<GameObject> alive(o);
    Ref<Collider> otherAlive(other);
    // By index: a hook may add components to the object.
    for (size_t k = 0; alive && otherAlive && k < o->components().size(); ++k) {
        Component* c = o->components()[k].get();
        if (enter)
            c->onTriggerEnter(other);
        else
            c->onTriggerExit(other);
    }
}

void Physics::deliverEvents() {
    if (delivering_) return;
    delivering_ = true;
    // Hooks may end contacts (by disabling a collider), which appends to the list.
    for (size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        if (Collider* a = e.a.get(); a && e.b) tell(a, e.b.get(), e.enter);
        if (Collider* b = e.b.get(); b && e.a) tell(b, e.a.get(), e.enter);
    }
    events_.clear();
    delivering_ = false;
}

void Physics::findTriggerContacts2D() {
    world2D_.refresh();
    // Whether the entry's collider acts as a trigger this step.
    auto acts = [](const World2D::Entry& e) {
        return e.trigger && e.collider->isTrigger && live(e.collider) && inMatrix(e.collider->gameObject()->layer());
    };
    for (uint32_t slot : world2D_.triggers()) {
        World2D::Entry& t = world2D_.entry(slot);
        if (!acts(t)) continue;
        Collider2D* tc = t.collider;
        const GameObject* to = tc->gameObject();
        world2D_.visit(t.shape.lo, t.shape.hi, [&](World2D::Entry& o) {
            Collider2D* oc = o.collider;
            if (oc == tc || oc->gameObject() == to || !live(oc)) return;
            int layer = oc->gameObject()->layer();
            if (!inMatrix(layer) || !layersTouch(to->layer(), layer)) return;
            // Two triggers meet each other: the one with the lower id notes the pair.
            if (oc->physicsId_ < tc->physicsId_ && acts(o)) return;
            if (!shapesOverlap(t.shape, o.shape)) return;
            bool tFirst = tc->physicsId_ < oc->physicsId_;
            pairs_.push_back({pairKey(tc->physicsId_, oc->physicsId_), tFirst ? static_cast<Collider*>(tc) : oc,
                              tFirst ? static_cast<Collider*>(oc) : tc});
        });
    }
}

}  // namespace engine
