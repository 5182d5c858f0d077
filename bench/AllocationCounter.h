#pragma once
// Counts heap allocations: the benchmark binary replaces the global operator new, so every
// allocation made through it on a thread is counted for that thread.
//
//   uint64_t before = bench::allocationCount();
//   workUnderTest();
//   uint64_t made = bench::allocationCount() - before;
#include <cstdint>

namespace bench {

// Allocations made by the calling thread since it started, less those set aside.
uint64_t allocationCount();

// While one is open on a thread, that thread's allocations count in setAsideCount() and not
// in allocationCount(): a benchmark counts there what it allows apart from its figure.
class SetAside {
public:
    SetAside();
    ~SetAside();
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;
};

// Allocations made by the calling thread inside SetAside scopes since it started.
uint64_t setAsideCount();

// To find where counted allocations come from: with PELVANO_ALLOC_TRACE=FILE set, every
// counted allocation made on a thread while one of these is open there appends its call
// stack to FILE (frames as "module(+offset)", for addr2line; a blank line ends each stack).
// Off when the variable is unset: nothing is written and nothing costs more.
class TraceAllocations {
public:
    explicit TraceAllocations(bool on = true);
    ~TraceAllocations();
    TraceAllocations(const TraceAllocations&) = delete;
    TraceAllocations& operator=(const TraceAllocations&) = delete;

private:
    bool on_;
};

}  // namespace bench
