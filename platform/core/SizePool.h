#pragma once
// Memory for many small objects made and dropped on the main thread (components, sequence
// frames): size classes of 16 bytes up to 2 KiB, carved in order from 64 KiB blocks and
// recycled through free lists, so objects of one kind made one after another lie side by side
// instead of among everything else the heap holds. Blocks are kept until the pool goes.
// Each class starts on its own 4 KiB slice of one block taken when the pool is made (its
// pages untouched until used), so the first object of a size made in play allocates nothing,
// and a class running low takes its next block at topUp(), where objects are made. What it
// hands out is aligned to 16 bytes.
// Under AddressSanitizer the pool is the same and tells the sanitizer which of its memory is
// free: a block's memory is poisoned until it is carved, an object's when it is released,
// so a use after release (or a read past an object into unused room) is caught as on the heap.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class SizePool {
public:
    // The list of blocks has room from the start, so a block taken in play is the only
    // allocation it makes.
    SizePool();
    SizePool(const SizePool&) = delete;
    SizePool& operator=(const SizePool&) = delete;
    ~SizePool();

    void* allocate(std::size_t size);
    // SIZE is the one given to allocate.
    void release(void* p, std::size_t size) noexcept;
    // Takes a spare block now for each class with room for fewer than kLowObjects more, so
    // the objects made next find room without allocating. Called where objects are made.
    void topUp();

private:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kClasses = 128;
    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::size_t kStarter = 4 * 1024;  // each class's first slice
    static constexpr std::size_t kStarters = (kClasses - 1) * kStarter;  // the first block
    static constexpr std::size_t kBlocksKept = 64;  // before the list of blocks grows
    static constexpr std::size_t kAlign = 64;  // a 64-byte object fills one cache line
    static constexpr std::size_t kLowObjects = 8;
    struct FreeNode {
        FreeNode* next;
    };
    FreeNode* free_[kClasses] = {};
    char* cursor_[kClasses] = {};
    std::size_t left_[kClasses] = {};
    char* spare_[kClasses] = {};
    std::uint64_t low_[kClasses / 64] = {};  // classes running low without a spare
    std::vector<void*> blocks_;
};

// The pools of the scene's objects: components in one; in the other the game objects, the
// life tokens that Refs hold and the objects' lists of components; in the third the timed
// sequences' coroutine frames, so sequences started one after another lie side by side.
// Never destroyed: an object may outlive the statics.
SizePool& componentPool();
SizePool& objectPool();
SizePool& sequenceFramePool();

// An allocator over objectPool(), for what an object keeps (std::allocate_shared, vectors).
template <class T>
struct ObjectPoolAllocator {
    using value_type = T;
    ObjectPoolAllocator() = default;
    template <class U>
    ObjectPoolAllocator(const ObjectPoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(objectPool().allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { objectPool().release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjectPoolAllocator<U>&) const { return true; }
};

}  // namespace engine
