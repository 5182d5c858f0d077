#include "platform/core/SizePool.h"

#include <algorithm>
#include <new>

namespace engine {

SizePool::SizePool(bool pooled) : pooled_(pooled) {
    if (!pooled_) return;
    blocks_.reserve(kBlocksKept);
    blockCursor_ = static_cast<char*>(::operator new(kBlock, std::align_val_t{kAlign}));
    blocks_.push_back(blockCursor_);
    blockLeft_ = kBlock;
}

SizePool::~SizePool() {
    for (void* b : blocks_) ::operator delete(b, std::align_val_t{kAlign});
}

void* SizePool::allocate(std::size_t size) {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (!pooled_ || cls >= kClasses) return ::operator new(size);
    if (FreeNode* n = free_[cls]) {
        free_[cls] = n->next;
        return n;
    }
    std::size_t bytes = cls * kGrain;
    if (left_[cls] < bytes) {
        // Runs keep kAlign: every class size is a multiple of the grain, runs of the align.
        const std::size_t run = std::min(kBlock, (std::max(kRun, 16 * bytes) + kAlign - 1) / kAlign * kAlign);
        if (blockLeft_ < run) {
            blockCursor_ = static_cast<char*>(::operator new(kBlock, std::align_val_t{kAlign}));
            blocks_.push_back(blockCursor_);
            blockLeft_ = kBlock;
        }
        cursor_[cls] = blockCursor_;
        left_[cls] = run;
        blockCursor_ += run;
        blockLeft_ -= run;
    }
    void* out = cursor_[cls];
    cursor_[cls] += bytes;
    left_[cls] -= bytes;
    return out;
}

void SizePool::release(void* p, std::size_t size) noexcept {
    std::size_t cls = (size + kGrain - 1) / kGrain;
    if (!pooled_ || cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = free_[cls];
    free_[cls] = n;
}

}  // namespace engine
