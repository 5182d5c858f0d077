/*
 * Serves small sizes from memory kept per size class and passes larger ones to the heap.
 * SizePool::allocate tries the class's free list, then the current block, and only then a spare or
 * a new block, while release puts memory back at the head of the free list. allocate marks the
 * classes short of room, and topUp turns the marks into spares. blocks_ owns the starters, blocks
 * and spares alike until the destructor.
 */
#include "platform/core/SizePool.h"

#include <bit>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

SizePool::SizePool() {
    blocks_.reserve(kBlocksKept);
    auto* starters = static_cast<char*>(::operator new(kStarters, std::align_val_t{kAlign}));
    POOL_POISON(starters, kStarters);
    blocks_.push_back(starters);
    for (std::size_t cls = 1; cls < kClasses; ++cls) {
        cursor_[cls] = starters + (cls - 1) * kStarter;
        left_[cls] = kStarter;
    }
}

SizePool::~SizePool() {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        POOL_UNPOISON(blocks_[i], i == 0 ? kStarters : kBlock);
        ::operator delete(blocks_[i], std::align_val_t{kAlign});
    }
}

void* SizePool::allocate(std::size_t size) {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    // Sizes round up to whole grains: 20 bytes give class 2, 32 bytes. The largest pooled size is
    // 2032, and release must reach the same class from the same size.
    if (cls >= kClasses) return ::operator new(size);
    std::size_t bytes = cls * kGrain;
    if (FreeNode* n = free_[cls]) {
        POOL_UNPOISON(n, bytes);
        free_[cls] = n->next;
        return n;
    }
    // A tail too short for one more object is left unused.
    if (left_[cls] < bytes) {
        char* block = std::exchange(spare_[cls], nullptr);
        if (!block) {
            block = static_cast<char*>(::operator new(kBlock, std::align_val_t{kAlign}));
            POOL_POISON(block, kBlock);
            blocks_.push_back(block);
        }
        cursor_[cls] = block;
        left_[cls] = kBlock;
    }
    void* out = cursor_[cls];
    POOL_UNPOISON(out, bytes);
    cursor_[cls] += bytes;
    left_[cls] -= bytes;
    // For 48-byte objects the mark is set once fewer than 384 bytes remain.
    if (left_[cls] < kLowObjects * bytes && !spare_[cls]) low_[cls / 64] |= std::uint64_t{1} << (cls % 64);
    return out;
}

void SizePool::topUp() {
    for (std::size_t word = 0; word < kClasses / 64; ++word)
        for (; low_[word]; low_[word] &= low_[word] - 1) {
            const std::size_t cls = word * 64 + static_cast<std::size_t>(std::countr_zero(low_[word]));
            spare_[cls] = static_cast<char*>(::operator new(kBlock, std::align_val_t{kAlign}));
            POOL_POISON(spare_[cls], kBlock);
            blocks_.push_back(spare_[cls]);
        }
}

void SizePool::release(void* p, std::size_t size) noexcept {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    // The link lies inside the released object, so it is written before the memory is poisoned.
    auto* n = static_cast<FreeNode*>(p);
    n->next = free_[cls];
    free_[cls] = n;
    POOL_POISON(n, cls * kGrain);
}

SizePool& componentPool() {
    static SizePool& pool = *new SizePool;
    return pool;
}

SizePool& objectPool() {
    static SizePool& pool = *new SizePool;
    return pool;
}

SizePool& sequenceFramePool() {
    static SizePool& pool = *new SizePool;
    return pool;
}

}  // namespace engine
