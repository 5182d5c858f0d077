#include "platform/physics/World2D.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

namespace {

// Room for N in LIST, doubling at least, so growing one by one stays linear.
template <class T>
void growFor(std::vector<T>& list, size_t n) {
    if (n > list.capacity()) list.reserve(std::max(n, 2 * list.capacity()));
}

size_t cellHash(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<size_t>(key);
}

}  // namespace

int32_t World2D::cellOf(float v) {
    return clampedInt<int32_t>(std::floor(v / kCellSize), -2'000'000'000, 2'000'000'000);
}

void World2D::add(Collider2D* c) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    entries_[slot].collider = c;
    c->slot2D_ = static_cast<int32_t>(slot);
    // Placed at the next query or step, so shape fields set right after adding count.
    joined_.push_back(slot);
    // Room for the colliders waiting to be placed to be filed in a few new cells each (any
    // collider up to a cell's size), made here so that placing them in a frame finds it.
    const size_t coming = kJoinCells * joined_.size();
    roomForCells(cellsUsed_ + coming);
    growFor(filings_, filings_.size() + coming);
    growFor(triggers_, entries_.size());
    growFor(big_, entries_.size());
    for (GameObject* o = c->gameObject(); o && !o->transformWatched_; o = o->parent()) o->transformWatched_ = true;
}

void World2D::remove(Collider2D* c) {
    if (c->slot2D_ < 0) return;
    uint32_t slot = static_cast<uint32_t>(c->slot2D_);
    unfile(slot);
    entries_[slot].collider = nullptr;
    entries_[slot].shape.points.clear();
    free_.push_back(slot);
    c->slot2D_ = -1;
}

void World2D::replace(Collider2D* c) {
    if (c->slot2D_ >= 0) place(static_cast<uint32_t>(c->slot2D_));
}

void World2D::noteMoved(GameObject* o) {
    if (o->moveNoted_) return;
    o->moveNoted_ = true;
    moved_.emplace_back(o);
}

void World2D::refresh() {
    if (!joined_.empty()) {
        for (uint32_t slot : joined_)
            if (entries_[slot].collider) place(slot);
        joined_.clear();
    }
    if (moved_.empty()) return;
    std::vector<Ref<GameObject>> moved;
    moved.swap(moved_);
    for (const Ref<GameObject>& r : moved) {
        GameObject* o = r.get();
        if (!o) continue;
        o->moveNoted_ = false;
        // A watched object that changed parent: its new ancestors follow it from now on.
        for (GameObject* p = o->parent(); p && !p->transformWatched_; p = p->parent()) p->transformWatched_ = true;
        replaceTree(o);
    }
    // Placing moves nothing, so the list is empty again: keep its storage.
    moved.clear();
    if (moved_.empty()) moved_.swap(moved);
}

void World2D::replaceTree(GameObject* o) {
    for (const auto& comp : o->components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->slot2D_ >= 0) place(static_cast<uint32_t>(c->slot2D_));
    for (GameObject* child : o->children()) replaceTree(child);
}

void World2D::place(uint32_t slot) {
    unfile(slot);
    Entry& e = entries_[slot];
    e.collider->placeShape(e.shape);
    e.trigger = e.collider->isTrigger;
    file(slot);
}

void World2D::file(uint32_t slot) {
    Entry& e = entries_[slot];
    if (e.trigger) triggers_.push_back(slot);
    const Shape2D& s = e.shape;
    bool finite = std::isfinite(s.lo.x) && std::isfinite(s.lo.y) && std::isfinite(s.hi.x) && std::isfinite(s.hi.y);
    if (finite) {
        e.x0 = cellOf(s.lo.x);
        e.x1 = cellOf(s.hi.x);
        e.y0 = cellOf(s.lo.y);
        e.y1 = cellOf(s.hi.y);
    }
    e.big = !finite || (int64_t{e.x1} - e.x0 + 1) * (int64_t{e.y1} - e.y0 + 1) > kMaxCells;
    if (e.big) {
        big_.push_back(slot);
        return;
    }
    for (int32_t x = e.x0; x <= e.x1; ++x)
        for (int32_t y = e.y0; y <= e.y1; ++y) {
            uint32_t n = freeFiling_;
            if (n != kNone) {
                freeFiling_ = filings_[n].next;
            } else {
                n = static_cast<uint32_t>(filings_.size());
                filings_.emplace_back();
            }
            uint32_t& head = cellHead(cellKey(x, y));
            filings_[n] = {slot, head};
            head = n;
        }
}

uint32_t World2D::firstIn(uint64_t key) const {
    const size_t at = cellAt(key);
    return at == kNoCell ? kNone : cells_[at].head;
}

size_t World2D::cellAt(uint64_t key) const {
    const size_t mask = cells_.size() - 1;
    for (size_t i = cellHash(key) & mask;; i = (i + 1) & mask) {
        if (!cells_[i].used) return kNoCell;
        if (cells_[i].key == key) return i;
    }
}

void World2D::roomForCells(size_t n) {
    // At most half full, so a probe always ends.
    if (2 * n <= cells_.size()) return;
    std::vector<Cell> old(std::bit_ceil(2 * n));
    old.swap(cells_);
    const size_t mask = cells_.size() - 1;
    for (const Cell& c : old)
        if (c.used) {
            size_t k = cellHash(c.key) & mask;
            while (cells_[k].used) k = (k + 1) & mask;
            cells_[k] = c;
        }
}

uint32_t& World2D::cellHead(uint64_t key) {
    if (size_t at = cellAt(key); at != kNoCell) return cells_[at].head;
    roomForCells(cellsUsed_ + 1);
    const size_t mask = cells_.size() - 1;
    size_t i = cellHash(key) & mask;
    while (cells_[i].used) i = (i + 1) & mask;
    cells_[i] = {key, kNone, true};
    ++cellsUsed_;
    return cells_[i].head;
}

void World2D::dropCell(size_t at) {
    // Linear probing's deletion: later cells of the run whose home lies at or before the
    // hole move back into it, so every probe still finds them.
    const size_t mask = cells_.size() - 1;
    size_t hole = at;
    for (size_t j = (at + 1) & mask; cells_[j].used; j = (j + 1) & mask) {
        const size_t home = cellHash(cells_[j].key) & mask;
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            cells_[hole] = cells_[j];
            hole = j;
        }
    }
    cells_[hole] = Cell{};
    --cellsUsed_;
}

void World2D::unfile(uint32_t slot) {
    Entry& e = entries_[slot];
    auto drop = [slot](std::vector<uint32_t>& list) {
        auto it = std::find(list.begin(), list.end(), slot);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    };
    if (e.trigger) drop(triggers_);
    e.trigger = false;
    if (e.big) {
        drop(big_);
    } else {
        for (int32_t x = e.x0; x <= e.x1; ++x)
            for (int32_t y = e.y0; y <= e.y1; ++y) {
                const size_t at = cellAt(cellKey(x, y));
                if (at == kNoCell) continue;
                uint32_t* link = &cells_[at].head;
                while (*link != kNone && filings_[*link].slot != slot) link = &filings_[*link].next;
                if (*link == kNone) continue;
                const uint32_t n = *link;
                *link = filings_[n].next;
                filings_[n].next = freeFiling_;
                freeFiling_ = n;
                if (cells_[at].head == kNone) dropCell(at);
            }
    }
    e.big = false;
    e.x0 = e.y0 = 0;
    e.x1 = e.y1 = -1;
}

}  // namespace engine
