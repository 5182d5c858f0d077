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

    // Makes the first DEPTHS lists hold N entries without growing, and every list taken
    // later. Lists in use now keep their storage (a walk may be going through one) and
    // get the room when they are next taken.
    void reserve(size_t depths, size_t n) {
        capacity_ = std::max(capacity_, n);
        while (lists_.size() < depths) lists_.emplace_back();
        for (size_t d = depth_; d < lists_.size(); ++d) lists_[d].reserve(capacity_);
    }

private:
    std::vector<T>& acquire() {
        // A deque: a deeper list added never moves those in use.
        if (depth_ == lists_.size()) lists_.emplace_back();
        std::vector<T>& list = lists_[depth_++];
        list.reserve(capacity_);
        return list;
    }

    std::deque<std::vector<T>> lists_;
    size_t depth_ = 0;
    size_t capacity_ = 0;
};

}  // namespace engine
