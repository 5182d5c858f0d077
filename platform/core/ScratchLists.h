#pragma once
// Lists that a walk fills and empties again, kept for reuse so a walk allocates only when
// its list outgrows every earlier one. A walk started from inside another (a message
// handler that sends a message or activates objects while an outer walk holds its list)
// takes the list of the next depth, so no list is ever in use twice.
//
//   ScratchLists<GameObject*>::Lease tree(lists);
//   tree->push_back(o);          // emptied when the lease ends
#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
class ScratchLists {
public:
    class Lease {
    public:
        explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.acquire()) {}
        ~Lease() {
            list_.clear();
            --owner_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::vector<T>& operator*() const { return list_; }
        std::vector<T>* operator->() const { return &list_; }

    private:
        ScratchLists& owner_;
        std::vector<T>& list_;
    };

    // Makes the first DEPTHS lists, and every list made later, hold N entries without growing.
    void reserve(size_t depths, size_t n) {
        capacity_ = std::max(capacity_, n);
        while (lists_.size() < depths) lists_.emplace_back();
        for (auto& l : lists_) l.reserve(capacity_);
    }

private:
    std::vector<T>& acquire() {
        // A deque: a deeper list added never moves those in use.
        if (depth_ == lists_.size()) lists_.emplace_back().reserve(capacity_);
        return lists_[depth_++];
    }

    std::deque<std::vector<T>> lists_;
    size_t depth_ = 0;
    size_t capacity_ = 0;
};

}  // namespace engine
