#pragma once
// The 2D colliders of the physics service, placed in world x/y and filed in a grid of square
// cells by their bounds, so a query looks at the colliders near it and not at all of them.
// A collider is placed at the first query or step after it joins and again when its object
// or an ancestor moves (the
// objects tell the engine, which tells the service; see GameObject::transformWatched_); a
// stamp that never moves is placed once. Colliders too big for the grid sit in a list of
// their own that every query goes through. Used by the physics service only.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Shape2D.h"

namespace engine {

class GameObject;

class World2D {
public:
    struct Entry {
        Collider2D* collider = nullptr;  // null in a free slot
        Shape2D shape;
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the cells it is filed in
        bool big = false;
        bool trigger = false;
        uint32_t seen = 0;  // the last visit that met it, so a visit meets it once
    };

    void add(Collider2D* c);
    void remove(Collider2D* c);
    // O's transform or parent changed: its colliders and those below it are placed again
    // before the next query.
    void noteMoved(GameObject* o);
    // Places what moved since the last call.
    void refresh();
    // Places C again now (its shape fields changed).
    void replace(Collider2D* c);

    // Calls F(entry) once for every entry whose bounds overlap LO..HI (and maybe a few more).
    template <class F>
    void visit(Vector2 lo, Vector2 hi, F&& f);
    // The entries of triggers, in no order.
    const std::vector<uint32_t>& triggers() const { return triggers_; }
    Entry& entry(uint32_t slot) { return entries_[slot]; }
    size_t size() const { return entries_.size() - free_.size(); }

    static constexpr float kCellSize = 1;
    // A collider that would be filed in more cells than this goes in the big list.
    static constexpr int64_t kMaxCells = 64;
    // A visit of an area wider or taller than this many cells goes through every entry.
    static constexpr int kMaxVisitSpan = 16;

private:
    static uint64_t cellKey(int32_t x, int32_t y) {
        return (uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(y);
    }
    static int32_t cellOf(float v);
    static constexpr uint32_t kNone = 0xffffffffu;
    // The first filing of the cell at KEY, or kNone; cellHead makes the cell when it is new.
    uint32_t firstIn(uint64_t key) const;
    uint32_t& cellHead(uint64_t key);
    static constexpr size_t kNoCell = ~size_t{0};
    size_t cellAt(uint64_t key) const;  // the cell's index, or kNoCell
    void dropCell(size_t at);           // an emptied cell goes
    void roomForCells(size_t n);
    static constexpr size_t kJoinCells = 4;
    void file(uint32_t slot);
    void unfile(uint32_t slot);
    void place(uint32_t slot);
    void replaceTree(GameObject* o);

    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    // The grid: an open-addressed table of the cells that hold colliders (an emptied cell
    // goes), each the head of a list of filings; the filings' nodes are pooled, so a collider
    // moving to cells it never met before makes no allocation.
    struct Cell {
        uint64_t key = 0;
        uint32_t head = kNone;
        bool used = false;
    };
    struct Filing {
        uint32_t slot = 0, next = kNone;
    };
    std::vector<Cell> cells_ = std::vector<Cell>(kInitialCells);
    size_t cellsUsed_ = 0;
    std::vector<Filing> filings_;
    uint32_t freeFiling_ = kNone;
    static constexpr size_t kInitialCells = 1024;
    std::vector<uint32_t> big_, triggers_, joined_;
    std::vector<Ref<GameObject>> moved_;
    uint32_t visit_ = 0;
};

template <class F>
void World2D::visit(Vector2 lo, Vector2 hi, F&& f) {
    if (++visit_ == 0) {
        for (Entry& e : entries_) e.seen = 0;
        visit_ = 1;
    }
    auto meet = [&](uint32_t slot) {
        Entry& e = entries_[slot];
        if (e.seen == visit_) return;
        e.seen = visit_;
        if (e.shape.lo.x <= hi.x && lo.x <= e.shape.hi.x && e.shape.lo.y <= hi.y && lo.y <= e.shape.hi.y) f(e);
    };
    for (uint32_t slot : big_) meet(slot);
    // Unbounded or wide areas go through every entry rather than through the cells.
    const float span = kCellSize * kMaxVisitSpan;
    if (!(lo.x <= hi.x && lo.y <= hi.y && hi.x - lo.x < span && hi.y - lo.y < span)) {
        for (uint32_t slot = 0; slot < entries_.size(); ++slot)
            if (entries_[slot].collider) meet(slot);
        return;
    }
    const int32_t x0 = cellOf(lo.x), x1 = cellOf(hi.x), y0 = cellOf(lo.y), y1 = cellOf(hi.y);
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y) {
            for (uint32_t n = firstIn(cellKey(x, y)); n != kNone; n = filings_[n].next) meet(filings_[n].slot);
        }
}

}  // namespace engine
