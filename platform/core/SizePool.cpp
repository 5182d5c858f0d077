/*
 * Hands out small objects by size class: first from the class's free list, then by advancing a
 * cursor through its current block, and only then from a spare or new block. Allocation marks
 * classes running low, and topUp() gives each marked one a spare.
 */
#include "platform/core/SizePool.h"

#include <bit>
#include <new>
#include <utility>

namespace engine {

SizePool::SizePool(bool pooled) : pooled_(pooled) {
    blocks_.reserve(kBlocksKept);
    if (!pooled_) return;
    // Class 0 gets no slice, so class 1 starts at offset 0 and the block is 127 * 4096 bytes.
    auto* starters = static_cast<char*>(::operator new((kClasses - 1) * kStarter, std::align_val_t{kAlign}));
    blocks_.push_back(starters);
    for (std::size_t cls = 1; cls < kClasses; ++cls) {
        cursor_[cls] = starters + (cls - 1) * kStarter;
        left_[cls] = kStarter;
    }
}

SizePool::~SizePool() {
    for (void* b : blocks_) ::operator delete(b, std::align_val_t{kAlign});
}

void* SizePool::allocate(std::size_t size) {
    // Rounds up to whole grains: 40 bytes give class 3, a 48-byte slot. The largest pooled size is
    // 2032.
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (!pooled_ || cls >= kClasses) return ::operator new(size);
    if (FreeNode* n = free_[cls]) {
        free_[cls] = n->next;
        return n;
    }
    std::size_t bytes = cls * kGrain;
    if (left_[cls] < bytes) {
        char* block = std::exchange(spare_[cls], nullptr);
        if (!block) {
            block = static_cast<char*>(::operator new(kBlock, std::align_val_t{kAlign}));
            blocks_.push_back(block);
        }
        cursor_[cls] = block;
        left_[cls] = kBlock;
    }
    void* out = cursor_[cls];
    cursor_[cls] += bytes;
    left_[cls] -= bytes;
    // For 48-byte slots the mark comes once fewer than 384 bytes are left.
    if (left_[cls] < kLowObjects * bytes && !spare_[cls]) low_[cls / 64] |= std::uint64_t{1} << (cls % 64);
    return out;
}

void SizePool::topUp() {
    for (std::size_t word = 0; word < kClasses / 64; ++word)
        for (; low_[word]; low_[word] &= low_[word] - 1) {
            // A marked class has no spare yet, so none is overwritten here; the loop step then
            // clears its bit.
            const std::size_t cls = word * 64 + static_cast<std::size_t>(std::countr_zero(low_[word]));
            spare_[cls] = static_cast<char*>(::operator new(kBlock, std::align_val_t{kAlign}));
            blocks_.push_back(spare_[cls]);
        }
}

void SizePool::release(void* p, std::size_t size) noexcept {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (!pooled_ || cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    // The link overwrites the object's first bytes, and the slot released last is reused first.
    auto* n = static_cast<FreeNode*>(p);
    n->next = free_[cls];
    free_[cls] = n;
}

SizePool& componentPool() {
    static SizePool& pool = *new SizePool;
    return pool;
}

SizePool& objectPool() {
    static SizePool& pool = *new SizePool;
    return pool;
}

}  // namespace engine
