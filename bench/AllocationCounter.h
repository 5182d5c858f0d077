#pragma once
// Counts heap allocations: the benchmark binary replaces the global operator new, so every
// allocation made through it on a thread is counted for that thread.
//
//   uint64_t before = bench::allocationCount();
//   workUnderTest();
//   uint64_t made = bench::allocationCount() - before;
#include <cstdint>

namespace bench {

// Allocations made by the calling thread since it started.
uint64_t allocationCount();

}  // namespace bench
