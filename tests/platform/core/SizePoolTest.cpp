// The size-class pool behind components and sequence frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SizePool.h"

using namespace engine;

namespace {

struct Block {
    unsigned char* at;
    size_t size;
    unsigned char mark;
};

void fill(std::vector<Block>& blocks, SizePool& pool, size_t size) {
    auto* at = static_cast<unsigned char*>(pool.allocate(size));
    auto mark = static_cast<unsigned char>(blocks.size() * 7 + 1);
    std::memset(at, mark, size);
    blocks.push_back({at, size, mark});
}

bool intact(const Block& b) {
    for (size_t i = 0; i < b.size; ++i)
        if (b.at[i] != b.mark) return false;
    return true;
}

}  // namespace

// Blocks of every class (and one too big for any) never overlap and keep what was written
// into them, also after half of them went back and were handed out again, and with spare
// blocks taken now and then.
TEST(SizePool, BlocksStayApartThroughReuse) {
    SizePool pool;
    const size_t sizes[] = {1, 16, 17, 64, 80, 200, 1000, 2032, 5000};
    std::vector<Block> blocks;
    for (int round = 0; round < 300; ++round) {
        for (size_t size : sizes) fill(blocks, pool, size);
        if (round % 7 == 0) pool.topUp();
    }
    std::vector<Block> kept;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2)
            kept.push_back(blocks[i]);
        else
            pool.release(blocks[i].at, blocks[i].size);
    }
    for (int round = 0; round < 150; ++round)
        for (size_t size : sizes) fill(kept, pool, size);
    for (const Block& b : kept) EXPECT_TRUE(intact(b)) << b.size;
    for (const Block& b : kept) pool.release(b.at, b.size);
}

// A released block comes back to its own class, the last released first; 64-byte blocks each
// fill one cache line.
TEST(SizePool, ReleasedBlocksReturnToTheirClassLastFirst) {
    SizePool pool;
    void* a = pool.allocate(200);
    void* b = pool.allocate(200);
    void* c = pool.allocate(1000);
    pool.release(a, 200);
    pool.release(c, 1000);
    pool.release(b, 200);
    EXPECT_EQ(pool.allocate(200), b);
    EXPECT_EQ(pool.allocate(193), a);  // 193 to 208 bytes: the same class
    EXPECT_EQ(pool.allocate(1000), c);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(reinterpret_cast<uintptr_t>(pool.allocate(64)) % 64, 0u);
}

// Under AddressSanitizer the pool's free memory is poisoned: reading an object after its
// release, or a game object's component after the object was destroyed (its memory back in
// the pool), stops the program with the sanitizer's report, as a use after free on the heap
// does. The release build has no sanitizer to ask.
TEST(SizePoolDeathTest, AUseAfterReleaseIsCaughtByTheSanitizer) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SizePool pool;
            auto* p = static_cast<volatile int*>(pool.allocate(48));
            p[11] = 1;
            pool.release(const_cast<int*>(p), 48);
            (void)p[11];
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            Engine e;
            GameObject* o = e.createObject("Doomed");
            auto* c = o->addComponent<Behaviour>();
            e.destroy(o);
            e.step(0);
            (void)*reinterpret_cast<volatile char*>(c);
        },
        "use-after-poison");
#else
    GTEST_SKIP() << "built without AddressSanitizer";
#endif
}
